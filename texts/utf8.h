// UTF-8, read strictly: the one decoder of the program's texts, of what a recipe holds, and
// of the text a keyboard layout types.
#pragma once

#include <cstddef>
#include <string_view>

// The well-formed UTF-8 sequence at s[i] (no overlong form, no surrogate, nothing above
// U+10FFFF): its length, with its code point in `cp`; 0 when there is none there.
constexpr int Utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned b = at(i);
    int n;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(n) > s.size()) return 0;
    for (int k = 1; k < n; ++k) {
        if ((at(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (at(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

// Decodes one character starting at s[i] and advances i past it; a byte that starts no
// well-formed sequence is U+FFFD, and i moves on by that byte alone.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    char32_t cp = 0;
    const int n = Utf8Sequence(s, i, cp);
    if (n == 0) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(n);
    return cp;
}

// Whether the whole text is well-formed UTF-8.
constexpr bool ValidUtf8(std::string_view s) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int n = Utf8Sequence(s, i, cp);
        if (n == 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}
