// libFuzzer target over the row evaluator on long rows, along x and along z, whole and in
// parts, against the reduction evaluated point by point, bit for bit.
//
// Input: one byte n, then n bytes of formula text (at most 48: the entry window takes 35, and
// the evaluators' paths for longer texts are the formula fuzzer's); then a length byte L, a
// mode byte M, and up to 41 bytes giving the start and step of the running sequence, the fixed
// values of two rows, a value put at a place of the sequence, and the length of the parts
// (missing bytes are zero). M bit 0: rows along z; bit 1: a row longer than the evaluator
// keeps the running part of (it then works block by block), else up to 4,144 points.
//
// The byte after the part length asks, with bit 0, for a frame of the formula as well, drawn on
// the path its bits 1-6 choose (tests/fuzz/paths.h) and point by point, which must give the
// same page; the three bytes after it turn and tilt the view and choose the steps.
//
// Each row is evaluated whole, and again in parts, each part from its own scratch, which must
// give the same values. Every point of a short row is checked against the reduction; of a long
// one, the first and last 1,100 (the ends of blocks and of the row), every 61st, and the one
// with the value put in. A start or step that is not finite, or a step that does not lengthen
// the row, is replaced, so that the sequence is one the drawing could make.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "formula/formula.h"
#include "formula/plan.h"
#include "formula/rows.h"
#include "host/scripted/scripted.h"
#include "tests/fuzz/paths.h"
#include "tests/reference.h"
#include "view/view.h"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

double Real(const std::uint8_t* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The formula's frame on the chosen path, and point by point: the same page.
void CheckFrame(const CompiledFormula& f, const std::uint8_t* choice) {
    ResetProgramAndHost();
    GraphOpen();
    InstallFormula(f);
    ResetView();
    RotateAboutZ((choice[1] & 15) * 0.1);
    SwingZAxis((choice[1] >> 4) * 0.1);
    TiltZAxis((choice[2] & 15) * 0.05 - 0.4);
    if (choice[2] & 16) Invert();
    static constexpr double lines[] = {0.05, 0.1, 0.037, 0.5}, grids[] = {0.8, 1.3, 2, 0.4};
    Settings.LineStep = lines[choice[3] & 3];
    Settings.GridStep = grids[(choice[3] >> 2) & 3];
    ChooseSurfacePaths(choice[0] >> 1);
    GraphClear();
    DrawSurface();
    const Page fast = Graphics.Pages[Graphics.ActivePage];
    SurfacePaths = {};
    GraphClear();
    ReferenceDrawSurface();
    Check(Graphics.Pages[Graphics.ActivePage] == fast);
    ResetProgramAndHost();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] > 48) return -1;
    const std::size_t n = std::min<std::size_t>(data[0], size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), n);
    std::uint8_t tail[43] = {};
    std::memcpy(tail, data + 1 + n, std::min<std::size_t>(sizeof tail, size - 1 - n));
    CompiledFormula f{};
    if (!CompileFormula(text, f)) return 0;
    InstallFormula(f);

    const bool alongZ = tail[1] & 1;
    const bool beyondWhole = tail[1] & 2;
    // Short rows end in any place of a chunk; long ones pass the largest row kept whole.
    const int points = beyondWhole ? 65536 + 1 + tail[0] * 17 : 1 + tail[0] * 16 + (tail[1] >> 2);
    double start = Real(tail + 2), step = Real(tail + 10);
    if (!std::isfinite(start) || std::fabs(start) > 1e6) start = -10;
    if (!std::isfinite(step) || std::fabs(step) > 1e3 || start + step == start) step = 0.01;
    std::vector<double> seq(points);
    double c = start;
    for (double& v : seq) {
        v = c;
        c = c + step;
    }
    // One value of any kind (zero, infinity, not a number) somewhere in the sequence.
    const int at = (tail[34] | tail[35] << 8) % points;
    if (tail[36] & 1) seq[at] = Real(tail + 26);

    RowEvaluator rows;
    rows.Prepare(seq.data(), points, alongZ ? RowEvaluator::Along::Z : RowEvaluator::Along::X);
    std::vector<double> out(points), inParts(points);
    const double fixedValues[] = {Real(tail + 18), start + step * tail[37]};
    // A long row is checked once; a short one with both fixed values.
    for (int r = 0; r < (beyondWhole ? 1 : 2); ++r) {
        const double fixed = fixedValues[r];
        rows.Evaluate(fixed, out.data());
        const int part = beyondWhole ? 64 + tail[38] * 389 : 1 + tail[38] * 7;
        RowScratch scratch;
        rows.StartRow(scratch, fixed);
        for (int first = 0; first < points; first += part)
            rows.EvaluatePart(scratch, first, std::min(part, points - first),
                              inParts.data() + first);
        Check(std::memcmp(inParts.data(), out.data(), sizeof(double) * points) == 0);
        for (int i = 0; i < points; ++i) {
            if (beyondWhole && i >= 1100 && i < points - 1100 && i % 61 != 0 && i != at) continue;
            const double ref =
                alongZ ? ReferenceEvaluate(f, fixed, seq[i]) : ReferenceEvaluate(f, seq[i], fixed);
            Check(Same(ref, out[i]));
        }
    }
    if (tail[39] & 1) CheckFrame(f, tail + 39);
    return 0;
}
