#include "tools/render_args.h"

#include <algorithm>
#include <cstdint>

#include "picture/picture.h"
#include "tools/actions.h"

namespace {
// A decimal number of digits alone (no sign, no space, nothing after it); false for anything
// else. Beyond a million million it stays there: far beyond any bound, and no overflow.
bool ParseCount(std::string_view text, std::int64_t& value) {
    constexpr std::int64_t ceiling = 1'000'000'000'000;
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

std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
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

bool ParseRenderArguments(const std::vector<std::string_view>& args, RenderRequest& request,
                          std::string& error) {
    request = RenderRequest{};
    std::size_t arg = 0;
    if (arg < args.size() && args[arg].starts_with("--")) {
        const std::string_view option = args[arg++];
        if (option == "--raw") {
            request.Shape = RenderRequest::Form::Raw;
            request.Width = ScreenWidth;
            request.Height = ScreenHeight;
        } else if (option == "--1:1") {
            request.Shape = RenderRequest::Form::ActualSize;
            request.Width = ScreenWidth;
            request.Height = ScreenHeight;
        } else if (option == "--width" || option == "--size") {
            if (arg >= args.size()) {
                error = Printable(option) + " needs a value";
                return false;
            }
            const std::string_view value = args[arg++];
            const std::string given = Printable(option) + " " + Printable(value);
            std::int64_t width = 0, height = 0;
            if (option == "--width") {
                if (!ParseCount(value, width)) {
                    error = given + ": the width is a number of pixels";
                    return false;
                }
                if (width < 4) {
                    error = given + ": the width is at least 4 pixels";
                    return false;
                }
                height = width * 3 / 4;
            } else {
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
            if (!CheckSize(width, height, given, error)) return false;
            request.Width = static_cast<int>(width);
            request.Height = static_cast<int>(height);
        } else {
            error = "unknown option " + Printable(option);
            return false;
        }
    }
    if (args.size() - arg < 2) {
        error = "an output file and a formula are needed";
        return false;
    }
    request.Out = args[arg++];
    request.Formula = args[arg++];
    request.Script = Type(request.Formula + "\r");
    request.FormulaEnd = request.Script.size();
    for (; arg < args.size(); ++arg) {
        const auto steps = ParseAction(std::string(args[arg]));
        if (!steps) {
            error = "unknown action " + Printable(args[arg]);
            return false;
        }
        Add(request.Script, *steps);
        request.Actions.emplace_back(args[arg]);
        request.ActionEnd.push_back(request.Script.size());
    }
    return true;
}
