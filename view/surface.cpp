// The surface: two families of mesh lines, each row evaluated by the row evaluator and put by a
// row kernel, in parts of a bounded time on the threads of the pool.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "formula/formula.h"
#include "formula/rows.h"
#include "shell/graphics.h"
#include "view/pool.h"
#include "view/projection.h"
#include "view/row_projection.h"
#include "view/thread_gain.h"
#include "view/view.h"

long long SurfacePoints;
SurfacePathsRecord SurfacePaths;

namespace {
constexpr std::uint8_t SurfaceColour = 15;
constexpr std::size_t PagePixels = std::size_t{ScreenWidth} * ScreenHeight;
// A part of a row takes about this long, so that the host hears from the drawing often
// enough for the window to keep answering whatever the formula costs.
constexpr double PartNanoseconds = 10e6;
constexpr int MinPartPoints = 256;
constexpr int MaxPartPoints = 1 << 16;
// What a point costs past its formula: its projection and its dot, in the units of PointCost.
constexpr double ProjectionCost = 3;
// A helper costs processor time of its own (waking it, sharing the page and the caches with
// it, and on a shared machine a processor that may be slower than the calling thread's), which
// a small frame does not pay back in wall time (tools/thread-cost.py): natively a frame takes a
// helper for about every 8 million of the estimate (below it, about 3 ms of sin x * cos z, it
// stays on one thread) and at most four threads. In the web page a point costs two to three
// times what it costs natively, so a helper pays back at a smaller estimate (measured by
// tests/web/frame_time.cjs --isolated).
// What the helpers give depends on what else the machine runs, so each frame on threads is
// weighed against the one-thread frames (view/thread_gain.h): its wall time, and natively its
// processor time on all threads, and fewer helpers drawn when they do not pay.
#if defined(__EMSCRIPTEN__)
constexpr double ThreadNanoseconds = 0.4e6;
constexpr int MostFrameThreads = MostPoolThreads;
constexpr bool WeighProcessorTime = false; // the page's clock() is no processor time
#else
constexpr double ThreadNanoseconds = 8e6;
constexpr int MostFrameThreads = 4;
constexpr bool WeighProcessorTime = true;
#endif

// The processor time of the whole program so far, in nanoseconds (0 where it is not known).
double ProcessorNanoseconds() {
    if constexpr (!WeighProcessorTime) return 0;
    const std::clock_t now = std::clock();
    return now == static_cast<std::clock_t>(-1)
               ? 0
               : static_cast<double>(now) * (1e9 / static_cast<double>(CLOCKS_PER_SEC));
}

// One family of mesh lines, made ready for its rows: rows along the variable that steps by
// the running step, the fixed variable stepping from row to row.
struct Family {
    bool AlongX;
    std::vector<double> Running, Fixed, HRunning, VRunning;
    RowEvaluator Rows;
    ProjectFn Project;
    // Rows whose running part is kept whole are drawn one item a part of a row. Longer ones
    // are swept: an item is a part of the sequence for a group of rows, gone through block by
    // block, every row of the group for each block, so that the running part of a block is
    // computed once for the group.
    bool Swept;
    int PartPoints;  // points of a part
    int Parts;       // parts of each row
    int RowsPerItem; // rows of a group (1 when not swept)
    int Groups;      // groups of rows
    long long Items; // groups x parts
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
    f.Rows.Prepare(Plan, f.Running.data(), n,
                   alongX ? RowEvaluator::Along::X : RowEvaluator::Along::Z);
    f.Project = RowKernel(alongX, SurfacePaths.Projection);
}

// What one drawing thread needs for itself. A helper puts its dots on a page of its own, which
// is merged into the frame's page once the frame is drawn: threads putting dots on one page
// take its cache lines from each other at every store.
struct DrawerScratch {
    RowScratch Rows;
    std::vector<double> Y;
    std::vector<std::uint8_t> Page; // a helper's: SurfaceColour where it put a dot, else 0
    bool Dirty = false;             // Page holds dots not merged yet
};

struct SurfaceFrame {
    Family Families[2];
    long long Items;  // both families
    long long Points; // both families
    int PartPoints;   // points of a part of a row, at most
    int Spread;       // threads that share the items (1: in their order)
    std::uint8_t* Page;
};

// Buffers of the surface drawing, kept from frame to frame so that drawing allocates nothing
// once they have grown to the mesh.
SurfaceFrame Frame;
std::vector<DrawerScratch> Scratch;

// Evaluates, projects and puts the points first .. first + count - 1 of row `row`.
void DrawPoints(const Family& f, DrawerScratch& s, int row, int first, int count,
                std::uint8_t* page) {
    const double fixed = f.Fixed[static_cast<std::size_t>(row)];
    f.Rows.StartRow(s.Rows, fixed);
    f.Rows.EvaluatePart(s.Rows, first, count, s.Y.data());
    const ProjectionTerms fixedTerms = TermsOf(ViewState, !f.AlongX, fixed);
    f.Project(MakeRowProjection(fixedTerms, SurfaceColour), count, s.Y.data(),
              f.HRunning.data() + first, f.VRunning.data() + first, page);
}

// The items in an order that takes `threads` items drawn at the same time from as many
// stretches of the frame, far apart: the k-th handed out is point k / threads of stretch
// k % threads. Threads drawing neighbouring rows at once would share the cache lines of the
// page they put dots on, each store taking the line from the other.
long long SpreadItem(long long k, long long items, int threads) {
    if (threads <= 1) return k;
    const long long q = items / threads, rem = items % threads;
    const long long stretch = k % threads, at = k / threads;
    return stretch * q + std::min(stretch, rem) + at;
}

// Evaluates, projects and puts item `item` of the frame: family by family; in a family row by
// row, part by part, or, when swept, part by part, group by group; on the scratch of `worker`.
void DrawItem(long long item, int worker) {
    const SurfaceFrame& frame = Frame;
    item = SpreadItem(item, frame.Items, frame.Spread);
    DrawerScratch& s = Scratch[static_cast<std::size_t>(worker)];
    std::uint8_t* page = frame.Page;
    if (worker > 0) {
        page = s.Page.data();
        s.Dirty = true;
    }
    const Family* f = &frame.Families[0];
    if (item >= f->Items) {
        item -= f->Items;
        f = &frame.Families[1];
    }
    const int n = static_cast<int>(f->Running.size());
    if (!f->Swept) {
        const int row = static_cast<int>(item / f->Parts);
        const int part = static_cast<int>(item % f->Parts);
        const int first = part * f->PartPoints, count = std::min(f->PartPoints, n - first);
        DrawPoints(*f, s, row, first, count, page);
        return;
    }
    const int part = static_cast<int>(item / f->Groups);
    const int group = static_cast<int>(item % f->Groups);
    const int first = part * f->PartPoints, end = std::min(first + f->PartPoints, n);
    const int rowFirst = group * f->RowsPerItem;
    const int rowEnd = std::min(rowFirst + f->RowsPerItem, static_cast<int>(f->Fixed.size()));
    for (int block = first; block < end; block += RowEvaluator::BlockPoints) {
        const int count = std::min(RowEvaluator::BlockPoints, end - block);
        for (int row = rowFirst; row < rowEnd; ++row) DrawPoints(*f, s, row, block, count, page);
    }
}

// The frame's estimated cost, in the units of PointCost (about five times the nanoseconds a
// point takes).
double FrameCost(const SurfaceFrame& frame) {
    double nanoseconds = 0;
    for (const Family& f : frame.Families)
        if (f.Items)
            nanoseconds += static_cast<double>(f.Running.size()) *
                           static_cast<double>(f.Fixed.size()) *
                           (f.Rows.PointCost() - f.Rows.RunningCost() +
                            f.Rows.RunningCost() / f.RowsPerItem + ProjectionCost);
    return nanoseconds;
}

// Threads for a frame, from its estimated cost: one for about every ThreadNanoseconds of it.
int ThreadsFor(double nanoseconds) {
    const int offered = std::min(SurfaceThreadsOffered(), MostFrameThreads);
    return static_cast<int>(
        std::clamp(nanoseconds / ThreadNanoseconds, 1.0, static_cast<double>(offered)));
}

// The helpers' dots into the frame's page (none when `to` is null), and their pages cleared. A
// frame given up (the host ended the program from a drawing tick) leaves them to the next
// frame, which clears them first.
void MergeHelpersPages(std::uint8_t* __restrict to) {
    for (std::size_t t = 1; t < Scratch.size(); ++t) {
        DrawerScratch& s = Scratch[t];
        if (!s.Dirty) continue;
        const std::uint8_t* __restrict from = s.Page.data();
        if (to)
            for (std::size_t i = 0; i < PagePixels; ++i) to[i] = from[i] ? SurfaceColour : to[i];
        std::fill(s.Page.begin(), s.Page.end(), 0);
        s.Dirty = false;
    }
}

// The frame cut into items: both families prepared, their rows in parts of a bounded time
// (SurfacePaths.PartPoints points, when set), rows too long to keep their running part swept
// in groups.
void PlanFrame(SurfaceFrame& frame) {
    // Lines of constant x, dotted along z; then lines of constant z, dotted along x.
    PrepareFamily(frame.Families[0], false, Settings.LineStep, Settings.GridStep);
    PrepareFamily(frame.Families[1], true, Settings.LineStep, Settings.GridStep);
    double cost = 1;
    long long points = 0;
    int longest = 0;
    for (const Family& f : frame.Families) {
        if (f.Fixed.empty() || f.Running.empty()) continue;
        cost = std::max(cost, f.Rows.PointCost() + ProjectionCost);
        longest = std::max(longest, static_cast<int>(f.Running.size()));
        points += static_cast<long long>(f.Running.size()) * static_cast<long long>(f.Fixed.size());
    }
    int part = SurfacePaths.PartPoints > 0
                   ? SurfacePaths.PartPoints
                   : static_cast<int>(std::clamp(PartNanoseconds / cost, double{MinPartPoints},
                                                 double{MaxPartPoints}));
    part = std::max(1, std::min(part, std::max(longest, 1)));
    frame.Items = 0;
    for (Family& f : frame.Families) {
        if (f.Fixed.empty() || f.Running.empty()) {
            f.Items = 0;
            continue;
        }
        const int n = static_cast<int>(f.Running.size()), rows = static_cast<int>(f.Fixed.size());
        f.Swept = !f.Rows.KeepsRunning();
        f.PartPoints = part;
        f.RowsPerItem = 1;
        if (f.Swept) {
            // An item of about the time of a part of a row: the points of as many whole blocks
            // as it takes for all the rows, or for as many rows as fit.
            const double itemPoints = PartNanoseconds / (f.Rows.PointCost() + ProjectionCost);
            constexpr int block = RowEvaluator::BlockPoints;
            if (SurfacePaths.PartPoints <= 0) {
                const double blocks = std::ceil(itemPoints / rows / block);
                f.PartPoints = static_cast<int>(
                    std::clamp(blocks * block, double{block}, double{MaxPartPoints}));
                f.PartPoints = std::min(f.PartPoints, n);
            }
            f.RowsPerItem = static_cast<int>(
                std::clamp(itemPoints / f.PartPoints, 1.0, static_cast<double>(rows)));
        }
        f.Parts = (n + f.PartPoints - 1) / f.PartPoints;
        f.Groups = (rows + f.RowsPerItem - 1) / f.RowsPerItem;
        f.Items = static_cast<long long>(f.Parts) * static_cast<long long>(f.Groups);
        frame.Items += f.Items;
    }
    frame.Points = points;
    frame.PartPoints = part;
}
} // namespace

double SurfaceFramePointsAbout() {
    // Lines of constant x dotted along z, and lines of constant z dotted along x.
    const ViewStateRecord& v = ViewState;
    const double xs = v.XMax - v.XMin, zs = v.ZMax - v.ZMin;
    const double line = Settings.LineStep, grid = Settings.GridStep;
    return (zs / line + 1) * (xs / grid + 1) + (xs / line + 1) * (zs / grid + 1);
}

double SurfaceRowPointsAbout() {
    const ViewStateRecord& v = ViewState;
    return std::max(v.XMax - v.XMin, v.ZMax - v.ZMin) / Settings.LineStep + 1;
}

int SurfaceThreadsOffered() {
    return PoolThreadsOffered();
}

void DrawSurface() {
    GraphRequireOpen();
    SurfacePoints = 0;
    SurfaceFrame& frame = Frame;
    MergeHelpersPages(nullptr);
    PlanFrame(frame);
    frame.Page = ActivePageData().data();
    // Threads as told, or from the frame's cost weighed by what the helpers gave the frames
    // before.
    const bool threadable = frame.Points >= SurfacePaths.ThreadedFrom;
    const bool told = threadable && SurfacePaths.Threads > 0;
    const double cost = threadable && !told ? FrameCost(frame) : 0;
    const int wanted = cost > 0 ? ThreadsFor(cost) : 1;
    const bool weighed = wanted > 1;
    const int threads = told ? SurfacePaths.Threads : weighed ? ThreadGainThreads(wanted) : 1;
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = weighed ? ProcessorNanoseconds() : 0;
    if (static_cast<int>(Scratch.size()) < threads) Scratch.resize(threads);
    for (int t = 0; t < threads; ++t) {
        Scratch[t].Y.resize(std::max(frame.PartPoints, RowEvaluator::BlockPoints));
        // Sizes the row scratch before any thread uses it, so that no helper allocates.
        for (const Family& f : frame.Families)
            if (f.Items) f.Rows.StartRow(Scratch[t].Rows, 0);
    }
    for (int t = 1; t < threads; ++t) Scratch[t].Page.resize(PagePixels);
    frame.Spread = threads;
    // Long rows are drawn in parts of a bounded time, with a drawing tick after each.
    RunParts(frame.Items, threads, DrawItem);
    MergeHelpersPages(frame.Page);
    if (weighed) {
        const double cpu = startCpu > 0 ? ProcessorNanoseconds() - startCpu : 0;
        ThreadGainMeasured(
            threads, wanted, cost,
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count(),
            cpu);
    }
    SurfacePoints = frame.Points;
    MarkActivePageChanged();
}
