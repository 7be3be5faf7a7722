// Speed of the formula evaluator and of whole frames, beside the limits they are measured
// against: the same formula compiled as C++, muParser, and the direct reduction.
//
//   make bench
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/rows.h"
#include "host/scripted/scripted.h"
#include "input/devices.h"
#include "picture/letterbox.h"
#include "shell/graphics.h"
#include "tests/reference.h"
#include "view/view.h"

namespace {
struct BenchFormula {
    const char* Name;
    const char* Text;   // in the program's language
    const char* Parser; // in muParser's
};

// The formulas as C++, inlined into the loops so that the compiler can lift what depends on
// the fixed variable out of the inner loop.
struct NativeSinCos {
    static double F(double x, double z) { return std::sin(x) * std::cos(z); }
};
struct NativePoly {
    static double F(double x, double z) { return x * x - z / 2; }
};
struct NativeMixed {
    static double F(double x, double z) { return -std::sin(x) * std::cos(z) + x * x; }
};
struct NativePow {
    static double F(double x, double z) { return std::pow(2.0, x) / z; }
};

const BenchFormula Formulas[] = {
    {"sinx*cosz", "sin x * cos z", "sin(x)*cos(z)"},
    {"x*x-z/2", "x*x - z/2", "x*x-z/2"},
    {"-sinx*cosz+x^2", "-sin x * cos z + x^2", "-sin(x)*cos(z)+x^2"},
    {"2^x/z", "2^x/z", "2^x/z"},
};

struct Mesh {
    const char* Name;
    double LineStep, GridStep;
};
const Mesh Meshes[] = {{"default", 0.05, 0.8}, {"dense", 0.01, 0.1}};
// Frames of 8 M, 26.8 M and 80 M points (the dense one has 0.8 M), for the cost per point as
// the rows grow past what the row evaluator keeps of the running variable (65,536 points).
const Mesh BigMeshes[] = {{"8M", 0.001, 0.1}, {"26M", 0.0003, 0.1}, {"80M", 0.0001, 0.1}};

// The x sequence of one row of a family, by repeated addition as the drawing makes it.
std::vector<double> Sequence(double step) {
    std::vector<double> v;
    for (double x = -10; x < 10; x = x + step) v.push_back(x);
    return v;
}

void Install(const char* text) {
    CompiledFormula f{};
    CompileFormula(text, f);
    InstallFormula(f);
}

// Runs `point` over both families of the mesh in the loop order of the surface drawing.
template <class F> long long OverMesh(const Mesh& m, F&& point) {
    long long n = 0;
    for (auto [outer, inner] :
         {std::pair{m.LineStep, m.GridStep}, std::pair{m.GridStep, m.LineStep}})
        for (double z = -10; z < 10; z = z + outer)
            for (double x = -10; x < 10; x = x + inner) {
                point(x, z);
                ++n;
            }
    return n;
}

void SetPointRate(benchmark::State& state, long long points) {
    state.counters["ns/point"] =
        benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The program's evaluator as the surface drawing drives it: each family in rows along its
// LineStep sequence (lines of constant x along z, lines of constant z along x).
void EvalProgram(benchmark::State& state, const BenchFormula* f, const Mesh* m) {
    Install(f->Text);
    long long points = 0;
    std::vector<double> out;
    RowEvaluator rows;
    const std::vector<double> run = Sequence(m->LineStep), fixed = Sequence(m->GridStep);
    out.resize(run.size());
    for (auto _ : state) {
        points = 0;
        double sum = 0;
        for (auto along : {RowEvaluator::Along::Z, RowEvaluator::Along::X}) {
            rows.Prepare(run.data(), static_cast<int>(run.size()), along);
            for (double c : fixed) {
                rows.Evaluate(c, out.data());
                sum += out[out.size() / 2];
                points += static_cast<long long>(run.size());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    SetPointRate(state, points);
}

template <class Native>
void EvalNative(benchmark::State& state, const BenchFormula*, const Mesh* m) {
    long long points = 0;
    for (auto _ : state) {
        double sum = 0;
        points = OverMesh(*m, [&](double x, double z) { sum += Native::F(x, z); });
        benchmark::DoNotOptimize(sum);
    }
    SetPointRate(state, points);
}

void EvalMuParser(benchmark::State& state, const BenchFormula* f, const Mesh* m) {
    double x = 0, z = 0;
    mu::Parser p;
    p.DefineVar("x", &x);
    p.DefineVar("z", &z);
    p.SetExpr(f->Parser);
    long long points = 0;
    for (auto _ : state) {
        double sum = 0;
        points = OverMesh(*m, [&](double px, double pz) {
            x = px;
            z = pz;
            sum += p.Eval();
        });
        benchmark::DoNotOptimize(sum);
    }
    SetPointRate(state, points);
}

void EvalReference(benchmark::State& state, const BenchFormula* f, const Mesh* m) {
    CompiledFormula c{};
    CompileFormula(f->Text, c);
    long long points = 0;
    for (auto _ : state) {
        double sum = 0;
        points = OverMesh(*m, [&](double x, double z) { sum += ReferenceEvaluate(c, x, z); });
        benchmark::DoNotOptimize(sum);
    }
    SetPointRate(state, points);
}

void PrepareScreen(const BenchFormula* f, const Mesh* m) {
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    GraphOpen();
    Mouse.Installed = true;
    ResetView();
    Settings.LineStep = m->LineStep;
    Settings.GridStep = m->GridStep;
    Install(f->Text);
}

// A whole frame as the program draws it.
void FrameProgram(benchmark::State& state, const BenchFormula* f, const Mesh* m) {
    PrepareScreen(f, m);
    for (auto _ : state) {
        GraphClear();
        DrawAxes();
        DrawSurface();
        benchmark::ClobberMemory();
    }
    SetPointRate(state, SurfacePoints);
}

// The frame by one way of the drawing: the plain projection or the widest, on one thread or
// on as many as the machine offers.
struct FramePath {
    const char* Name;
    SurfaceProjection Projection;
    bool Threads;
};
const FramePath FramePaths[] = {{"scalar", SurfaceProjection::Scalar, false},
                                {"vector", SurfaceProjection::Best, false},
                                {"threads", SurfaceProjection::Best, true}};

void FrameByPath(benchmark::State& state, const BenchFormula* f, const Mesh* m,
                 const FramePath* path) {
    PrepareScreen(f, m);
    SurfacePaths.Projection = path->Projection;
    SurfacePaths.Threads = path->Threads ? SurfaceThreadsOffered() : 1;
    SurfacePaths.ThreadedFrom = path->Threads ? 0 : 1LL << 62;
    for (auto _ : state) {
        GraphClear();
        DrawAxes();
        DrawSurface();
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = SurfacePaths.Threads;
    SetPointRate(state, SurfacePoints);
}

// The same frame on one thread, on the threads its cost chooses and on every thread offered,
// drawn in turns within each iteration, so that all three meet the machine in the same state:
// on a shared machine the speed of a processor drifts from second to second, more than the
// cost of a helper thread. The counters are the CPU and wall times of the two threaded frames
// against the one-thread frame's, summed over the iterations.
void FrameTurns(benchmark::State& state, const BenchFormula* f, const Mesh* m) {
    PrepareScreen(f, m);
    struct Way {
        SurfacePathsRecord Paths;
        double Cpu = 0, Wall = 0; // seconds, summed
    } ways[] = {{{SurfaceProjection::Best, 1, 1LL << 62}},
                {SurfacePathsRecord{}},
                {{SurfaceProjection::Best, SurfaceThreadsOffered(), 0}}};
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state)
        for (Way& w : ways) {
            SurfacePaths = w.Paths;
            const double cpu = cpuNow();
            const auto wall = std::chrono::steady_clock::now();
            GraphClear();
            DrawAxes();
            DrawSurface();
            benchmark::ClobberMemory();
            w.Wall +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
            w.Cpu += cpuNow() - cpu;
        }
    state.counters["cpu program"] = ways[1].Cpu / ways[0].Cpu;
    state.counters["wall program"] = ways[1].Wall / ways[0].Wall;
    state.counters["cpu all"] = ways[2].Cpu / ways[0].Cpu;
    state.counters["wall all"] = ways[2].Wall / ways[0].Wall;
    state.counters["one ms"] = ways[0].Wall * 1e3 / static_cast<double>(state.iterations());
}

// How long the host waits for a drawing tick inside the long rows of a costly formula at the
// smallest LineStep (rows of 200,000 points here; a row of 2,000,000 is cut in the same
// parts).
void TickGap(benchmark::State& state, const char* text, bool threads) {
    PrepareScreen(&Formulas[0], &Meshes[0]);
    SurfacePaths.Threads = threads ? SurfaceThreadsOffered() : 1;
    Install(text);
    Settings.LineStep = 0.00001;
    Settings.GridStep = 4.99;
    ViewState.XMax = ViewState.XMin + 2;
    ViewState.ZMax = ViewState.ZMin + 2;
    long long ticks = 0;
    double seconds = 0;
    for (auto _ : state) {
        Scripted.DrawingTicks = 0;
        const auto start = std::chrono::steady_clock::now();
        DrawSurface();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ticks += Scripted.DrawingTicks;
    }
    state.counters["ms/tick"] = seconds * 1e3 / static_cast<double>(ticks);
    state.counters["points/frame"] = static_cast<double>(SurfacePoints);
}

// The same frame by plain compiled C++ of the formula, point by point.
template <class Native>
void FrameNative(benchmark::State& state, const BenchFormula* f, const Mesh* m) {
    PrepareScreen(f, m);
    const ViewStateRecord& v = ViewState;
    for (auto _ : state) {
        GraphClear();
        DrawAxes();
        OverMesh(*m, [&](double x, double z) {
            const double y = Native::F(x, z);
            const std::int32_t sx = ScreenX(x, y, z), sy = ScreenY(x, y, z);
            if (0 < sx && sx < v.MaxX && 0 < sy && sy < v.MaxY) GraphPutPixel(sx, sy, 15);
        });
        benchmark::ClobberMemory();
    }
}

using EvalFn = void (*)(benchmark::State&, const BenchFormula*, const Mesh*);
const EvalFn NativeEvals[] = {EvalNative<NativeSinCos>, EvalNative<NativePoly>,
                              EvalNative<NativeMixed>, EvalNative<NativePow>};
const EvalFn NativeFrames[] = {FrameNative<NativeSinCos>, FrameNative<NativePoly>,
                               FrameNative<NativeMixed>, FrameNative<NativePow>};

// The window's share of a shown frame: the page written into a window surface of w x h
// (the surface path), and the palette pass that fills the renderer's 640 x 200 texture (the
// renderer path's part on the CPU; the scaling is then the renderer's).
void PresentSurface(benchmark::State& state, int w, int h) {
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 / 5);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (auto _ : state) {
        ScalePage(page.data(), EgaPalette.data(), 0, out.data(), w, h, w);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
void PresentRendererTexture(benchmark::State& state) {
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 / 5);
    std::vector<std::uint32_t> pixels(page.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < page.size(); ++i)
            pixels[i] = 0xFF000000u | EgaPalette[page[i] & 15];
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void Register() {
    for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{1600, 1200}})
        benchmark::RegisterBenchmark(
            ("present/surface/" + std::to_string(w) + "x" + std::to_string(h)).c_str(),
            PresentSurface, w, h)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("present/renderer-texture", PresentRendererTexture)
        ->Unit(benchmark::kMicrosecond);
    for (const Mesh& m : Meshes)
        for (int i = 0; i < 4; ++i) {
            const BenchFormula& f = Formulas[i];
            const std::string tail = std::string("/") + m.Name + "/" + f.Name;
            benchmark::RegisterBenchmark(("eval/program" + tail).c_str(), EvalProgram, &f, &m);
            benchmark::RegisterBenchmark(("eval/native" + tail).c_str(), NativeEvals[i], &f, &m);
            benchmark::RegisterBenchmark(("eval/muparser" + tail).c_str(), EvalMuParser, &f, &m);
            benchmark::RegisterBenchmark(("eval/reference" + tail).c_str(), EvalReference, &f, &m);
        }
    // Frames: every formula on the two meshes of the program's steps, the first on the big
    // ones. CPU time is the process's, the helper threads' included.
    auto frames = [](const Mesh& m, int i) {
        const BenchFormula& f = Formulas[i];
        const std::string tail = std::string("/") + m.Name + "/" + f.Name;
        // The plain frame first: the others are shown as ratios to it.
        benchmark::RegisterBenchmark(("frame/native" + tail).c_str(), NativeFrames[i], &f, &m)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("frame/program" + tail).c_str(), FrameProgram, &f, &m)
            ->Unit(benchmark::kMicrosecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        for (const FramePath& p : FramePaths)
            benchmark::RegisterBenchmark(("frame/" + std::string(p.Name) + tail).c_str(),
                                         FrameByPath, &f, &m, &p)
                ->Unit(benchmark::kMicrosecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
    };
    for (const Mesh& m : Meshes)
        for (int i = 0; i < 4; ++i) frames(m, i);
    for (const Mesh& m : BigMeshes) frames(m, 0);
    // The threaded frames against the one-thread frame, in turns.
    for (const Mesh* m : {&Meshes[1], &BigMeshes[0], &BigMeshes[1], &BigMeshes[2]})
        benchmark::RegisterBenchmark(
            (std::string("turns/") + m->Name + "/" + Formulas[0].Name).c_str(), FrameTurns,
            &Formulas[0], m)
            ->Unit(benchmark::kMillisecond);
    for (const bool threads : {false, true})
        for (const char* text : {"x^z^x^z^x^z^x^z^x^z^x^z^x^z^x^z^x", "sin x * cos z"})
            benchmark::RegisterBenchmark(
                (std::string("tick/") + (threads ? "threads/" : "1 thread/") + text).c_str(),
                TickGap, text, threads)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
}

// Shows the runs in the format the library's flags ask for (--benchmark_format and the rest),
// adding to each frame of the program its ratio to the plain frame of the same mesh and
// formula ("x plain", when that frame ran first); on the console it also prints the ratios as
// a table at the end.
struct RatioReporter : benchmark::BenchmarkReporter {
    std::unique_ptr<benchmark::BenchmarkReporter> Shown{benchmark::CreateDefaultDisplayReporter()};
    std::map<std::string, double> Seconds, CpuSeconds; // per iteration

    bool ReportContext(const Context& context) override { return Shown->ReportContext(context); }
    void Finalize() override { Shown->Finalize(); }
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown = runs;
        for (Run& r : shown) {
            const double seconds =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            // One time per benchmark: the run itself, or the median of its repetitions.
            if ((r.run_type == Run::RT_Iteration && r.repetitions <= 1) ||
                (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")) {
                Seconds[r.run_name.function_name] = seconds;
                CpuSeconds[r.run_name.function_name] =
                    r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
            const double plain = PlainSeconds(r.run_name.function_name);
            if (plain > 0 && r.aggregate_unit != benchmark::StatisticUnit::kPercentage)
                r.counters["x plain"] = seconds / plain;
        }
        Shown->ReportRuns(shown);
    }

    // The median time of the plain frame that `name` (frame/PATH/MESH/FORMULA) is compared
    // with; 0 when there is none.
    double PlainSeconds(const std::string& name) const {
        if (name.rfind("frame/", 0) != 0 || name.rfind("frame/native/", 0) == 0) return 0;
        const std::size_t mesh = name.find('/', 6);
        if (mesh == std::string::npos) return 0;
        const auto plain = Seconds.find("frame/native" + name.substr(mesh));
        return plain == Seconds.end() ? 0 : plain->second;
    }

    bool OnConsole() const {
        return dynamic_cast<const benchmark::ConsoleReporter*>(Shown.get()) != nullptr;
    }

    void PrintRatios() const {
        if (!OnConsole()) return;
        bool header = false;
        auto row = [&](const Mesh& m, const BenchFormula& f) {
            const std::string tail = std::string("/") + m.Name + "/" + f.Name;
            const auto native = Seconds.find("frame/native" + tail);
            if (native == Seconds.end()) return;
            if (!header) {
                std::printf("\nFrames as ratios to the plain point-by-point frame (%d threads "
                            "offered), and the CPU time of the program's frame (threads chosen "
                            "by its cost) and of the frame on every thread offered to the "
                            "one-thread frame's:\n%-28s %9s %9s %9s %9s %9s %9s %9s\n",
                            SurfaceThreadsOffered(), "", "plain ms", "program", "scalar", "vector",
                            "threads", "cpu", "cpu all");
                header = true;
            }
            std::printf("%-28s %9.3f", (m.Name + std::string("/") + f.Name).c_str(),
                        native->second * 1e3);
            for (const char* path : {"program", "scalar", "vector", "threads"}) {
                const auto t = Seconds.find("frame/" + std::string(path) + tail);
                if (t == Seconds.end())
                    std::printf(" %9s", "-");
                else
                    std::printf(" %8.3fx", t->second / native->second);
            }
            const auto one = CpuSeconds.find("frame/vector" + tail);
            for (const char* path : {"program", "threads"}) {
                const auto many = CpuSeconds.find("frame/" + std::string(path) + tail);
                if (one == CpuSeconds.end() || many == CpuSeconds.end())
                    std::printf(" %9s", "-");
                else
                    std::printf(" %8.3fx", many->second / one->second);
            }
            std::printf("\n");
        };
        for (const Mesh& m : Meshes)
            for (const BenchFormula& f : Formulas) row(m, f);
        for (const Mesh& m : BigMeshes) row(m, Formulas[0]);
    }
};
} // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
