// The renderer's bound options, read strictly: a count is decimal digits, at most 18 of them.
#include "tools/render_bounds.h"

#include <cstring>
#include <string_view>

// Takes the leading bound options off a command line and stores them in RenderBounds, so it must
// run before RenderCommand reads them. Options apply in order: --unbounded followed by
// --most-frames 5 bounds only the frames.
RenderBoundsRecord RenderBounds;

namespace {
// Eighteen digits stay below 10^18, so the sum cannot overflow a long long. A refused text may
// leave value part-filled: "12x" leaves 12.
bool Count(const char* text, long long& value) {
    const std::string_view digits = text ? text : "";
    if (digits.empty() || digits.size() > 18) return false;
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}
} // namespace

bool TakeBoundOptions(int& argc, char** argv, std::string& why) {
    int from = 1;
    while (from < argc) {
        const std::string_view option = argv[from];
        long long value = 0;
        if (option == "--unbounded") {
            RenderBounds.MostPoints = 0;
            RenderBounds.Gif = {0, 0};
            from += 1;
        } else if (option == "--most-points" || option == "--most-frames") {
            if (!Count(from + 1 < argc ? argv[from + 1] : nullptr, value)) {
                why = std::string(option) + " takes a count (decimal digits)";
                return false;
            }
            if (option == "--most-points")
                RenderBounds.MostPoints = value;
            else
                RenderBounds.Gif.Frames = static_cast<long>(value);
            from += 2;
        } else {
            break;
        }
    }
    const int taken = from - 1;
    // With argc 4 and --most-points 5 in front, argv[3] moves to argv[1], the null follows to
    // argv[2], and argc becomes 2.
    for (int i = from; i <= argc; ++i) argv[i - taken] = argv[i]; // argv[argc] is null
    argc -= taken;
    return true;
}
