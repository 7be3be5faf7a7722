// The view: its operations, the projection and rounding, and the fast surface against the plain.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "formula/formula.h"
#include "shell/host.h"
#include "shell/shell.h"
#include "tests/harness.h"
#include "tests/reference.h"
#include "view/thread_gain.h"
#include "view/view.h"

namespace {
constexpr double Pi = std::numbers::pi;

class ViewTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        OpenScreen();
        Mouse.Installed = true;
        ResetView();
    }
    static void Use(const char* formula) {
        CompiledFormula f{};
        ASSERT_TRUE(CompileFormula(formula, f)) << formula;
        InstallFormula(f);
    }
    void TearDown() override {
        SurfacePaths = {};
        ProgramTest::TearDown();
    }
    // The frame as the program draws it, and the same frame drawn point by point.
    static void ExpectSurfaceLikeReference(const std::string& what) {
        GraphClear();
        DrawAxes();
        DrawSurface();
        const Page fast = Graphics.Pages[Graphics.ActivePage];
        GraphClear();
        ReferenceDrawAxes();
        ReferenceDrawSurface();
        ASSERT_TRUE(SamePage(Graphics.Pages[Graphics.ActivePage], fast)) << what;
    }

    // Every way the drawing can go: each projection the machine has, on one thread and on
    // several, whole rows and rows in parts.
    struct Path {
        const char* Name;
        SurfacePathsRecord Record;
    };
    static std::vector<Path> Paths() {
        std::vector<Path> paths;
        const struct {
            const char* Name;
            SurfaceProjection P;
        } projections[] = {{"scalar", SurfaceProjection::Scalar},
                           {"sse2", SurfaceProjection::Sse2},
                           {"avx2", SurfaceProjection::Avx2},
                           {"avx512", SurfaceProjection::Avx512},
                           {"best", SurfaceProjection::Best}};
        for (const auto& p : projections) {
            if (!SurfaceProjectionAvailable(p.P)) continue;
            paths.push_back({p.Name, {p.P, 1, 100000, 0}});
        }
        paths.push_back({"scalar, 3 threads, parts of 37", {SurfaceProjection::Scalar, 3, 0, 37}});
        paths.push_back({"best, 4 threads", {SurfaceProjection::Best, 4, 0, 0}});
        paths.push_back({"best, parts of 101", {SurfaceProjection::Best, 1, 100000, 101}});
        return paths;
    }
};

TEST_F(ViewTest, ResetGivesTheInitialView) {
    Settings = {1, 2, 3, 4, false};
    ViewState.Zoom = -7;
    ShellState.ActivePage = 1;
    ResetView();
    const ViewStateRecord& v = ViewState;
    EXPECT_EQ(v.XMin, -10);
    EXPECT_EQ(v.ZMax, 10);
    EXPECT_EQ(v.MaxX, 639);
    EXPECT_EQ(v.CentreX, 319);
    EXPECT_EQ(v.CentreY, 99);
    EXPECT_EQ(v.Hx, 31.95);
    EXPECT_EQ(v.Vy, 9.95);
    EXPECT_EQ(v.Hz, 31.95);
    EXPECT_EQ(v.Vz, 9.95);
    EXPECT_EQ(v.Zoom, 1.0);
    EXPECT_EQ(v.OffsetX, 0);
    EXPECT_EQ(ShellState.ActivePage, 0);
    EXPECT_EQ(Settings.LineStep, 0.05);
    EXPECT_EQ(Settings.GridStep, 0.8);
    EXPECT_EQ(Settings.RotationStep, Pi / 12);
    EXPECT_EQ(Settings.ShiftStep, 1.0);
    EXPECT_TRUE(Settings.ShowAxisNames);
    EXPECT_EQ(Graphics.VisualPage, 0);
}

TEST_F(ViewTest, ProjectionOfTheInitialView) {
    const struct {
        double X, Y, Z;
        int Sx, Sy;
    } cases[] = {
        {-10, -10, 0, 0, 199}, {10, -10, 0, 639, 199}, {-10, 10, 0, 0, 0},
        {0, 0, -10, 0, 199},   {0, 0, 10, 639, 0},     {0, 0, 0, 320, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenX(c.X, c.Y, c.Z), c.Sx) << c.X << " " << c.Y << " " << c.Z;
        EXPECT_EQ(ScreenY(c.X, c.Y, c.Z), c.Sy) << c.X << " " << c.Y << " " << c.Z;
    }
    EXPECT_NEAR(ScreenY(0, 1e6, 0), -9950000, 200);
    for (double far :
         {1e300, -1e300, double(INFINITY), -double(INFINITY), double(NAN), 3e8, -3e8}) {
        EXPECT_TRUE(ScreenX(0, far, 0) < 0 || ScreenX(0, far, 0) > 639 || ScreenY(0, far, 0) < 0 ||
                    ScreenY(0, far, 0) > 199);
        EXPECT_EQ(ScreenY(0, far, 0), FarOff) << far;
    }
}

TEST_F(ViewTest, RoundingTakesExactHalvesToTheEvenNeighbour) {
    for (double t : {0.5, 1.5, 2.5, -0.5, -1.5, 319.5, 1e9 + 0.5, 2147483647.0, -2147483647.0,
                     0.49999999999999994}) {
        std::int32_t r;
        ASSERT_TRUE(RoundToInt32(t, r));
        EXPECT_EQ(r, static_cast<std::int32_t>(std::nearbyint(t))) << t;
    }
    std::int32_t r;
    EXPECT_FALSE(RoundToInt32(2147483648.0, r));
    EXPECT_FALSE(RoundToInt32(-2147483648.0, r));
    EXPECT_FALSE(RoundToInt32(NAN, r));
}

TEST_F(ViewTest, CentreOriginPutsTheOriginOnTheCentre) {
    ShiftX(3);
    EXPECT_EQ(ScreenX(0, 0, 0), 319);
    EXPECT_EQ(ScreenY(0, 0, 0), 99);
    RotateAboutZ(0.7);
    EXPECT_EQ(ScreenX(0, 0, 0), 319);
    EXPECT_EQ(ScreenY(0, 0, 0), 99);
}

TEST_F(ViewTest, InvertedZoomMirrorsThroughTheOrigin) {
    RotateAboutZ(0.3);
    SwingZAxis(0.2);
    for (double x : {-7.0, 0.0, 3.3})
        for (double y : {-2.0, 5.5})
            for (double z : {-9.0, 1.25}) {
                ViewState.Zoom = 1;
                const int sx = ScreenX(-x, -y, -z), sy = ScreenY(-x, -y, -z);
                ViewState.Zoom = -1;
                EXPECT_EQ(ScreenX(x, y, z), sx);
                EXPECT_EQ(ScreenY(x, y, z), sy);
            }
}

TEST_F(ViewTest, SingleStepsFromTheInitialView) {
    const double a = Pi / 12;
    SwingZAxis(a);
    EXPECT_NEAR(ViewState.Hz, 28.286, 1e-3);
    EXPECT_EQ(ViewState.Vz, 9.95);
    ResetView();
    SwingZAxis(-a);
    EXPECT_NEAR(ViewState.Hz, 33.437, 1e-3);
    ResetView();
    TiltZAxis(a);
    EXPECT_NEAR(ViewState.Vz, 17.880, 1e-3);
    EXPECT_EQ(ViewState.Hz, 31.95);
    ResetView();
    TiltZAxis(-a);
    EXPECT_NEAR(ViewState.Vz, 1.342, 1e-3);
    ResetView();
    RotateAboutZ(a);
    EXPECT_EQ(ViewState.ZAngle, a);
    EXPECT_NEAR(ViewState.Hx, 30.861, 1e-3);
    EXPECT_NEAR(ViewState.Hy, 8.269, 1e-3);
    EXPECT_NEAR(ViewState.Vx, -2.575, 1e-3);
    EXPECT_NEAR(ViewState.Vy, 9.611, 1e-3);
    EXPECT_EQ(ScreenX(0, 0, 0), 319);
    EXPECT_EQ(ScreenY(0, 0, 0), 99);
}

TEST_F(ViewTest, TwentyFourRotationsComeBackRound) {
    for (int i = 0; i < 24; ++i) RotateAboutZ(Pi / 12);
    EXPECT_NEAR(ViewState.ZAngle, 2 * Pi, 1e-12);
    EXPECT_NEAR(ViewState.Hx, 31.95, 1e-9);
    EXPECT_NEAR(ViewState.Hy, 0, 1e-9);
    EXPECT_NEAR(ViewState.Vx, 0, 1e-9);
    EXPECT_NEAR(ViewState.Vy, 9.95, 1e-9);
}

TEST_F(ViewTest, ShiftMovesTheRangeNotThePicture) {
    const int before = ScreenX(3, 0, 0);
    ShiftX(1);
    EXPECT_EQ(ViewState.XMin, -9);
    EXPECT_EQ(ViewState.XMax, 11);
    EXPECT_EQ(ScreenX(0, 0, 0), 319);
    EXPECT_EQ(ScreenX(3, 0, 0), before - 1); // the offset now centres the origin exactly
    ShiftZ(-2);
    EXPECT_EQ(ViewState.ZMin, -12);
    EXPECT_EQ(ScreenX(3, 0, 0), before - 1);
}

TEST_F(ViewTest, ZoomLimit) {
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(SizeMinus()) << i;
    EXPECT_NEAR(ViewState.Zoom, 0.1, 1e-12);
    EXPECT_FALSE(SizeMinus());
    EXPECT_FALSE(SizePlus());
    EXPECT_NEAR(ViewState.Zoom, 0.1, 1e-12);
    ResetView();
    Invert();
    EXPECT_TRUE(SizePlus());
    EXPECT_NEAR(ViewState.Zoom, -1.1, 1e-12);
    ResetView();
    Invert();
    EXPECT_TRUE(SizeMinus());
    EXPECT_NEAR(ViewState.Zoom, -0.9, 1e-12);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(SizeMinus());
    EXPECT_FALSE(SizeMinus());
    Invert();
    Invert();
    EXPECT_NEAR(ViewState.Zoom, -0.1, 1e-12);
}

TEST_F(ViewTest, AxesOfTheInitialView) {
    Use("x");
    DrawAxes();
    const Page& p = Graphics.Pages[Graphics.ActivePage];
    for (int x = 0; x <= 639; ++x) EXPECT_EQ(Pixel(p, x, 99), 2) << x;  // x axis across the middle
    for (int y = 0; y <= 199; ++y) EXPECT_EQ(Pixel(p, 320, y), 2) << y; // y axis through the centre
    EXPECT_EQ(Pixel(p, 0, 199), 2);
    EXPECT_EQ(Pixel(p, 639, 0), 2);
    // The letters stand where the cursors ended, at 10.01: X at (631, 91), Z at (631, 8).
    EXPECT_TRUE(CellShows(p, 631, 91, 'X', 15, AnyPaper));
    EXPECT_TRUE(CellShows(p, 631, 8, 'Z', 15, AnyPaper));
    EXPECT_FALSE(ShellState.MenuShown);
    GraphClear();
    Settings.ShowAxisNames = false;
    DrawAxes();
    EXPECT_EQ(CountColour(Graphics.Pages[Graphics.ActivePage], 15), 0);
}

TEST_F(ViewTest, MeshSizesFollowTheSteps) {
    Use("0");
    Scripted.DrawingTicks = 0;
    DrawSurface(); // 400 x 25 points in each family
    EXPECT_EQ(SurfacePoints, 20000);
    EXPECT_EQ(Scripted.DrawingTicks, 50); // the host hears from the drawing at every line
    Settings.GridStep = 0.1;
    Settings.LineStep = 0.01;
    DrawSurface(); // 2001 x 201 in each
    EXPECT_EQ(SurfacePoints, 804402);
}

TEST_F(ViewTest, ConstantZeroGivesItsGridAndTheEdgesStayFree) {
    Use("0");
    DrawSurface();
    const Page& p = Graphics.Pages[Graphics.ActivePage];
    for (int x = 0; x < 640; ++x) EXPECT_EQ(Pixel(p, x, 0) + Pixel(p, x, 199), 0);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(Pixel(p, 0, y) + Pixel(p, 639, y), 0);
    // Row 99 holds the dots of y = 0 for z from 0 to 0.1: each of the 25 lines of constant x
    // crosses it, line k in a few dots just right of column 25.56 k, where it meets z = 0.
    const double spacing = Settings.GridStep * ViewState.Hx; // 25.56 columns
    int dots[25] = {};
    for (int x = 0; x < 640; ++x) {
        if (Pixel(p, x, 99) != 15) continue;
        const long k = std::lround(x / spacing);
        const double past = x - k * spacing;
        if (k < 25 && past > -1 && past < 4.5)
            ++dots[k];
        else
            ADD_FAILURE() << "a dot at column " << x << " on no line of constant x";
    }
    for (int k = 0; k < 25; ++k) EXPECT_GT(dots[k], 0) << "line " << k;
    ExpectSurfaceLikeReference("0");
}

// x^0.5 has no value for x < 0, and raising "no value" to 0 must not give one: the sheet at
// height 1 covers only x >= 0, exactly where x^0.5*0+1 has a value.
TEST_F(ViewTest, PowersOfNoValueDrawNothing) {
    auto frame = [](const char* formula) {
        Use(formula);
        GraphClear();
        DrawSurface();
        return Graphics.Pages[Graphics.ActivePage];
    };
    const Page chained = frame("x^0.5^0");
    EXPECT_EQ(chained, frame("x^0.5*0+1"));
    EXPECT_LT(CountColour(chained, 15) + 6000, CountColour(frame("1"), 15));
    ExpectSurfaceLikeReference("x^0.5^0");
}

TEST_F(ViewTest, FastSurfaceEqualsThePointByPointFrame) {
    const char* formulas[] = {"sin x * cos z",
                              "x*x - z/2",
                              "-sin x * cos z + x^2",
                              "2^x/z",
                              "x*10000",
                              "1/x",
                              "x^z",
                              "0-x^99",
                              "z",
                              "3",
                              "cos sin x",
                              "x*z"};
    for (const Path& path : Paths()) {
        SurfacePaths = path.Record;
        for (const char* f : formulas) {
            const std::string what = std::string(f) + " (" + path.Name + ")";
            Use(f);
            ResetView();
            ExpectSurfaceLikeReference(what);
            RotateAboutZ(0.4);
            SwingZAxis(0.9);
            TiltZAxis(-0.3);
            ShiftX(2.5);
            ShiftZ(-1);
            ExpectSurfaceLikeReference(what + " turned");
            Invert();
            SizePlus();
            Settings.LineStep = 0.037;
            Settings.GridStep = 1.3;
            ExpectSurfaceLikeReference(what + " inverted");
            Settings.ShowAxisNames = false;
            ViewState.OffsetX = 2147483000; // sums that wrap round in 32 bits
            ExpectSurfaceLikeReference(what + " far off");
        }
    }
}

TEST_F(ViewTest, SumsKeepTheOrderOfScreenXAndScreenYAtTies) {
    // A view where the order of the three terms decides the rounding: 2^20 + 2^-33 rounds to
    // 2^20, while (-2^20 + 0.5) + 2^-33 is exact, so the x term plus the y term plus the z term
    // gives 0.5 (a tie, to 0) and the z term first gives 0.5 + 2^-33 (to 1).
    Use("1");
    for (const Path& path : Paths()) {
        SurfacePaths = path.Record;
        ViewStateRecord& v = ViewState;
        v.Zoom = 1;
        v.XMin = v.YMin = v.ZMin = 0;
        v.XMax = v.ZMax = 16; // rows long enough for every width
        v.Hx = v.Vx = std::ldexp(1.0, 20);
        v.Hy = v.Vy = std::ldexp(1.0, -33);
        v.Hz = v.Vz = 0.5 - std::ldexp(1.0, 20);
        v.OffsetX = 100;
        v.OffsetY = -100;
        Settings.LineStep = Settings.GridStep = 1;
        ExpectSurfaceLikeReference(path.Name);
        EXPECT_EQ(Pixel(Graphics.Pages[Graphics.ActivePage], 100, 99), 15) << path.Name;
    }
}

// Sums beyond 32 bits put nothing, even where the offset would bring a wrapped-round or
// saturated integer onto the screen: one coordinate's sums, and only they, take y (the formula
// reaches 10^9), for an offset that takes -2^31 to 100.
TEST_F(ViewTest, SumsOutOfRangeStayOffTheScreenOnEveryPath) {
    Use("x*z*10000000");
    for (const bool across : {true, false})
        for (const Path& path : Paths()) {
            SurfacePaths = path.Record;
            ResetView();
            ViewStateRecord& v = ViewState;
            if (across) {
                std::swap(v.Hy, v.Vy);
                v.OffsetX = Add32(std::numeric_limits<std::int32_t>::min(), 100);
            } else {
                v.Hy = 0;
                v.OffsetY = Sub32(Add32(std::numeric_limits<std::int32_t>::min(), 100), v.MaxY);
            }
            ExpectSurfaceLikeReference(std::string(path.Name) + (across ? " across" : " down"));
        }
}

TEST_F(ViewTest, DenseFrameEqualsThePointByPointFrameOnEveryPath) {
    // 804,402 points: big enough for the threads when the machine has them.
    for (const Path& path : Paths()) {
        SurfacePaths = path.Record;
        SurfacePaths.ThreadedFrom = path.Record.Threads == 1 ? 100000 : 0;
        Use("sin x * cos z * 3");
        ResetView();
        RotateAboutZ(0.3);
        Settings.GridStep = 0.1;
        Settings.LineStep = 0.01;
        ExpectSurfaceLikeReference(path.Name);
        EXPECT_EQ(SurfacePoints, 804402);
    }
    SurfacePaths = {};
    Use("x - z");
    Settings.GridStep = 0.1;
    Settings.LineStep = 0.01;
    ExpectSurfaceLikeReference("as the machine offers");
}

TEST_F(ViewTest, RowsTooLongToKeepEqualThePointByPointFrameOnEveryPath) {
    // Rows of 100,000 points, past what the row evaluator keeps of the running variable: the
    // rows are swept block by block. Both families, with a running part on each side.
    for (const Path& path : Paths()) {
        SurfacePaths = path.Record;
        SurfacePaths.ThreadedFrom = path.Record.Threads == 1 ? 1LL << 40 : 0;
        // The running parts move the dots by pixels from one block to the next.
        Use("x * x / 10 - z * z / 10 + sin x * cos z * 3 + 1 / z");
        ResetView();
        RotateAboutZ(0.3);
        Settings.GridStep = 2.5;
        Settings.LineStep = 0.0002;
        ExpectSurfaceLikeReference(path.Name);
        EXPECT_EQ(SurfacePoints, 2 * 100000 * 8) << path.Name;
    }
}

TEST_F(ViewTest, AWindowClosedMidFrameLeavesNoThreadDrawing) {
    Use("x^z^x^z^x^z^x^z^x^z^x^z^x^z^x^z^x"); // rows that take a while
    Settings.GridStep = 0.1;
    Settings.LineStep = 0.01;
    SurfacePaths.Threads = 4;
    SurfacePaths.ThreadedFrom = 0;
    static int ticks;
    ticks = 0;
    Scripted.WatchDrawing = [] {
        if (++ticks == 3) throw HostQuit{};
    };
    GraphClear();
    EXPECT_THROW(DrawSurface(), HostQuit);
    Scripted.WatchDrawing = nullptr;
    // Nothing draws on after the frame was given up.
    const Page left = Graphics.Pages[Graphics.ActivePage];
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(left, Graphics.Pages[Graphics.ActivePage]);
    EXPECT_LT(CountColour(left, 15), 20000);
    // And the next frame, of another view, is whole, with nothing of the one given up.
    RotateAboutZ(0.5);
    ExpectSurfaceLikeReference("after the close");
}

TEST_F(ViewTest, LongRowsAreDrawnInPartsWithATickBetween) {
    Use("sin x * z");
    SurfacePaths.PartPoints = 150; // rows of 400 points: parts of 150, 150 and 100
    Scripted.DrawingTicks = 0;
    ExpectSurfaceLikeReference("parts of 150");
    EXPECT_EQ(Scripted.DrawingTicks, 150);
}

// The threads a frame may take, weighed by what helpers gave: frames of a cost of 1000 units
// that took `wall` nanoseconds on `threads` threads, the cost asking for eight.
TEST(ThreadGainTest, HelpersThatDoNotPayAreHalvedToNoneAndTriedAgain) {
    ThreadGain = {};
    const auto frame = [](double wall) {
        const int threads = ThreadGainThreads(8);
        ThreadGainMeasured(threads, 8, 1000, wall);
        return threads;
    };
    EXPECT_EQ(ThreadGainThreads(1), 1);
    EXPECT_EQ(frame(1000), 1); // nothing to weigh against yet: one thread first
    EXPECT_EQ(frame(1000), 8); // not shortened to 0.95 of one thread: forgiven once,
    EXPECT_EQ(frame(1000), 8); // but not twice: halved
    for (const int threads : {4, 4, 2, 2}) EXPECT_EQ(frame(1000), threads);
    for (int i = 0; i < ThreadGainRetry; ++i) EXPECT_EQ(frame(1000), 1) << i;
    EXPECT_EQ(frame(1000), 2); // tried again, not paying: the next try waits twice as long
    EXPECT_EQ(frame(1000), 2);
    for (int i = 0; i < 2 * ThreadGainRetry; ++i) EXPECT_EQ(frame(1000), 1) << i;
    EXPECT_EQ(frame(500), 2); // paying this time: kept, then doubled after the short wait
    for (int i = 1; i < ThreadGainRetry; ++i) EXPECT_EQ(frame(500), 2) << i;
    EXPECT_EQ(frame(400), 4);
    // A lone frame that does not pay among frames that do leaves the helpers as they are.
    for (const double wall : {1000, 400, 1000, 400}) EXPECT_EQ(frame(wall), 4) << wall;
    EXPECT_EQ(ThreadGainThreads(3), 3); // never more than the cost asks
    ThreadGain = {};
}

// Where the processor time is known, helpers that shorten the frame must also save more wall
// time than they add processor time, and add no more than ThreadGainMostCpu allows: frames that
// took `Wall` and `Cpu` twice in a row, against one thread's 1000 of each.
TEST(ThreadGainTest, HelpersThatCostTooMuchProcessorTimeAreHalved) {
    const struct {
        double Wall, Cpu;
        int Next;
    } cases[] = {
        {500, 1200, 8}, // half the wall time for 1.2 times the processor time: kept
        {500, 1300, 4}, // more than ThreadGainMostCpu
        {800, 1250, 4}, // saves 0.2 of the wall time and adds 0.25 of processor time
        {700, 1250, 8}, // saves 0.3 for 0.25
        {500, 0, 8},    // the processor time not known: the wall time alone
        {970, 1000, 4}, // no processor time added, but the frame not shortened enough
    };
    for (const auto& c : cases) {
        ThreadGain = {};
        ThreadGainMeasured(1, 8, 1000, 1000, 1000);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(ThreadGainThreads(8), 8);
            ThreadGainMeasured(8, 8, 1000, c.Wall, c.Cpu);
        }
        EXPECT_EQ(ThreadGainThreads(8), c.Next) << c.Wall << " ns, " << c.Cpu << " ns";
    }
    ThreadGain = {};
}

// Helpers are weighed against the middle of the last three one-thread frames, so that one
// frame slowed by other work (or one that met a quiet moment) does not decide alone.
TEST(ThreadGainTest, OneThreadIsWeighedByItsMiddleFrame) {
    ThreadGain = {};
    for (const double wall : {1000, 1000, 3000}) ThreadGainMeasured(1, 8, 1000, wall);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ThreadGainThreads(8), 8);
        ThreadGainMeasured(8, 8, 1000, 2000); // would pay against the newest, not the middle
    }
    EXPECT_EQ(ThreadGainThreads(8), 4);
    ThreadGain = {};
}

TEST(ThreadGainTest, OneThreadIsMeasuredAgainNowAndThen) {
    ThreadGain = {};
    ThreadGainMeasured(1, 8, 1000, 1000);
    for (int i = 0; i < ThreadGainRemeasure; ++i) {
        ASSERT_EQ(ThreadGainThreads(8), 8) << i;
        ThreadGainMeasured(8, 8, 1000, 300);
    }
    EXPECT_EQ(ThreadGainThreads(8), 1);
    // The machine got busier: one thread now takes 3000, against which 2000 on helpers pays.
    ThreadGainMeasured(1, 8, 1000, 3000);
    EXPECT_EQ(ThreadGainThreads(8), 8);
    ThreadGainMeasured(8, 8, 1000, 2000);
    EXPECT_EQ(ThreadGainThreads(8), 8);
    ThreadGain = {};
}
} // namespace
