#include "tools/actions.h"

#include <cstdio>

#include "keys/keymap.h"

std::optional<std::vector<ScriptStep>> ParseAction(const std::string& a) {
    if (a.rfind("text:", 0) == 0) return Type(a.substr(5));
    if (a.rfind("mouse:", 0) == 0) {
        int x = 0, y = 0, b = 0;
        const int n = std::sscanf(a.c_str() + 6, "%d,%d,%d", &x, &y, &b);
        if (n < 2) return std::nullopt;
        return std::vector<ScriptStep>{MouseAt(x, y, static_cast<std::uint16_t>(b))};
    }
    if (a == "ScrollLock") return std::vector<ScriptStep>{ScrollLockPress()};
    // The keypad's keys for Star, Plus and Minus; Left and the others the grey cursor keys.
    static constexpr struct {
        const char* Name;
        PcKey Key;
    } keys[] = {
        {"Enter", PcKey::Enter},    {"Esc", PcKey::Esc},      {"F1", PcKey::F1},
        {"F2", PcKey::F2},          {"F3", PcKey::F3},        {"Left", PcKey::Left},
        {"Right", PcKey::Right},    {"Up", PcKey::Up},        {"Down", PcKey::Down},
        {"Home", PcKey::Home},      {"End", PcKey::End},      {"PgUp", PcKey::PageUp},
        {"PgDn", PcKey::PageDown},  {"Star", PcKey::PadStar}, {"Plus", PcKey::PadPlus},
        {"Minus", PcKey::PadMinus}, {"Space", PcKey::Space},  {"Backspace", PcKey::Backspace}};
    for (const auto& k : keys) {
        if (a != k.Name) continue;
        const Keystroke stroke = PlainKeystroke(k.Key);
        return std::vector<ScriptStep>{Key(stroke.Scan, stroke.Char)};
    }
    return std::nullopt;
}
