// The formulas typed in the formula window, recalled there with Up and Down. The host keeps
// them between runs (HostLoadHistory, HostSaveHistory) as text: one formula a line, oldest
// first, each line ended by a line feed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t HistoryLimit = 100; // formulas kept
// The longest text a kept history can be: HistoryLimit lines of the longest formula.
inline constexpr std::size_t HistoryTextLimit = HistoryLimit * 36;

struct FormulaHistoryState {
    std::vector<std::string> Lines; // oldest first, no two the same in a row
    bool Loaded = false;            // the host's text has been read
    bool Kept = true; // formulas typed now are kept: not while a replay types a recipe's
};
extern FormulaHistoryState FormulaHistory;
void ResetFormulaHistory();

// The formulas of a kept text. The text comes from outside the program, so it is taken only
// as this program writes it: every line 1 to 35 codes the formula field accepts, ended by a
// line feed, and no more than HistoryTextLimit bytes; any other text gives no formulas at all.
// Repeats in a row count once; only the last HistoryLimit are kept.
std::vector<std::string> ParseHistory(std::string_view text);
std::string FormatHistory(const std::vector<std::string>& lines);

// Reads the host's text, once (the first formula window).
void LoadFormulaHistory();
// Adds a formula typed with Enter (unless it is blank, the newest one again, or typed by a
// replay), keeps the last
// HistoryLimit, and gives the host the new text.
void RememberFormula(const std::string& text);
