// The picture renderer's command line (RenderUsage gives every form):
//   plot3d-render [--1:1 | --width W | --size WxH | --raw] OUT FORMULA [ACTION ...]
// read strictly: numbers are decimal digits and nothing else, and a picture is bounded in
// each side and in all (picture/picture.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/scripted/scripted.h"

struct RenderRequest {
    enum class Form {
        FourToThree, // the 4:3 picture, Width wide
        ActualSize,  // the bare 640 x 200 page
        Stretched,   // the page stretched to Width x Height
        Raw,         // the page's colour numbers, a byte each
    } Shape = Form::FourToThree;
    int Width = 1280;
    int Height = 960;
    std::string Out;
    std::string Formula;
    std::vector<std::string> Actions;
    // The formula, Enter and the actions' steps; ActionEnd[i] is where action i's steps end
    // (FormulaEnd for the formula and its Enter).
    std::vector<ScriptStep> Script;
    std::size_t FormulaEnd = 0;
    std::vector<std::size_t> ActionEnd;
};

// An argument as a reason shows it: on one line, each control character as \xNN.
std::string Printable(std::string_view text);

// The full usage, every form of the command line.
extern const char* const RenderUsage;
// A wrong command line: the reason on standard error, then the usage or where to find it;
// the exit status 2.
int RenderUsageError(const std::string& error, bool withUsage = false);

// Whether an argument names one of the recipe modes: --replay, --recipe, --gif.
bool IsRecipeMode(std::string_view arg);

// The size options from args[arg] on (at most one of --1:1, --width W, --size WxH, --raw),
// `arg` left on the first argument after them. False, with a one-line reason, for an option
// the renderer does not take or a second size.
bool ParseSizeOptions(const std::vector<std::string_view>& args, std::size_t& arg,
                      RenderRequest& request, std::string& error);

// The arguments after the program's name. False, with a one-line reason in `error`, for a
// command line the renderer does not take.
bool ParseRenderArguments(const std::vector<std::string_view>& args, RenderRequest& request,
                          std::string& error);
