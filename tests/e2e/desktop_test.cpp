// The program as a desktop user meets it: the formula history kept between runs, the
// window's icon, the first window on a desktop with a window manager, the program as a
// Wayland client on a compositor at scale 2.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "picture/picture.h"
#include "shell/graphics.h"
#include "tests/e2e/harness.h"
#include "tests/files.h"
#include "tools/actions.h"
#if PLOT3D_E2E_PNG
#include "tests/read_png.h"
#endif

namespace {
using namespace e2e;

// The history in a folder of the test's own, named by XDG_STATE_HOME.
class HistoryEndToEnd : public EndToEnd {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-e2e-state-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        StateHome = tmpl;
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        Shell("rm -rf '" + StateHome + "'");
    }
};

TEST_F(HistoryEndToEnd, AFormulaTypedInOneRunIsRecalledInTheNext) {
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    EXPECT_EQ(Slurp(StateHome + "/plot3d/history"), "sin x * cos z\n");
    Shell("xdotool key Escape");
    ASSERT_EQ(WaitExit(), 0);

    StartProgram();
    ExpectShowsScript("the formula window opens empty");
    Keys({{"Up", "text:sin x * cos z"}});
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("the recalled formula drawn");
    Keys({{"F3", "F3"}});
    TypeText("x*z");
    Keys({{"Return", "Enter"}});
    EXPECT_EQ(Slurp(StateHome + "/plot3d/history"), "sin x * cos z\nx*z\n");
}

// A history the program cannot or will not read stays as it is: the run keeps no history, and
// says so once on standard error.
TEST_F(HistoryEndToEnd, AHistoryThatCannotBeReadIsKeptAsItIs) {
    EndToEnd::TearDown();
    const std::string folder = StateHome + "/plot3d", path = folder + "/history";
    mkdir(folder.c_str(), 0700);
    struct Case {
        const char* What;
        bool Unreadable; // mode 000 (root reads it all the same: left out then)
        off_t Size;      // a sparse tail past the history's bound
        bool Link;       // a link in the file's place, never followed
        std::string Text = "tan x\nabs z\n";
    };
    for (const Case& c :
         {Case{"unreadable", true, 0, false}, Case{"1 GB", false, off_t{1} << 30, false},
          Case{"a link", false, 0, true},
          Case{"not as the program writes it", false, 0, false, "tan x\n\nabs z\n"}}) {
        if (c.Unreadable && geteuid() == 0) continue;
        SCOPED_TRACE(c.What);
        std::remove(path.c_str());
        if (c.Link) { ASSERT_EQ(symlink((folder + "/elsewhere").c_str(), path.c_str()), 0); }
        std::ofstream(c.Link ? folder + "/elsewhere" : path, std::ios::binary) << c.Text;
        if (c.Size) { ASSERT_EQ(truncate(path.c_str(), c.Size), 0); }
        if (c.Unreadable) chmod(path.c_str(), 0);
        // The program's standard error, into a file.
        const std::string said = StateHome + "/stderr";
        const int saved = dup(2), into = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(into, 2);
        StartProgram();
        dup2(saved, 2);
        close(saved);
        close(into);
        TypeText("cos x");
        Keys({{"Return", "Enter"}});
        ExpectShowsScript("the formula drawn");
        Shell("xdotool key Escape");
        ASSERT_EQ(WaitExit(), 0);
        chmod(path.c_str(), 0600);
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.Link);
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.Size ? c.Size : static_cast<off_t>(c.Text.size()));
        EXPECT_EQ(Slurp(path).substr(0, c.Text.size()), c.Text);
        const std::string line = Slurp(said);
        EXPECT_EQ(line.rfind("plot3d: the formula history is off for this run: " + path, 0), 0u)
            << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
}

// A first run, with no history yet: Up offers the gallery's formulas, the last one first, and
// the one taken is kept as a formula typed.
TEST_F(HistoryEndToEnd, AFirstRunOffersTheGallerysFormulas) {
    const std::string examples = DesktopExampleFormulas;
    const std::size_t end = examples.rfind('\n');
    ASSERT_NE(end, std::string::npos) << "no examples in docs/examples";
    const std::size_t start = examples.rfind('\n', end - 1);
    const std::string last =
        examples.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
    Keys({{"Up", "text:" + last}});
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("the gallery's last formula drawn");
    EXPECT_EQ(Slurp(StateHome + "/plot3d/history"), last + "\n");
}

TEST_F(HistoryEndToEnd, AHistoryThatIsNoFileIsPassedOver) {
    // A pipe in the file's place would hold a program that waited to read it.
    EndToEnd::TearDown();
    mkdir((StateHome + "/plot3d").c_str(), 0700);
    ASSERT_EQ(mkfifo((StateHome + "/plot3d/history").c_str(), 0600), 0);
    StartProgram();
    Keys({{"Up", "Up"}}); // no history: the gallery's last formula, on both sides
    TypeText("x");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("the program goes on");
}
// The numbers of a property as xprop gives them ("NAME=1, 2, 3").
std::vector<std::uint64_t> PropertyNumbers(const std::string& window, const std::string& name) {
    const std::string target = window == "root" ? "-root" : "-id " + window;
    const std::string out =
        Shell("xprop " + target + " -notype -f " + name + " 32c '=$0+' " + name);
    std::vector<std::uint64_t> numbers;
    const std::size_t eq = out.find('=');
    if (eq == std::string::npos) return numbers;
    std::istringstream in(out.substr(eq + 1));
    std::string item;
    while (std::getline(in, item, ','))
        if (item.find_first_of("0123456789") != std::string::npos)
            numbers.push_back(std::strtoull(item.c_str(), nullptr, 10));
    return numbers;
}

TEST_F(EndToEnd, TheWindowCarriesTheProgramsIcon) {
    const std::vector<std::uint64_t> icon = PropertyNumbers(Window, "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u) << "no _NET_WM_ICON on the window";
    ASSERT_EQ(icon[0], 48u);
    ASSERT_EQ(icon[1], 48u);
    ASSERT_EQ(icon.size(), 2u + 48 * 48);
#if PLOT3D_E2E_PNG
    // The installed 48 px icon, pixel for pixel (opaque).
    Picture want;
    std::string error;
    ASSERT_TRUE(ReadPng(PLOT3D_ICON_48, want, error)) << error;
    int differ = 0;
    for (int i = 0; i < 48 * 48; ++i) {
        const std::uint8_t* p = &want.Rgb[static_cast<std::size_t>(i) * 3];
        const std::uint64_t argb = 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
        differ += icon[2 + static_cast<std::size_t>(i)] != argb;
    }
    EXPECT_EQ(differ, 0) << "pixels of the window's icon differ from the installed 48 px icon";
#endif
}

// The first window under a window manager (openbox) on a 1920 x 1080 display: its frame
// within the work area. Run on such a display (PLOT3D_E2E_SCREEN, ctest's EndToEndFullHd).
class WorkAreaEndToEnd : public EndToEnd {
  protected:
    pid_t Manager = 0;
    void SetUp() override {
        const std::string root = Shell("xwininfo -root");
        if (root.find("Width: 1920") == std::string::npos ||
            root.find("Height: 1080") == std::string::npos)
            GTEST_SKIP() << "for a 1920 x 1080 display (PLOT3D_E2E_SCREEN=1920x1080x24)";
        Manager = StartWindowManager();
        ASSERT_GT(Manager, 0) << "the window manager (openbox) did not start";
        EndToEnd::SetUp();
        ASSERT_TRUE(WaitManaged(Window)) << "the window manager did not frame the window";
    }
    void TearDown() override {
        EndToEnd::TearDown();
        if (Manager > 0) EndWindowManager(Manager);
    }
    // The window's frame: left, top, right, bottom on the screen; false when it cannot be read.
    bool Frame(long& left, long& top, long& right, long& bottom) {
        const std::vector<std::uint64_t> e = PropertyNumbers(Window, "_NET_FRAME_EXTENTS");
        const std::string info = Shell("xwininfo -id " + Window);
        long x = 0, y = 0, w = 0, h = 0;
        auto field = [&](const char* name, long& v) {
            const std::size_t at = info.find(name);
            if (at == std::string::npos) return false;
            v = std::strtol(info.c_str() + at + std::string(name).size(), nullptr, 10);
            return true;
        };
        if (e.size() != 4 || !field("Absolute upper-left X:", x) ||
            !field("Absolute upper-left Y:", y) || !field("Width:", w) || !field("Height:", h))
            return false;
        left = x - static_cast<long>(e[0]);
        right = x + w + static_cast<long>(e[1]);
        top = y - static_cast<long>(e[2]);
        bottom = y + h + static_cast<long>(e[3]);
        return true;
    }
};

TEST_F(WorkAreaEndToEnd, TheFirstWindowFitsTheWorkAreaWithItsFrame) {
    const std::vector<std::uint64_t> area = PropertyNumbers("root", "_NET_WORKAREA");
    ASSERT_GE(area.size(), 4u) << "no _NET_WORKAREA";
    const long ax = static_cast<long>(area[0]), ay = static_cast<long>(area[1]);
    const long aw = static_cast<long>(area[2]), ah = static_cast<long>(area[3]);
    long left = 0, top = 0, right = 0, bottom = 0;
    bool fits = false;
    for (int i = 0; i < 200 && !fits; ++i) { // the program fits it once the frame is known
        fits = Frame(left, top, right, bottom) && left >= ax && top >= ay && right <= ax + aw &&
               bottom <= ay + ah;
        if (!fits) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(fits) << "the frame spans (" << left << ", " << top << ") to (" << right << ", "
                      << bottom << "), the work area (" << ax << ", " << ay << ") to (" << ax + aw
                      << ", " << ay + ah << ")";
    // As large as the work area lets it be: the frame touches its top and bottom.
    EXPECT_EQ(bottom - top, ah);
    TypeText("sin x * cos z");
    Keys({{"Return", "Enter"}});
    ExpectShowsScript("the first frame in the fitted window");
}
// The program as a Wayland client: a compositor (weston, its X11 backend in the test's own X
// server) with an output of 800 x 600 at scale 2, a window of 1600 x 1200 device pixels on the
// X server. Run on a display that holds it (PLOT3D_E2E_SCREEN, ctest's EndToEndWayland).
class WaylandEndToEnd : public testing::Test {
  protected:
    static constexpr int DeviceW = 1600, DeviceH = 1200;
    std::string RuntimeDir, Socket, Errors;
    pid_t Compositor = 0, Program = 0;
    std::vector<ScriptStep> Script;

    void SetUp() override {
        const std::string root = Shell("xwininfo -root");
        const auto field = [&](const char* name) {
            const std::size_t at = root.find(name);
            return at == std::string::npos ? 0L : std::strtol(root.c_str() + at + 7, nullptr, 10);
        };
        if (field("Width: ") < DeviceW || field("Height:") < DeviceH)
            GTEST_SKIP() << "for a display of 1600 x 1200 or more (PLOT3D_E2E_SCREEN)";
        char tmpl[] = "/tmp/plot3d-e2e-wayland-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        RuntimeDir = tmpl;
        Socket = "plot3d-e2e-" + std::to_string(getpid());
        Errors = RuntimeDir + "/program-errors";
        Compositor =
            Spawn({"env", "XDG_RUNTIME_DIR=" + RuntimeDir, "weston", "--backend=x11-backend.so",
                   "--use-pixman", "--shell=kiosk-shell.so", "--socket=" + Socket, "--width=800",
                   "--height=600", "--scale=2", "--debug", "--no-config"},
                  SIGKILL);
        ASSERT_GT(Compositor, 0);
        // Ready once its socket is there and its window is on the X server.
        bool ready = false;
        for (int i = 0; i < 600 && !ready; ++i) {
            ready = access((RuntimeDir + "/" + Socket).c_str(), F_OK) == 0 &&
                    Shell("xwininfo -root -tree").find("Weston Compositor") != std::string::npos;
            if (!ready) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(ready) << "weston did not start";
        // The pointer in the compositor's window (the keyboard follows it), in its corner.
        Shell("xdotool mousemove " + std::to_string(DeviceW - 1) + " " +
              std::to_string(DeviceH - 1));
    }
    void TearDown() override {
        if (Program > 0) EndChild(Program);
        if (Compositor > 0) EndChild(Compositor);
        if (!RuntimeDir.empty()) Shell("rm -rf '" + RuntimeDir + "'");
    }
    // The program on the compositor, without an X display; what it writes to standard error
    // (with the Wayland library's log of its requests) goes to Errors.
    void StartProgram(const std::string& present = "") {
        Program = Spawn({"sh", "-c",
                         "exec env -u DISPLAY WAYLAND_DISPLAY=" + Socket +
                             " XDG_RUNTIME_DIR=" + RuntimeDir + " XDG_STATE_HOME=" + RuntimeDir +
                             " WAYLAND_DEBUG=client" +
                             (present.empty() ? "" : " PLOT3D_PRESENT=" + present) + " " +
                             PLOT3D_BINARY + " 2>" + Errors},
                        SIGKILL);
        ASSERT_GT(Program, 0);
        Script = {MouseAt(ScreenWidth - 1, ScreenHeight - 1)};
    }
    // What the compositor shows, at device pixels (weston-screenshooter); empty when it could
    // not be taken.
    Picture Screenshot() {
        // It saves into XDG_PICTURES_DIR when that is set.
        Shell("cd '" + RuntimeDir + "' && WAYLAND_DISPLAY=" + Socket + " XDG_RUNTIME_DIR='" +
              RuntimeDir + "' XDG_PICTURES_DIR='" + RuntimeDir +
              "' weston-screenshooter >/dev/null 2>&1");
        Picture shot;
        DIR* dir = opendir(RuntimeDir.c_str());
        if (!dir) return shot;
        std::vector<std::string> names;
        while (const dirent* e = readdir(dir))
            if (std::string(e->d_name).rfind("wayland-screenshot", 0) == 0)
                names.push_back(RuntimeDir + "/" + e->d_name);
        closedir(dir);
        for (const std::string& name : names) {
#if PLOT3D_E2E_PNG
            std::string error;
            if (shot.Rgb.empty() && !ReadPng(name, shot, error)) shot = {};
#endif
            unlink(name.c_str());
        }
        return shot;
    }
    // Waits until the compositor shows the scripted page at device pixels: each device pixel
    // the colour of the screen pixel under its centre (a centre on the border of two screen
    // pixels, as every fifth column's is at this width, may take either), every pixel but
    // those the pointer's picture may cover (the bottom-right corner).
    void ExpectShowsScript(const std::string& what) {
        const std::vector<int> page = ScriptedFrame(Script);
        auto colour = [&](int sx, int sy) {
            return EgaPalette[static_cast<std::size_t>(
                                  page[static_cast<std::size_t>(sy) * ScreenWidth + sx]) &
                              15];
        };
        int differ = -1;
        Picture shot;
        for (int tries = 0; tries < 100 && differ != 0; ++tries) {
            shot = Screenshot();
            if (shot.Width != DeviceW || shot.Height != DeviceH) {
                std::this_thread::sleep_for(100ms);
                continue;
            }
            differ = 0;
            for (int y = 0; y < DeviceH; ++y) {
                const int sy = (2 * y + 1) * ScreenHeight / (2 * DeviceH);
                for (int x = 0; x < DeviceW; ++x) {
                    if (x >= DeviceW - 64 && y >= DeviceH - 64) continue;
                    const std::uint8_t* c =
                        &shot.Rgb[(static_cast<std::size_t>(y) * DeviceW + x) * 3];
                    const std::uint32_t rgb =
                        static_cast<std::uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
                    const int sx = (2 * x + 1) * ScreenWidth / (2 * DeviceW);
                    const bool border = (2 * x + 1) * ScreenWidth % (2 * DeviceW) == 0;
                    differ += rgb != colour(sx, sy) && !(border && rgb == colour(sx - 1, sy));
                }
            }
            if (differ != 0) std::this_thread::sleep_for(100ms);
        }
        if (differ > 0) { // the screenshot for the failure report
            mkdir("e2e-failures", 0755);
            std::string name = what;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
            WritePng(("e2e-failures/wayland-" + name + ".png").c_str(), shot);
        }
        EXPECT_EQ(differ, 0) << what << ": device pixels that differ from the scripted page "
                             << "(-1: no screenshot of 1600 x 1200)";
    }
    void TypeText(const std::string& text) {
        Shell("xdotool type --delay 40 '" + text + "'");
        Add(Script, Type(text));
    }
    void Key(const std::string& key, const std::string& action) {
        Shell("xdotool key " + key);
        Add(Script, *ParseAction(action));
    }
};

TEST_F(WaylandEndToEnd, AtScaleTwoTheWindowIsDrawnAtDevicePixels) {
#if !PLOT3D_E2E_PNG
    GTEST_SKIP() << "built without libpng";
#endif
    StartProgram();
    ExpectShowsScript("the first formula window");
    TypeText("sin x * cos z");
    Key("Return", "Enter");
    ExpectShowsScript("the first frame of sin x * cos z");
    EXPECT_NE(Slurp(Errors).find("set_buffer_scale(2)"), std::string::npos)
        << "the window's buffer is not of scale 2";
}

TEST_F(WaylandEndToEnd, ThePresentPathOfTheWindowSurfaceGivesWayToTheRenderer) {
#if !PLOT3D_E2E_PNG
    GTEST_SKIP() << "built without libpng";
#endif
    StartProgram("surface");
    ExpectShowsScript("the first formula window");
    TypeText("x*z");
    Key("Return", "Enter");
    ExpectShowsScript("x*z drawn through the renderer");
    EXPECT_NE(Slurp(Errors).find("plot3d: the window surface is not available on Wayland"),
              std::string::npos)
        << Slurp(Errors).substr(0, 2000);
}
} // namespace
