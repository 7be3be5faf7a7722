// libFuzzer target over the host input layer: key translation (right Alt as AltGr too), the
// characters of typed text (UTF-8 decoding and the code page 866 lookup), and the way typed
// keys reach the program: the host's key queue, and the BIOS keystroke buffer that the queue
// fills at every poll and the program empties.
//
// Input: operations, one byte each with the bytes they take after it (the byte's value modulo
// 8 below F0h; F0h and up: 8 for odd values, 9 for even):
//   0: a key press (key, modifier bits, a code point's three bytes), translated and, when it
//      reports a keystroke, queued as the hosts queue it;  1: the program takes a keystroke,
//      if one waits;  2: a flush (the program drops every keystroke, the host its queue);
//   3: the Scroll Lock key;  4: a text (length, bytes) decoded as UTF-8, each character
//   queued with the scan code of a letter;  5: a code page 866 text (length, bytes) written
//   as UTF-8 and read back;  6: a poll, which moves what fits into the BIOS buffer;
//   7: a key pressed with right Alt (key, modifier bits, the text the layout gives, the key's
//   own text: three bytes each).
// The queue and the buffer are checked against plain queues of 256 and 15 places: nothing is
// lost below those, nothing comes out of order. The decoder is checked against a strict
// decoder on well-formed UTF-8.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "host/title.h"
#include "input/devices.h"
#include "keys/keymap.h"
#include "keys/keyqueue.h"
#include "picture/letterbox.h"
#include "shell/graphics.h"
#include "texts/cp866.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

// Well-formed UTF-8 only (no overlong forms, no surrogates, nothing above U+10FFFF); the
// length of the sequence, or 0.
int StrictUtf8(std::string_view s, std::size_t i, char32_t& cp) {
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
    if (i + n > s.size()) return 0;
    for (int k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (at(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

// The code page 866 byte of a code point, the way the table gives it; -1 when none.
int Cp866Of(char32_t cp) {
    const int c = UnicodeToCp866(cp);
    Check(c == -1 || (c >= 32 && c != 127 && c < 256));
    if (c >= 0) Check(Cp866ToUnicode[c] == cp);
    return c;
}

KeyQueue Queue;
std::deque<Keystroke> Queued;  // what the host's queue holds, in order
std::deque<Keystroke> Waiting; // what the BIOS buffer holds, in order

void Store(Keystroke k) {
    const bool kept = Queue.Add(k);
    Check(kept == (Queued.size() < KeyQueue::Capacity));
    if (kept) Queued.push_back(k);
}

void Deliver() {
    Queue.Deliver();
    while (!Queued.empty() && Waiting.size() < 15) {
        Waiting.push_back(Queued.front());
        Queued.pop_front();
    }
}

void CheckCounts() {
    Check(Queue.Count == Queued.size() && Queue.Empty() == Queued.empty());
    Check(BiosKeysWaiting() == static_cast<int>(Waiting.size()));
}

KeyModifiers Modifiers(std::uint8_t bits) {
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

void CheckTranslation(PcKey key, KeyModifiers m, const BiosKey& k) {
    if (!k.Reported) {
        Check(!k.TakesText && k.Key.Scan == 0 && k.Key.Char == 0);
        return;
    }
    Check(k.Key.Scan != 0);
    if (k.TakesText) Check(!m.Ctrl && !m.Alt && k.Key.Char == 0);
    // A keypad key has one scan code whatever the Num Lock state.
    if (key >= PcKey::Pad0 && !m.Ctrl && !m.Alt) {
        KeyModifiers other = m;
        other.NumLock = !m.NumLock;
        const BiosKey o = TranslateKey(key, other);
        if (o.Reported) Check(o.Key.Scan == k.Key.Scan);
    }
}
// The screen pixel under the centre of output pixel i, when `out` output pixels show `in`
// screen pixels: k with k * out <= (i + 1/2) * in < (k + 1) * out, found by walking up from
// the one before (`k`).
int Under(int i, int out, int in, int k) {
    while (2LL * (k + 1) * out <= (2LL * i + 1) * in) ++k;
    return k;
}

// The letterbox of a w x h output: inside it, of the 4:3 shape (as near as whole pixels go),
// centred, and as large as fits; and the page scaled into it, pixel by pixel by the rule (a
// small output only: every pixel is checked).
void CheckLetterbox(int w, int h, std::uint8_t pattern) {
    const Letterbox r = LetterboxFor(w, h);
    const int ow = std::max(w, 1), oh = std::max(h, 1);
    Check(r.W >= 1 && r.H >= 1 && r.X >= 0 && r.Y >= 0);
    Check(r.X + r.W <= ow && r.Y + r.H <= oh);
    Check(r.X == (ow - r.W) / 2 && r.Y == (oh - r.H) / 2);
    // The full width with its 3/4, or the full height with its 4/3.
    Check((r.W == ow && r.H == std::max(ow * 3 / 4, 1)) ||
          (r.H == oh && r.W == std::max(oh * 4 / 3, 1) && ow * 3 / 4 > oh));
    if (static_cast<long long>(w) * h > 300000 || w <= 0 || h <= 0) return;
    static Page page;
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>((i * (pattern | 1) >> (pattern & 7)) ^ pattern);
    std::array<std::uint32_t, 16> palette;
    for (int c = 0; c < 16; ++c) palette[c] = 0x1000000u * static_cast<std::uint32_t>(c + 1);
    const std::uint32_t black = 0xB1ACB1AC, beyond = 0x5A5A5A5A;
    const int pitch = w + (pattern & 3);
    static std::vector<std::uint32_t> out;
    out.assign(static_cast<std::size_t>(pitch) * h, beyond);
    ScalePage(page.data(), palette.data(), black, out.data(), w, h, pitch);
    std::vector<int> columns(static_cast<std::size_t>(r.W));
    for (int x = 0, k = 0; x < r.W; ++x) columns[x] = k = Under(x, r.W, ScreenWidth, k);
    for (int y = 0, sy = 0; y < h; ++y) {
        const bool inside = y >= r.Y && y < r.Y + r.H;
        if (inside) sy = Under(y - r.Y, r.H, ScreenHeight, sy);
        const std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            const bool in = inside && x >= r.X && x < r.X + r.W;
            Check(
                row[x] ==
                (in ? palette[page[static_cast<std::size_t>(sy) * ScreenWidth + columns[x - r.X]] &
                              15]
                    : black));
        }
        for (int x = w; x < pitch; ++x) Check(row[x] == beyond);
    }
}

// The title: "plot3d", then " — " and the formula as typed while one is in force, then
// " — Scroll" while Scroll Lock is on; and a passing note in place of the rest.
void CheckTitle() {
    std::string want = "plot3d";
    if (Formula.TokenCount != 0) want += " \u2014 " + FormulaText;
    if (Bios.Flags & ScrollLockBit) want += " \u2014 Scroll";
    const std::string title = CurrentWindowTitle();
    Check(title == want);
    for (std::size_t at = 0; at < title.size();) {
        char32_t cp = 0;
        const int n = StrictUtf8(title, at, cp);
        Check(n > 0);
        at += static_cast<std::size_t>(n);
    }
    Check(NoteTitle(FormulaText) == "plot3d \u2014 " + FormulaText);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bios = {};
    ResetFormulaState();
    FormulaText.clear();
    Queue.Forget();
    Queued.clear();
    Waiting.clear();
    std::size_t i = 0;
    auto next = [&] { return i < size ? data[i++] : std::uint8_t{0}; };
    auto anyKey = [&] {
        return static_cast<PcKey>(next() % (static_cast<int>(PcKey::PadEnter) + 1));
    };
    auto codePoint = [&] {
        char32_t cp = next();
        cp = cp << 8 | next();
        return cp << 8 | next();
    };
    while (i < size) {
        const std::uint8_t op = next();
        switch (op < 0xF0 ? op % 8 : 8 + (op + 1) % 2) {
        case 0: {
            const PcKey key = anyKey();
            const KeyModifiers m = Modifiers(next());
            const char32_t cp = codePoint();
            const BiosKey k = TranslateKey(key, m);
            CheckTranslation(key, m, k);
            if (!k.Reported) break;
            Keystroke stroke = k.Key;
            if (k.TakesText) {
                const int c = cp > 0 ? Cp866Of(cp) : -1;
                stroke.Char = c > 0 ? static_cast<std::uint8_t>(c) : 0;
            }
            Store(stroke);
            break;
        }
        case 1:
            Check(BiosKeyWaiting() == !Waiting.empty());
            if (!Waiting.empty()) {
                const Keystroke k = BiosTakeKey();
                Check(k.Scan == Waiting.front().Scan && k.Char == Waiting.front().Char);
                Waiting.pop_front();
            }
            break;
        case 2:
            while (BiosKeyWaiting()) BiosTakeKey();
            Queue.Forget();
            Waiting.clear();
            Queued.clear();
            break;
        case 3: {
            const std::uint8_t flags = Bios.Flags;
            BiosToggleScrollLock();
            Check((Bios.Flags ^ flags) == ScrollLockBit);
            break;
        }
        case 4: {
            const std::size_t n = std::min<std::size_t>(next(), size - i);
            const std::string_view text(reinterpret_cast<const char*>(data + i), n);
            i += n;
            std::size_t at = 0;
            while (at < text.size()) {
                const std::size_t from = at;
                char32_t strict = 0;
                const int length = StrictUtf8(text, from, strict);
                const char32_t cp = DecodeUtf8(text, at);
                Check(at > from && at <= from + 4 && at <= text.size());
                if (length > 0) Check(cp == strict && at == from + length);
                const int c = Cp866Of(cp);
                Store({0x1E, c > 0 ? static_cast<std::uint8_t>(c) : std::uint8_t{0}});
            }
            break;
        }
        case 5: {
            const std::size_t n = std::min<std::size_t>(next(), size - i);
            const std::string_view text(reinterpret_cast<const char*>(data + i), n);
            i += n;
            std::string utf8;
            AppendUtf8(utf8, text);
            std::size_t at = 0;
            for (const char ch : text) {
                const auto b = static_cast<unsigned char>(ch);
                Check(at < utf8.size());
                const int c = Cp866Of(DecodeUtf8(utf8, at));
                // The characters that can be typed come back; the control glyphs do not.
                Check(c == ((b >= 32 && b != 127) ? b : -1));
            }
            Check(at == utf8.size());
            break;
        }
        case 6: Deliver(); break;
        case 8: {
            const int w = next() | next() << 8, h = next() | next() << 8;
            CheckLetterbox(w, h, next());
            break;
        }
        case 9: {
            // What the formula window takes: up to 35 characters from space to z.
            const std::size_t n =
                std::min<std::size_t>({std::size_t{next()}, size - i, std::size_t{35}});
            std::string text(reinterpret_cast<const char*>(data + i), n);
            i += n;
            for (char& c : text) c = static_cast<char>(32 + static_cast<unsigned char>(c) % 91);
            CompiledFormula compiled;
            if (CompileFormula(text, compiled)) {
                InstallFormula(compiled);
                FormulaText = text;
            }
            break;
        }
        case 7: {
            const PcKey key = anyKey();
            const KeyModifiers m = Modifiers(next());
            const char32_t text = codePoint(), own = codePoint();
            const BiosKey k = TranslateRightAltKey(key, m, text, own);
            Check(!k.TakesText);
            if (!k.Reported) {
                Check(k.Key.Scan == 0 && k.Key.Char == 0);
                break;
            }
            Check(k.Key.Scan != 0);
            // A character is the text the layout gives, as code page 866 has it; as Alt, the
            // key types none.
            if (k.Key.Char != 0) Check(TypesText(key) && Cp866ToUnicode[k.Key.Char] == text);
            Store(k.Key);
            break;
        }
        }
        CheckCounts();
        CheckTitle();
    }
    return 0;
}
