// Code page 866: the character set of every text the program draws or reads from the keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/utf8.h"

// Unicode code point of every code page 866 byte. Bytes 1..31 and 127 are the glyphs the
// PC shows for them (smileys, arrows, the house).
inline constexpr std::array<char32_t, 256> Cp866ToUnicode = [] {
    std::array<char32_t, 256> t{};
    constexpr char32_t low[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t box[48] = {0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
                                  0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
                                  0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
                                  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
                                  0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
                                  0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
    constexpr char32_t high[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                   0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
    for (int i = 0; i < 32; ++i) t[i] = low[i];
    for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
    t[127] = 0x2302;
    for (int i = 0; i < 48; ++i) t[0x80 + i] = 0x0410 + i; // А..Я а..п
    for (int i = 0; i < 48; ++i) t[0xB0 + i] = box[i];
    for (int i = 0; i < 16; ++i) t[0xE0 + i] = 0x0440 + i; // р..я
    for (int i = 0; i < 16; ++i) t[0xF0 + i] = high[i];
    return t;
}();

// The byte for a code point, or -1 when code page 866 has none. Printable ASCII maps to itself.
constexpr int UnicodeToCp866(char32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    for (int i = 128; i < 256; ++i)
        if (Cp866ToUnicode[i] == cp) return i;
    return -1;
}

// A text written in the sources as UTF-8 and kept as code page 866 bytes. A character that
// code page 866 lacks stops the build.
template <std::size_t N> struct Cp866Literal {
    std::array<char, N> Bytes{};
    std::size_t Length = 0;
    consteval Cp866Literal(const char (&utf8)[N]) {
        std::string_view s(utf8, N - 1);
        std::size_t i = 0;
        while (i < s.size()) {
            const int c = UnicodeToCp866(DecodeUtf8(s, i));
            if (c < 0) throw "character outside code page 866";
            Bytes[Length++] = static_cast<char>(c);
        }
    }
    constexpr std::string_view View() const { return {Bytes.data(), Length}; }
};

// Appends the UTF-8 form of a code page 866 text (for the console, which reads UTF-8).
inline void AppendUtf8(std::string& out, std::string_view cp866) {
    for (const char ch : cp866) {
        const char32_t cp = Cp866ToUnicode[static_cast<unsigned char>(ch)];
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}
