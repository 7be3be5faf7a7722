// The program as a desktop user meets it: the formula history kept between runs, the
// window's icon, the first window on a desktop with a window manager.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#if PLOT3D_E2E_PNG
#include "tests/read_png.h"
#endif

namespace {
using namespace e2e;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    EXPECT_EQ(ReadFile(StateHome + "/plot3d/history"), "sin x * cos z\n");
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
    EXPECT_EQ(ReadFile(StateHome + "/plot3d/history"), "sin x * cos z\nx*z\n");
}

TEST_F(HistoryEndToEnd, AHistoryThatIsNoFileIsPassedOver) {
    // A pipe in the file's place would hold a program that waited to read it.
    EndToEnd::TearDown();
    mkdir((StateHome + "/plot3d").c_str(), 0700);
    ASSERT_EQ(mkfifo((StateHome + "/plot3d/history").c_str(), 0600), 0);
    StartProgram();
    Keys({{"Up"}});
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
} // namespace
