// End-to-end tests: the real program in a real window on a virtual X server, driven with real
// key and pointer events (xdotool) and read back from screenshots (xwd). Every screenshot is
// compared, pixel for pixel, with the page the scripted host shows for the same input.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if PLOT3D_E2E_PNG
#include <png.h>
#endif
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/picture.h"
#include "host/scripted/scripted.h"
#include "shell/graphics.h"
#include "tools/actions.h"

#ifndef PLOT3D_BINARY
#error "PLOT3D_BINARY must name the program"
#endif

namespace {
using namespace std::chrono_literals;

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

pid_t Xvfb = 0;
std::string DisplayName;

// The virtual X server, shared by every test.
class XServer : public testing::Environment {
  public:
    void SetUp() override {
        for (int n = 90; n < 140 && DisplayName.empty(); ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(lock.c_str(), F_OK) == 0) continue;
            DisplayName = ":" + std::to_string(n);
        }
        ASSERT_FALSE(DisplayName.empty());
        Xvfb = fork();
        if (Xvfb == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", DisplayName.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        setenv("DISPLAY", DisplayName.c_str(), 1);
        for (int i = 0; i < 100; ++i) {
            if (::Display* d = XOpenDisplay(DisplayName.c_str())) {
                XCloseDisplay(d);
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "Xvfb did not start";
    }
    void TearDown() override {
        if (Xvfb > 0) {
            kill(Xvfb, SIGTERM);
            waitpid(Xvfb, nullptr, 0);
        }
    }
};

// The window pixel at the centre of screen pixel (x, y)'s cell, in a window of w x h: the
// screen fills the largest centred 4:3 rectangle, as the SDL host draws it.
std::pair<int, int> CellCentre(int w, int h, int x, int y) {
    int dw = w, dh = w * 3 / 4;
    if (dh > h) {
        dh = h;
        dw = dh * 4 / 3;
    }
    const int rx = (w - dw) / 2, ry = (h - dh) / 2;
    return {rx + static_cast<int>((x + 0.5) * dw / ScreenWidth),
            ry + static_cast<int>((y + 0.5) * dh / ScreenHeight)};
}

// A screenshot of the window, reduced to the 640 x 200 screen: the colour at the centre of
// each screen pixel's cell, as a palette index (-1 for a colour outside the palette).
std::vector<int> Screenshot(const std::string& window) {
    const std::string xwd = Shell("xwd -silent -id " + window + " 2>/dev/null");
    std::vector<int> screen;
    if (xwd.size() < 100) return screen;
    auto field = [&](int i) {
        const auto* b = reinterpret_cast<const unsigned char*>(xwd.data()) + 4 * i;
        return (std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    };
    const std::uint32_t headerSize = field(0), width = field(4), height = field(5),
                        byteOrder = field(7), bpp = field(11), bytesPerLine = field(12),
                        redMask = field(14), greenMask = field(15), blueMask = field(16),
                        colours = field(19);
    if (bpp != 32) return screen;
    const std::size_t data = headerSize + colours * 12;
    if (xwd.size() < data + static_cast<std::size_t>(bytesPerLine) * height) return screen;
    auto pixel = [&](int x, int y) -> std::uint32_t {
        const auto* b =
            reinterpret_cast<const unsigned char*>(xwd.data()) + data + y * bytesPerLine + 4 * x;
        return byteOrder == 0 ? (b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24))
                              : ((std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
    };
    auto channel = [](std::uint32_t v, std::uint32_t mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return (v >> shift) & 0xFF;
    };
    screen.resize(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const auto [px, py] =
                CellCentre(static_cast<int>(width), static_cast<int>(height), x, y);
            const std::uint32_t v = pixel(px, py);
            const std::uint32_t rgb =
                (channel(v, redMask) << 16) | (channel(v, greenMask) << 8) | channel(v, blueMask);
            int index = -1;
            for (int c = 0; c < 16; ++c)
                if (EgaPalette[c] == rgb) index = c;
            screen[y * ScreenWidth + x] = index;
        }
    return screen;
}

// Where the real pointer must stand for the program to see screen pixel (x, y).
std::pair<int, int> WindowPoint(const std::string& window, int x, int y) {
    const std::string geometry = Shell("xdotool getwindowgeometry --shell " + window);
    int w = 0, h = 0;
    std::sscanf(geometry.c_str() + geometry.find("WIDTH="), "WIDTH=%d", &w);
    std::sscanf(geometry.c_str() + geometry.find("HEIGHT="), "HEIGHT=%d", &h);
    return CellCentre(w, h, x, y);
}

class EndToEnd : public testing::Test {
  protected:
    pid_t Program = 0;
    std::string Window;
    std::vector<ScriptStep> Script; // what the scripted host is given for the same input

    void SetUp() override {
        ResetProgramAndHost();
        Program = fork();
        if (Program == 0) {
            execl(PLOT3D_BINARY, PLOT3D_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && Window.empty(); ++i) {
            const std::string found = Shell("xdotool search --pid " + std::to_string(Program) +
                                            " --name '^plot3d$' 2>/dev/null");
            if (!found.empty())
                Window = found.substr(0, found.find('\n'));
            else
                std::this_thread::sleep_for(25ms);
        }
        ASSERT_FALSE(Window.empty()) << "the window did not appear";
        Shell("xdotool windowfocus --sync " + Window);
        Shell("xdotool mousemove --window " + Window + " 5 700"); // out of the way: no zone, no bar
        Script.push_back(MouseAt(2, 150));
    }
    void TearDown() override {
        if (Program > 0 && waitpid(Program, nullptr, WNOHANG) == 0) {
            kill(Program, SIGKILL);
            waitpid(Program, nullptr, 0);
        }
        ResetProgramAndHost();
    }

    // Real key presses, and the same steps for the scripted host. After each key the window
    // must show what the scripted host shows: the next key is sent only then, since keys
    // typed while a frame is drawn are dropped.
    void Keys(const std::string& xdotoolKeys, const std::vector<std::string>& actions) {
        std::vector<std::string> keys;
        for (std::size_t at = 0; at < xdotoolKeys.size();) {
            const std::size_t end = std::min(xdotoolKeys.find(' ', at), xdotoolKeys.size());
            if (end > at) keys.push_back(xdotoolKeys.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_TRUE(actions.empty() || actions.size() == keys.size()) << xdotoolKeys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Shell("xdotool key " + keys[i]);
            if (!actions.empty() && !actions[i].empty()) {
                const auto steps = ParseAction(actions[i]);
                ASSERT_TRUE(steps) << actions[i];
                Add(Script, *steps);
            }
            ExpectShowsScript(("after " + keys[i]).c_str());
        }
    }
    void TypeText(const std::string& text) {
        Shell("xdotool type --delay 40 '" + text + "'");
        Add(Script, Type(text));
    }
    void MoveTo(int x, int y) {
        const auto [wx, wy] = WindowPoint(Window, x, y);
        Shell("xdotool mousemove --window " + Window + " " + std::to_string(wx) + " " +
              std::to_string(wy));
        // The scripted host hands out one step a poll; the second, unchanged state gives a
        // window that reads the pointer before it looks at the keys the time to see the move,
        // as the real program has between a move and the next key.
        Script.push_back(MouseAt(x, y));
        Script.push_back(MouseAt(x, y));
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        Shell("xdotool click 1");
        Script.push_back(MouseAt(x, y, 1));
        Script.push_back(MouseAt(x, y, 0));
    }

    // The page the scripted host shows after the same input.
    std::vector<int> Expected() {
        ResetProgramAndHost();
        Scripted.RecordFlips = false;
        RunScript(Script);
        const Page& page = Graphics.Pages[Graphics.VisualPage];
        return std::vector<int>(page.begin(), page.end());
    }

    // Waits for the window to show the expected page.
    void ExpectShows(const std::vector<int>& expected, const char* what) {
        std::vector<int> shot;
        for (int i = 0; i < 100; ++i) {
            shot = Screenshot(Window);
            if (shot == expected) return;
            std::this_thread::sleep_for(50ms);
        }
        int differ = 0;
        for (std::size_t i = 0; i < expected.size() && i < shot.size(); ++i)
            differ += shot[i] != expected[i];
        Dump(shot, std::string(what) + "-window");
        Dump(expected, std::string(what) + "-expected");
        ADD_FAILURE() << what << ": the window differs from the scripted frame in " << differ
                      << " pixels" << (shot.empty() ? " (no screenshot)" : "");
    }
    void ExpectShowsScript(const char* what) { ExpectShows(Expected(), what); }

    // A picture of a 640 x 200 page for a failure report, in the build's e2e-failures folder.
    static void Dump(const std::vector<int>& page, std::string name) {
        if (page.size() != static_cast<std::size_t>(ScreenWidth * ScreenHeight)) return;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        mkdir("e2e-failures", 0755);
        FILE* f = std::fopen(("e2e-failures/" + name + ".ppm").c_str(), "wb");
        if (!f) return;
        std::fprintf(f, "P6 %d %d 255\n", ScreenWidth, ScreenHeight);
        for (int v : page) {
            const std::uint32_t c = v < 0 ? 0xFF00FF : EgaPalette[v];
            const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16),
                                          static_cast<unsigned char>(c >> 8),
                                          static_cast<unsigned char>(c)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }

    int WaitExit() {
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (waitpid(Program, &status, WNOHANG) == Program) {
                Program = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(25ms);
        }
        return -1;
    }

    // What a window manager's close button sends.
    void CloseWindow() {
        ::Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        const ::Window w = std::stoul(Window);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
        XCloseDisplay(d);
    }
};

TEST_F(EndToEnd, TypedFormulaGivesTheScriptedFirstFrame) {
    TypeText("sin x * cos z");
    Keys("Return", {"Enter"});
    ExpectShowsScript("first frame of sin x * cos z");
    Keys("F3", {"F3"});
    TypeText("x^2/9 - z");
    Keys("Return", {"Enter"});
    ExpectShowsScript("F3 with x^2/9 - z");
}

TEST_F(EndToEnd, KeypadGreyKeysAndScrollLock) {
    TypeText("x*z/5");
    Keys("Return", {"Enter"});
    Keys("KP_Left KP_Up KP_Home KP_Next", {"Left", "Up", "Home", "PgDn"}); // Num Lock off
    ExpectShowsScript("keypad with Num Lock off");
    Keys("Num_Lock KP_Right KP_Down KP_Prior",
         {"", "Right", "Down", "PgUp"}); // Num Lock on: digits
    ExpectShowsScript("keypad with Num Lock on");
    Keys("Num_Lock Left Down KP_Multiply KP_Add KP_Subtract KP_Subtract",
         {"", "Left", "Down", "Star", "Plus", "Minus", "Minus"});
    ExpectShowsScript("grey arrows and keypad operators");
    Keys("minus asterisk plus", {}); // the main keyboard's minus, star and plus do nothing
    Keys("Scroll_Lock Right Right KP_Prior", {"ScrollLock", "Right", "Right", "PgUp"});
    ExpectShowsScript("Scroll Lock turns Left and Right into shifts");
    Keys("Scroll_Lock", {"ScrollLock"});
}

TEST_F(EndToEnd, MenuBarInvertAndExit) {
    TypeText("sin x * cos z");
    Keys("Return", {"Enter"});
    MoveTo(100, 0);
    ExpectShowsScript("menu bar at the top line");
    Click(30, 3);
    ExpectShowsScript("Invert");
    MoveTo(100, 100);
    ExpectShowsScript("menu bar hidden again");
    MoveTo(560, 2);
    Shell("xdotool click 1");
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(EndToEnd, HelpOptionsAndInput) {
    TypeText("sin x * cos z");
    Keys("Return", {"Enter"});
    Keys("F1", {"F1"});
    ExpectShowsScript("Help window");
    MoveTo(100, 100); // out of the window: it closes
    ExpectShowsScript("Help closed by the pointer");
    Keys("F2 space", {"F2", "Space"});
    TypeText("0.3");
    Keys("Return", {"Enter"});
    ExpectShowsScript("Options after an edit");
    Keys("Escape", {"Esc"});
    ExpectShowsScript("denser mesh after Options");
    Keys("F3", {"F3"});
    ExpectShowsScript("formula window over the picture");
}

TEST_F(EndToEnd, CloseButtonInTheMiddleOfADialogEndsWithZero) {
    TypeText("x");
    Keys("Return F2", {"Enter", "F2"});
    ExpectShowsScript("Options window");
    CloseWindow();
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(EndToEnd, LongFrameKeepsTheWindowAnsweringAndCloseEndsWithZero) {
    TypeText("x*z");
    Keys("Return", {"Enter"});
    ExpectShowsScript("first frame");
    // The smallest steps the Options window takes: a frame of millions of millions of points.
    Shell("xdotool key --delay 40 F2 space");
    Shell("xdotool type --delay 40 .00001");
    Shell("xdotool key --delay 40 Return Down space");
    Shell("xdotool type --delay 40 .00001");
    Shell("xdotool key --delay 40 Return Escape");
    std::this_thread::sleep_for(300ms);
    // While it draws, the window still shows the last frame and takes events.
    ExpectShows(Expected(), "the last frame during the long one");
    Shell("xdotool key Scroll_Lock");
    CloseWindow();
    EXPECT_EQ(WaitExit(), 0);
}

// The picture fills every shape the window takes, and the pointer finds the same cells: the
// layout follows the window's real size at every showing.
TEST_F(EndToEnd, ResizesAndFullScreenKeepThePictureWhole) {
    TypeText("sin x * cos z");
    Keys("Return", {"Enter"});
    // Shapes whose picture keeps a window pixel for every screen pixel (at least 640 x 200):
    // the screenshot is read at the centres of the screen pixels' cells.
    for (const char* size : {"1000 700", "701 900", "1279 500", "641 481"}) {
        Shell("xdotool windowsize --sync " + Window + " " + size);
        ExpectShowsScript((std::string("window of ") + size).c_str());
    }
    Click(30, 3);
    ExpectShowsScript("Invert clicked in a resized window");
    MoveTo(100, 100);
    // Alt+Enter without a window manager: the whole display, then the window as it was.
    Keys("alt+Return", {""});
    EXPECT_EQ(Shell("xdotool getwindowgeometry " + Window + " | grep Geometry"),
              "  Geometry: 1280x1024\n");
    Keys("alt+Return", {""});
    EXPECT_EQ(Shell("xdotool getwindowgeometry " + Window + " | grep Geometry"),
              "  Geometry: 641x481\n");
    Click(30, 3);
    ExpectShowsScript("Invert again after full screen and back");
}

// The title tells the formula as typed, and Scroll mode however it was set.
TEST_F(EndToEnd, TitleShowsTheFormulaAndScrollMode) {
    auto title = [&] {
        std::string t;
        for (int i = 0; i < 40; ++i) {
            t = Shell("xdotool getwindowname " + Window);
            if (!t.empty() && t.back() == '\n') t.pop_back();
            if (t != "plot3d") break;
            std::this_thread::sleep_for(25ms);
        }
        return t;
    };
    EXPECT_EQ(Shell("xdotool getwindowname " + Window), "plot3d\n");
    TypeText("x^2 /  9");
    Keys("Return", {"Enter"});
    EXPECT_EQ(title(), "plot3d \u2014 x^2 /  9");
    Keys("Scroll_Lock", {"ScrollLock"});
    EXPECT_EQ(title(), "plot3d \u2014 x^2 /  9 \u2014 Scroll");
    Click(300, 3); // the menu's "Scroll" turns it off again
    MoveTo(100, 100);
    ExpectShowsScript("Scroll from the menu");
    EXPECT_EQ(title(), "plot3d \u2014 x^2 /  9");
}

// F12 saves what the screen shows into the pictures folder the environment names.
class SavingEndToEnd : public EndToEnd {
  protected:
    std::string Folder;
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-e2e-pictures-XXXXXX";
        Folder = mkdtemp(tmpl);
        setenv("XDG_PICTURES_DIR", Folder.c_str(), 1);
        EndToEnd::SetUp();
    }
    void TearDown() override {
        EndToEnd::TearDown();
        unsetenv("XDG_PICTURES_DIR");
        chmod(Folder.c_str(), 0755);
        Shell("rm -rf " + Folder);
    }
    std::string Title() {
        std::string t = Shell("xdotool getwindowname " + Window);
        if (!t.empty() && t.back() == '\n') t.pop_back();
        return t;
    }
    std::string WaitForTitle(const std::string& start) {
        std::string t;
        for (int i = 0; i < 80; ++i) {
            t = Title();
            if (t.rfind(start, 0) == 0) break;
            std::this_thread::sleep_for(25ms);
        }
        return t;
    }
};

TEST_F(SavingEndToEnd, F12SavesTheShownFrameAsAPng) {
#if PLOT3D_E2E_PNG
    TypeText("sin x * cos z");
    Keys("Return F12", {"Enter", ""}); // F12 reaches no program key
    const std::string title = WaitForTitle("plot3d \u2014 saved ");
    const std::string prefix = "plot3d \u2014 saved " + Folder + "/plot3d-";
    ASSERT_EQ(title.rfind(prefix, 0), 0u) << title;
    const std::string path = title.substr(title.find(Folder));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    const std::vector<int> expected = Expected();
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(expected[i]);
    const Picture want = PictureOfPage(page);
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 960u);
    EXPECT_TRUE(rgb == want.Rgb) << "the saved picture is not the shown frame";
    // Two seconds later the title tells the formula again.
    std::this_thread::sleep_for(2200ms);
    EXPECT_EQ(Title(), "plot3d \u2014 sin x * cos z");
#else
    GTEST_SKIP() << "built without libpng";
#endif
}

TEST_F(SavingEndToEnd, F12IntoAFolderThatCannotBeWrittenSaysSoAndGoesOn) {
    // Root writes into any folder it may read; /proc takes no new files from anyone.
    const std::string folder = geteuid() == 0 ? "/proc" : Folder;
    chmod(Folder.c_str(), 0555);
    if (folder != Folder) {
        // The program was started with the temporary folder: start it again with /proc.
        EndToEnd::TearDown();
        Window.clear();
        Script.clear();
        setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
        EndToEnd::SetUp();
    }
    TypeText("x*z");
    Keys("Return F12", {"Enter", ""});
    const std::string title = WaitForTitle("plot3d \u2014 the picture could not be saved in ");
    EXPECT_EQ(title.rfind("plot3d \u2014 the picture could not be saved in " + folder, 0), 0u)
        << title;
    Keys("KP_Multiply", {"Star"});
    ExpectShowsScript("the program goes on after a failed save");
    EXPECT_EQ(Shell("ls -A " + Folder), "");
}

TEST(Terminal, ArgumentBannerAndNoDisplay) {
    const std::string banner = Shell(std::string(PLOT3D_BINARY) + " x");
    EXPECT_EQ(banner, "\r\nПрограмный комплекс для построения трехмерных графиков функций.\r\n"
                      "Версия 1.0   Собрано разработчиками plot3d, 2026\r\n");
    const std::string err =
        Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(PLOT3D_BINARY) +
              " 2>&1 >/dev/null; echo \"exit $?\"");
    EXPECT_NE(err.find("graphics not initialised"), std::string::npos) << err;
    EXPECT_NE(err.find("exit 1"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    // A display that cannot be reached: SDL's reason in the one line, tried for about a second.
    const std::string unreachable =
        Shell("env -u WAYLAND_DISPLAY DISPLAY=:64999 " + std::string(PLOT3D_BINARY) +
              " 2>&1 >/dev/null; echo \"exit $?\"");
    EXPECT_EQ(unreachable.rfind("plot3d: run-time error 1: graphics not initialised: ", 0), 0u)
        << unreachable;
    EXPECT_NE(unreachable.find("x11"), std::string::npos) << unreachable;
    EXPECT_EQ(std::count(unreachable.begin(), unreachable.end(), '\n'), 2) << unreachable;
    EXPECT_NE(unreachable.find("exit 1"), std::string::npos) << unreachable;
    const std::string full =
        Shell(std::string(PLOT3D_BINARY) + " x >/dev/full 2>/dev/null; echo $?");
    EXPECT_EQ(full, "101\n");
}
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new XServer);
    return RUN_ALL_TESTS();
}
