#include "tools/actions.h"

#include <cstdio>

std::optional<std::vector<ScriptStep>> ParseAction(const std::string& a) {
    if (a.rfind("text:", 0) == 0) return Type(a.substr(5));
    if (a.rfind("mouse:", 0) == 0) {
        int x = 0, y = 0, b = 0;
        const int n = std::sscanf(a.c_str() + 6, "%d,%d,%d", &x, &y, &b);
        if (n < 2) return std::nullopt;
        return std::vector<ScriptStep>{MouseAt(x, y, static_cast<std::uint16_t>(b))};
    }
    if (a == "ScrollLock") return std::vector<ScriptStep>{ScrollLockPress()};
    static const struct {
        const char* Name;
        std::uint8_t Scan, Char;
    } keys[] = {{"Enter", Scan::Enter, 13},   {"Esc", Scan::Esc, 27},
                {"F1", Scan::F1, 0},          {"F2", Scan::F2, 0},
                {"F3", Scan::F3, 0},          {"Left", Scan::Left, 0},
                {"Right", Scan::Right, 0},    {"Up", Scan::Up, 0},
                {"Down", Scan::Down, 0},      {"Home", Scan::Home, 0},
                {"End", Scan::End, 0},        {"PgUp", Scan::PgUp, 0},
                {"PgDn", Scan::PgDn, 0},      {"Star", Scan::PadStar, '*'},
                {"Plus", Scan::PadPlus, '+'}, {"Minus", Scan::PadMinus, '-'},
                {"Space", Scan::Space, ' '},  {"Backspace", Scan::Backspace, 8}};
    for (const auto& k : keys)
        if (a == k.Name) return std::vector<ScriptStep>{Key(k.Scan, k.Char)};
    return std::nullopt;
}
