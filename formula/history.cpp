// The formula history: recalling with Up and Down, and the host's text of it read and written.
#include "formula/history.h"

#include "formula/entry.h"
#include "shell/host.h"

// Keeps the typed formulas in one shared list and turns that list into text for the host and back.
// LoadFormulaHistory replaces the list, so it must run before the first RememberFormula, which
// rewrites the host's whole text from the list.
FormulaHistoryState FormulaHistory;

void ResetFormulaHistory() {
    FormulaHistory = FormulaHistoryState{};
}

namespace {
bool ValidLine(std::string_view line) {
    if (line.empty() || line.size() > FormulaMaxLength) return false;
    for (const char c : line)
        if (!FormulaChars.Contains(static_cast<unsigned char>(c))) return false;
    return true;
}

void Append(std::vector<std::string>& lines, std::string_view line) {
    if (!lines.empty() && lines.back() == line) return;
    lines.emplace_back(line);
    // Lines come in one at a time, so dropping the oldest is enough to get from 101 back to 100.
    if (lines.size() > HistoryLimit) lines.erase(lines.begin());
}
} // namespace

std::vector<std::string> ParseHistory(std::string_view text) {
    std::vector<std::string> lines;
    if (text.size() > HistoryTextLimit) return {};
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos || !ValidLine(text.substr(0, end))) return {};
        Append(lines, text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string FormatHistory(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) (text += line) += '\n';
    return text;
}

void LoadFormulaHistory() {
    if (FormulaHistory.Loaded) return;
    // Set whatever the text turns out to give, so a refused text is not read again at the next
    // window.
    FormulaHistory.Loaded = true;
    FormulaHistory.Lines = ParseHistory(HostLoadHistory(HistoryTextLimit));
}

void RememberFormula(const std::string& text) {
    if (!FormulaHistory.Kept || !ValidLine(text) ||
        text.find_first_not_of(' ') == std::string::npos)
        return;
    // Append would skip the repeat as well; returning here also spares the host a save of
    // unchanged text.
    if (!FormulaHistory.Lines.empty() && FormulaHistory.Lines.back() == text) return;
    Append(FormulaHistory.Lines, text);
    HostSaveHistory(FormatHistory(FormulaHistory.Lines));
}
