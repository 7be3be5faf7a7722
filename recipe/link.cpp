// A recipe in a link's fragment: base64url written, and read back strictly.
#include "recipe/link.h"

namespace {
// Packs a recipe's text into characters a link can carry, and unpacks it. RecipeFragment writes
// three bytes as four digits of six bits each, and RecipeTextOfLink reverses this through
// DigitValue, whose values must match the order of Digits.
constexpr std::string_view Prefix = "r1.";
constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
} // namespace

std::string RecipeFragment(std::string_view text) {
    std::string out(Prefix);
    out.reserve(Prefix.size() + (text.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= text.size(); i += 3) {
        const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8 |
                       static_cast<unsigned char>(text[i + 2]);
        for (int k = 3; k >= 0; --k) out += Digits[(v >> (6 * k)) & 63];
    }
    const std::size_t left = text.size() - i;
    // One byte left over gives two digits and two bytes give three, with zero bits filling the
    // last digit: "plot" becomes cGxv for "plo" and dA for "t".
    if (left > 0) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16;
        if (left == 2)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8;
        out += Digits[(v >> 18) & 63];
        out += Digits[(v >> 12) & 63];
        if (left == 2) out += Digits[(v >> 6) & 63];
    }
    return out;
}

bool RecipeTextOfLink(std::string_view link, std::string& text, std::string& why) {
    if (const std::size_t hash = link.rfind('#'); hash != std::string_view::npos)
        link = link.substr(hash + 1);
    if (link.substr(0, Prefix.size()) != Prefix) {
        why = "no plot3d recipe in the link (its fragment does not start with \"r1.\")";
        return false;
    }
    if (link.size() > MaxLinkFragment) {
        why = "the link's recipe is longer than 64 KiB";
        return false;
    }
    const std::string_view digits = link.substr(Prefix.size());
    // Four digits make three bytes. A single digit over holds six bits, too few for a byte.
    if (digits.size() % 4 == 1) {
        why = "the link's recipe is cut short";
        return false;
    }
    std::string out;
    out.reserve(digits.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : digits) {
        const int d = DigitValue(c);
        if (d < 0) {
            why = "the link's recipe holds a character other than A-Z, a-z, 0-9, - and _";
            return false;
        }
        // Over four digits `held` reaches 6, 12, 10 and 8, and the test below leaves 6, 4, 2 and
        // 0. Bits pushed off the top of `bits` belong to bytes already written.
        bits = bits << 6 | static_cast<std::uint32_t>(d);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    // The bits left over are zero in a link this program wrote.
    if ((bits & ((1u << held) - 1)) != 0) {
        // The ending dB would decode to the same "t" as dA but leaves a 1 in the four spare bits,
        // so it is refused and a text keeps one spelling.
        why = "the link's recipe is not one a writer gives";
        return false;
    }
    text = std::move(out);
    return true;
}
