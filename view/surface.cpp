// The surface: two families of mesh lines, each row evaluated by the row evaluator and put by a
// row kernel, in parts of a bounded time on the threads of the pool.
#include <algorithm>
#include <vector>

#include "formula/formula.h"
#include "formula/rows.h"
#include "shell/graphics.h"
#include "view/pool.h"
#include "view/projection.h"
#include "view/row_projection.h"
#include "view/view.h"

long long SurfacePoints;
SurfacePathsRecord SurfacePaths;

namespace {
constexpr std::uint8_t SurfaceColour = 15;
// A part of a row takes about this long, so that the host hears from the drawing often
// enough for the window to keep answering whatever the formula costs.
constexpr double PartNanoseconds = 10e6;
constexpr int MinPartPoints = 256;
constexpr int MaxPartPoints = 1 << 16;

// One family of mesh lines, made ready for its rows: rows along the variable that steps by
// the running step, the fixed variable stepping from row to row.
struct Family {
    bool AlongX;
    std::vector<double> Running, Fixed, HRunning, VRunning;
    RowEvaluator Rows;
    ProjectFn Project;
    int Parts;       // parts of each row
    long long Items; // rows x parts
};

// The terms of x (isX) or of z at c.
ProjectionTerms TermsOf(const ViewStateRecord& v, bool isX, double c) {
    return isX ? XTerms(v, c) : ZTerms(v, c);
}

void PrepareFamily(Family& f, bool alongX, double runningStep, double fixedStep) {
    const ViewStateRecord& v = ViewState;
    f.AlongX = alongX;
    if (alongX) {
        SteppedSequence(f.Running, v.XMin, v.XMax, runningStep);
        SteppedSequence(f.Fixed, v.ZMin, v.ZMax, fixedStep);
    } else {
        SteppedSequence(f.Running, v.ZMin, v.ZMax, runningStep);
        SteppedSequence(f.Fixed, v.XMin, v.XMax, fixedStep);
    }
    const int n = static_cast<int>(f.Running.size());
    f.Items = 0;
    if (n == 0 || f.Fixed.empty()) return;
    f.HRunning.resize(n);
    f.VRunning.resize(n);
    for (int i = 0; i < n; ++i) {
        const ProjectionTerms t = TermsOf(v, alongX, f.Running[i]);
        f.HRunning[i] = t.H;
        f.VRunning[i] = t.V;
    }
    f.Rows.Prepare(f.Running.data(), n, alongX ? RowEvaluator::Along::X : RowEvaluator::Along::Z);
    f.Project = RowKernel(alongX, SurfacePaths.Projection);
}

// What one drawing thread needs for itself.
struct DrawerScratch {
    RowScratch Rows;
    std::vector<double> Y;
};

struct SurfaceFrame {
    Family Families[2];
    int PartPoints;
    long long Items; // both families
    std::uint8_t* Page;
};

// Buffers of the surface drawing, kept from frame to frame so that drawing allocates nothing
// once they have grown to the mesh.
SurfaceFrame Frame;
std::vector<DrawerScratch> Scratch;

// Evaluates, projects and puts part `item` of the frame: family by family, row by row, part by
// part; on the scratch of `worker`.
void DrawItem(long long item, int worker) {
    const SurfaceFrame& frame = Frame;
    DrawerScratch& s = Scratch[static_cast<std::size_t>(worker)];
    const Family* f = &frame.Families[0];
    if (item >= f->Items) {
        item -= f->Items;
        f = &frame.Families[1];
    }
    const long long row = item / f->Parts;
    const int part = static_cast<int>(item % f->Parts);
    const int n = static_cast<int>(f->Running.size());
    const int first = part * frame.PartPoints, count = std::min(frame.PartPoints, n - first);
    const double fixed = f->Fixed[static_cast<std::size_t>(row)];
    f->Rows.StartRow(s.Rows, fixed);
    f->Rows.EvaluatePart(s.Rows, first, count, s.Y.data());
    const ProjectionTerms fixedTerms = TermsOf(ViewState, !f->AlongX, fixed);
    f->Project(MakeRowProjection(fixedTerms, SurfaceColour), count, s.Y.data(),
               f->HRunning.data() + first, f->VRunning.data() + first, frame.Page);
}
} // namespace

int SurfaceThreadsOffered() {
    return PoolThreadsOffered();
}

void DrawSurface() {
    GraphRequireOpen();
    SurfacePoints = 0;
    SurfaceFrame& frame = Frame;
    // Lines of constant x, dotted along z; then lines of constant z, dotted along x.
    PrepareFamily(frame.Families[0], false, Settings.LineStep, Settings.GridStep);
    PrepareFamily(frame.Families[1], true, Settings.LineStep, Settings.GridStep);
    // Long rows are drawn in parts of a bounded time, with a drawing tick after each.
    double cost = 1;
    long long points = 0;
    int longest = 0;
    for (const Family& f : frame.Families) {
        if (f.Fixed.empty() || f.Running.empty()) continue;
        cost = std::max(cost, f.Rows.PointCost() + 3); // and the projection
        longest = std::max(longest, static_cast<int>(f.Running.size()));
        points += static_cast<long long>(f.Running.size()) * static_cast<long long>(f.Fixed.size());
    }
    int part = SurfacePaths.PartPoints > 0
                   ? SurfacePaths.PartPoints
                   : static_cast<int>(std::clamp(PartNanoseconds / cost, double{MinPartPoints},
                                                 double{MaxPartPoints}));
    part = std::max(1, std::min(part, std::max(longest, 1)));
    frame.PartPoints = part;
    frame.Items = 0;
    for (Family& f : frame.Families) {
        if (f.Fixed.empty() || f.Running.empty()) {
            f.Items = 0;
            continue;
        }
        f.Parts = static_cast<int>((f.Running.size() + part - 1) / part);
        f.Items = static_cast<long long>(f.Parts) * static_cast<long long>(f.Fixed.size());
        frame.Items += f.Items;
    }
    frame.Page = ActivePageData().data();
    const int threads = points < SurfacePaths.ThreadedFrom ? 1
                        : SurfacePaths.Threads > 0         ? SurfacePaths.Threads
                                                           : SurfaceThreadsOffered();
    if (static_cast<int>(Scratch.size()) < threads) Scratch.resize(threads);
    for (int t = 0; t < threads; ++t) {
        Scratch[t].Y.resize(part);
        // Sizes the row scratch before any thread uses it, so that no helper allocates.
        for (const Family& f : frame.Families)
            if (f.Items) f.Rows.StartRow(Scratch[t].Rows, 0);
    }
    RunParts(frame.Items, threads, DrawItem);
    SurfacePoints = points;
    MarkActivePageChanged();
}
