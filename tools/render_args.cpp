// The renderer's command line, read strictly with its sizes bounded.
#include "tools/render_args.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "picture/picture.h"
#include "tools/actions.h"

namespace {
// A decimal number of digits alone (no sign, no space, nothing after it); false for anything
// else. Beyond a million million it stays there: far beyond any bound, and no overflow.
bool ParseCount(std::string_view text, std::int64_t& value) {
    // Capping after each digit keeps value * 10 + 9 near 10^13 at most, well inside 64 bits,
    // however many digits are given. An oversized number therefore still parses, and CheckSize can
    // refuse it with a reason about size.
    constexpr std::int64_t ceiling = 1'000'000'000'000;
    // Without this an empty text would pass the loop and count as 0; "--size x200" relies on it to
    // be refused.
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = std::min(value * 10 + (c - '0'), ceiling);
    }
    return true;
}

// The picture's bounds, each side and the pixels in all; `given` is the option as written.
bool CheckSize(std::int64_t width, std::int64_t height, const std::string& given,
               std::string& error) {
    // The sides are tested before the product. Two counts at ParseCount's ceiling would multiply
    // to 10^24, which overflows 64 bits.
    if (width > MaxPictureSide || height > MaxPictureSide) {
        error =
            given + ": a picture is at most " + std::to_string(MaxPictureSide) + " pixels a side";
        return false;
    }
    if (width * height > MaxPicturePixels) {
        error = given + ": a picture is at most " + std::to_string(MaxPicturePixels) +
                " pixels in all, not " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    return true;
}
} // namespace

// The figures in this text are typed in, not taken from the constants. A change to the page size,
// to the default width in RenderRequest or to an exit status has to be repeated here.
const char* const RenderUsage =
    "usage: plot3d-render [SIZE] OUT FORMULA [ACTION ...]   the page as a PNG\n"
    "       plot3d-render --recipe OUT FORMULA [ACTION ...] the recipe of what it shows\n"
    "       plot3d-render --gif OUT FORMULA [ACTION ...]    every frame of the run, a GIF\n"
    "       plot3d-render [SIZE] --replay IN OUT [--gif]    a recipe replayed\n"
    "       plot3d-render --help                            this text\n"
    "BOUNDS, before any form: --most-points N (10^9 points drawn, 0: none)\n"
    "       --most-frames N (3000 frames of a GIF, 0: none)  --unbounded (no bound)\n"
    "SIZE:  --1:1 (the 640x200 page) | --width W (4:3, W wide; 1280 without a size)\n"
    "       | --size WxH (stretched) | --raw (the page's colour numbers, a byte each)\n"
    "IN:    a recipe, a PNG that carries one, or - (the standard input)\n"
    "OUT:   a file, or - (the standard output)\n"
    "ACTION, a line of a recipe: text:TEXT  Enter Esc F1 F2 F3 Left Right Up Down\n"
    "       Home End PgUp PgDn Star Plus Minus Space Backspace ScrollLock\n"
    "       mouse:X,Y[,BUTTONS]  key:SS,CC; each may end in *N (1-9999): PgDn*12\n"
    "exit:  0 done, 1 a file not read or written, 2 a wrong command line or an IN\n"
    "       without a recipe, 3 a replay that diverged, 4 the formula refused,\n"
    "       5 the program ended before the actions did, or by the last one with\n"
    "       --recipe, or a replay stopped before an action that ends it, 6 a bound\n"
    "       passed, 130 or 143 ended by SIGINT or SIGTERM (nothing written)\n";

// The reason is printed as it stands, with no escaping here. It goes through %s, so a percent sign
// in it is harmless.
int RenderUsageError(const std::string& error, bool withUsage) {
    std::fprintf(stderr, "plot3d-render: %s\n%s", error.c_str(),
                 withUsage ? RenderUsage : "plot3d-render --help gives every form\n");
    return 2;
}

// Works byte by byte. Bytes from 128 up pass unchanged, so UTF-8 letters stay readable, while a
// byte such as 27 becomes \x1b from its two halves, 1 and 11.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 128 up would be negative, fail the test against 32 and
        // index hex out of range.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127) {
            out += c;
            continue;
        }
        static constexpr char hex[] = "0123456789abcdef";
        ((out += "\\x") += hex[b >> 4]) += hex[b & 15];
    }
    return out;
}

// Stops at the first argument that does not begin with "--" or that names a recipe mode, leaving
// either for the caller to judge. A lone "-" is not taken as an option, so it can serve as OUT.
// After a failure, request may already be partly changed.
bool ParseSizeOptions(const std::vector<std::string_view>& args, std::size_t& arg,
                      RenderRequest& request, std::string& error) {
    bool sized = false;
    for (; arg < args.size() && args[arg].starts_with("--") && !IsRecipeMode(args[arg]); ++arg) {
        const std::string_view option = args[arg];
        if (option == "--help") {
            error = "--help stands alone";
            return false;
        }
        // Unknown names are turned away before the second-size test, so the final else below can
        // only be --width or --size.
        if (option != "--raw" && option != "--1:1" && option != "--width" && option != "--size") {
            error = "unknown option " + Printable(option);
            return false;
        }
        if (sized) {
            error = "two sizes given: choose one";
            return false;
        }
        sized = true;
        if (option == "--raw") {
            request.Shape = RenderRequest::Form::Raw;
            request.Width = ScreenWidth;
            request.Height = ScreenHeight;
        } else if (option == "--1:1") {
            request.Shape = RenderRequest::Form::ActualSize;
            request.Width = ScreenWidth;
            request.Height = ScreenHeight;
        } else {
            if (arg + 1 >= args.size()) {
                error = Printable(option) + " needs a value";
                return false;
            }
            // The next argument is taken as the value whatever it looks like: "--width --raw"
            // fails as a bad number, not as two sizes.
            const std::string_view value = args[++arg];
            const std::string given = Printable(option) + " " + Printable(value);
            std::int64_t width = 0, height = 0;
            if (option == "--width") {
                if (!ParseCount(value, width)) {
                    error = given + ": the width is a number of pixels";
                    return false;
                }
                // Four is the smallest width that gives a whole 4:3 picture, 4 by 3; a width of 1
                // would give height 0.
                if (width < 4) {
                    error = given + ": the width is at least 4 pixels";
                    return false;
                }
                // Integer division rounds down: 1280 gives 960, and 1001 gives 750. Shape is left
                // alone, since FourToThree is the default.
                height = width * 3 / 4;
            } else {
                // The split is at the first 'x', so "640x200x2" leaves "200x2" as the height,
                // which ParseCount refuses.
                const std::size_t x = value.find('x');
                if (x == std::string_view::npos || !ParseCount(value.substr(0, x), width) ||
                    !ParseCount(value.substr(x + 1), height)) {
                    error = given + ": the size is WIDTHxHEIGHT in pixels";
                    return false;
                }
                if (width < 1 || height < 1) {
                    error = given + ": a side is at least 1 pixel";
                    return false;
                }
                request.Shape = RenderRequest::Form::Stretched;
            }
            // This must come before the casts below, since a parsed count can reach 10^12 and
            // would not fit an int.
            if (!CheckSize(width, height, given, error)) return false;
            request.Width = static_cast<int>(width);
            request.Height = static_cast<int>(height);
        }
    }
    return true;
}

bool IsRecipeMode(std::string_view arg) {
    return arg == "--replay" || arg == "--recipe" || arg == "--gif";
}

bool ParseRenderArguments(const std::vector<std::string_view>& args, RenderRequest& request,
                          std::string& error) {
    // Starting from a fresh request drops any actions and step positions left by an earlier parse.
    request = RenderRequest{};
    std::size_t arg = 0;
    if (!ParseSizeOptions(args, arg, request, error)) return false;
    // A recipe mode here is out of place for this form, and without the test "--gif" would be
    // taken as the output file.
    if (arg < args.size() && IsRecipeMode(args[arg])) {
        error = Printable(args[arg]) + " comes first, or after a size";
        return false;
    }
    // arg never exceeds args.size(), so the unsigned subtraction cannot wrap round.
    if (args.size() - arg < 2) {
        error = "an output file and a formula are needed";
        return false;
    }
    request.Out = args[arg++];
    request.Formula = args[arg++];
    // The carriage return enters the formula, and the action steps are added after it.
    request.Script = Type(request.Formula + "\r");
    request.FormulaEnd = request.Script.size();
    for (; arg < args.size(); ++arg) {
        std::string why;
        const auto steps = ParseAction(args[arg], &why);
        if (!steps) {
            // The reason is appended only when it adds something, so the message does not say
            // "unknown action" twice.
            error = "unknown action " + Printable(args[arg]) +
                    (why.starts_with("unknown action") ? "" : ": " + why);
            return false;
        }
        Add(request.Script, *steps);
        request.Actions.emplace_back(args[arg]);
        // Records the running total, not the number of steps in this action. If FormulaEnd were 5,
        // the actions "PgDn*12" and "Esc" would end at 17 and 18, because ParseAction expands a
        // repeat into separate steps. Action i thus starts where the one before it ended, or at
        // FormulaEnd for the first.
        request.ActionEnd.push_back(request.Script.size());
    }
    return true;
}
