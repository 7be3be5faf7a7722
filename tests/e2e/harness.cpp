// The end-to-end harness: the virtual X server, the program's start, real input and screenshots.
#include "tests/e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "shell/graphics.h"
#include "tools/actions.h"

namespace e2e {
namespace {
using Clock = std::chrono::steady_clock;

// How long the program's window must stay the same before it counts as the one it keeps.
constexpr auto WindowSettles = 300ms;

::Display* X = nullptr; // the harness's own connection
// Display name in the form ":99"; empty until the server has told its number.
std::string Name;
std::string RunFolder; // the run's temporary folder
int XErrors = 0;

// Xlib's default handler ends the process on a protocol error. Counting instead lets a request to
// a vanished window fail as an ordinary false result from Trapped.
int CountXError(::Display*, XErrorEvent*) {
    ++XErrors;
    return 0;
}

// Runs `op` on the harness's connection; false when the server answered with an error (a
// window that is gone, say).
template <typename Op> bool Trapped(Op op) {
    // X requests are asynchronous, so errors arrive late. The first sync collects those of earlier
    // requests before the count is zeroed; the second waits for those `op` caused. Without either,
    // an error could be charged to the wrong call.
    if (!X) return false;
    XSync(X, False);
    XErrors = 0;
    const bool ok = op();
    XSync(X, False);
    return ok && XErrors == 0;
}

::Window WindowId(const std::string& window) {
    // Window ids travel as the decimal text xdotool prints. An empty string becomes 0, which is no
    // window, so requests on it fail inside Trapped.
    return static_cast<::Window>(std::strtoul(window.c_str(), nullptr, 10));
}

// IsViewable asks for more than being mapped: all the ancestors must be mapped too, so a window
// inside an unmapped frame does not count.
bool Viewable(::Window w) {
    XWindowAttributes a{};
    return Trapped([&] { return XGetWindowAttributes(X, w, &a) != 0; }) &&
           a.map_state == IsViewable;
}

// The virtual X server, started once for the whole run: Xvfb chooses a free display itself and
// tells it through a pipe, so two runs on one machine never share a server.
class XServer : public testing::Environment {
  public:
    void SetUp() override {
        // Both ends close on exec, so no other child inherits them; Spawn lifts the flag from the
        // write end for Xvfb alone.
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        // The screen PLOT3D_E2E_SCREEN names (WxHxDEPTH), 1280 x 1024 unless it is set.
        const char* screen = std::getenv("PLOT3D_E2E_SCREEN");
        Server =
            Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   screen && *screen ? screen : "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                  SIGTERM, true, fds[1]);
        // With the test's copy of the write end closed, a server that dies gives end of file, and
        // the loop below stops at once instead of waiting out its minute.
        close(fds[1]);
        std::string number;
        const auto deadline = Clock::now() + 60s;
        // The number may arrive in pieces, so only the newline shows that it is complete: "1"
        // followed by "05\n" is display 105. The short poll lets the deadline be checked while
        // nothing arrives.
        while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        Name = ":" + number.substr(0, number.find('\n'));
        // Set in the test's own environment, so that the program, xdotool and the other tools
        // started later all reach this server.
        setenv("DISPLAY", Name.c_str(), 1);
        for (int i = 0; i < 100 && !X; ++i) {
            X = XOpenDisplay(Name.c_str());
            if (!X) std::this_thread::sleep_for(50ms);
        }
        ASSERT_NE(X, nullptr) << "cannot connect to Xvfb on " << Name;
        XSetErrorHandler(CountXError);
        // The run's own folder: what the program saves (a picture on F12) goes there, never
        // into the working folder or the user's home.
        char tmpl[] = "/tmp/plot3d-e2e-run-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        RunFolder = tmpl;
        mkdir((RunFolder + "/pictures").c_str(), 0755);
        setenv("XDG_PICTURES_DIR", (RunFolder + "/pictures").c_str(), 1);
        // The formula history likewise (each start of the fixture gets a folder of its own).
        mkdir((RunFolder + "/state").c_str(), 0700);
        setenv("XDG_STATE_HOME", (RunFolder + "/state").c_str(), 1);
    }
    void TearDown() override {
        // The connection goes before the server: Xlib ends the whole process when it finds its
        // connection lost.
        if (X) XCloseDisplay(X);
        X = nullptr;
        EndChild(Server, SIGTERM);
        if (!RunFolder.empty()) Shell("rm -rf '" + RunFolder + "'");
    }

  private:
    pid_t Server = 0;
};
} // namespace

// Returns the command's standard output and drops its exit status, so a caller that needs the
// status adds `echo $?`. It reads to end of file: a background command must redirect its output,
// or the call lasts as long as that command. A failed popen gives an empty string.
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

// Starts `argv` in a process group of its own, whose id is the child's pid, so that EndChild can
// signal the child together with its helpers. The child gets `deathSignal` if the test process
// dies first. A failed fork returns -1, but a failed exec is seen only later, as exit code 127.
pid_t Spawn(const std::vector<std::string>& argv, int deathSignal, bool quiet, int keepFd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Taken before the fork: the child compares it with getppid() to notice a parent that died
    // before the death signal was armed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, deathSignal);
        if (getppid() != parent) _exit(127); // the test died before the line above
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        // Clears close-on-exec in the child's descriptor table only; the parent's descriptor keeps
        // the flag.
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and the stdio buffers copied from the test process, which
        // would otherwise run or be written twice.
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid); // on both sides: whichever runs first
    return pid;
}

// Gives the exit code, or 128 plus the signal number (SIGKILL, 9, gives 137), or -1 when there is
// no process or the time runs out. Once the child is reaped `pid` becomes 0, so a later EndChild
// does not signal a number the system may have given to another process.
int WaitExit(pid_t& pid, std::chrono::milliseconds timeout) {
    if (pid <= 0) return -1;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(10ms);
    }
}

// Signals the whole group, allows five seconds for an orderly end, then kills it; SIGKILL also
// ends a child that is stopped. On return `pid` is 0, so a second call does nothing.
void EndChild(pid_t& pid, int signal) {
    if (pid <= 0) return;
    kill(-pid, signal);
    if (WaitExit(pid, 5s) >= 0) return;
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

const std::string& DisplayName() {
    return Name;
}

// Waits until the process has exactly one viewable window and its id has stayed the same for
// WindowSettles, since a program may replace its first window while starting. Returns an empty
// string when the time runs out.
std::string FindWindow(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string last;
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::istringstream found(Shell("xdotool search --all --onlyvisible --pid " +
                                       std::to_string(pid) + " 2>/dev/null"));
        std::vector<std::string> ids;
        for (std::string id; found >> id;)
            if (Viewable(WindowId(id))) ids.push_back(id);
        if (ids.size() == 1) {
            if (ids[0] != last) {
                last = ids[0];
                since = Clock::now();
            } else if (Clock::now() - since >= WindowSettles) {
                return last;
            }
        } else {
            // No window, or several: the settling time starts again, even if the same id comes
            // back alone.
            last.clear();
        }
        std::this_thread::sleep_for(25ms);
    }
    return "";
}

// A window that is not viewable makes the server answer with an error, which Trapped turns into
// false. The focus is then read back, because another client may have moved it in the meantime.
bool FocusWindow(const std::string& window) {
    const ::Window w = WindowId(window);
    if (!Trapped([&] { return XSetInputFocus(X, w, RevertToPointerRoot, CurrentTime) != 0; }))
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(X, &focus, &revert);
    return focus == w;
}

// With the focus on None the server discards keyboard input until a new focus is set, so the
// program loses the keyboard without another window taking it.
bool FocusNothing() {
    if (!Trapped([&] { return XSetInputFocus(X, None, RevertToNone, CurrentTime) != 0; }))
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(X, &focus, &revert);
    return focus == None;
}

// On failure `w` and `h` keep their old values, so callers set them to 0 first. The size is the
// window's own, without a manager's frame.
bool WindowSize(const std::string& window, int& w, int& h) {
    XWindowAttributes a{};
    if (!Trapped([&] { return XGetWindowAttributes(X, WindowId(window), &a) != 0; })) return false;
    w = a.width;
    h = a.height;
    return true;
}

// The size is checked before the deadline, so even a zero timeout gets one look. A window that
// cannot be queried counts as not yet right.
bool WaitForSize(const std::string& window, int w, int h, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int ww = 0, wh = 0;
        if (WindowSize(window, ww, wh) && ww == w && wh == h) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

namespace {
// The window a window manager names on the root window as its own, when that window exists and
// names itself too (as the EWMH asks); 0 otherwise.
::Window SupportingWindow() {
    const Atom check = XInternAtom(X, "_NET_SUPPORTING_WM_CHECK", False);
    // Gives the window id held in the property of `of`, or 0 when the property is missing, has
    // another shape or the window is gone. Xlib hands over format 32 data as C longs, even where a
    // long has 64 bits, hence the cast.
    auto read = [&](::Window of) {
        ::Window named = 0;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (Trapped([&] {
                return XGetWindowProperty(X, of, check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success;
            }) &&
            count == 1 && format == 32)
            named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return named;
    };
    const ::Window w = read(DefaultRootWindow(X));
    // The second read rejects a property left behind by a manager that has ended: the window it
    // names no longer exists or does not name itself.
    return w && read(w) == w ? w : 0;
}

// Whether a window manager has put the window into a frame of its own and told the frame's
// extents, and the window is viewable.
bool Framed(::Window w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A manager frames a window by giving it a new parent, so a window still directly under the
    // root is unframed.
    const bool reparented =
        Trapped([&] { return XQueryTree(X, w, &root, &parent, &children, &count) != 0; }) &&
        parent != root;
    if (children) XFree(children);
    if (!reparented) return false;
    const Atom extents = XInternAtom(X, "_NET_FRAME_EXTENTS", False);
    int n = 0;
    Atom* props = nullptr;
    Trapped([&] { return (props = XListProperties(X, w, &n)) != nullptr; });
    const bool told = props && std::find(props, props + n, extents) != props + n;
    if (props) XFree(props);
    return told && Viewable(w);
}
} // namespace

// Returns the manager's pid only once it has framed a test window, or -1 if it ended or was not
// ready in time. The connection of XServer must be open.
pid_t StartWindowManager() {
    if (!X) return -1;
    pid_t pid = Spawn({"openbox", "--sm-disable"}, SIGKILL);
    if (pid <= 0) return -1;
    // It names itself on the root window early in its start, and a window mapped before it
    // reads its events may never be managed. A window of the harness's own, mapped and framed,
    // shows that it has got that far (one not framed in time is passed over for a new one).
    const auto deadline = Clock::now() + 30s;
    ::Window probe = 0;
    auto since = Clock::now();
    for (;;) {
        if (SupportingWindow()) {
            // A probe mapped too early may stay unframed for good, so after two seconds a fresh
            // one takes its place.
            if (probe && Clock::now() - since > 2s) {
                XDestroyWindow(X, probe);
                probe = 0;
            }
            if (!probe) {
                probe = XCreateSimpleWindow(X, DefaultRootWindow(X), 0, 0, 64, 64, 0, 0, 0);
                XMapWindow(X, probe);
                XSync(X, False);
                since = Clock::now();
            }
            if (Framed(probe)) break;
        }
        if (Clock::now() >= deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
            if (probe) XDestroyWindow(X, probe);
            EndWindowManager(pid);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    // The probe is gone from the server before the caller starts looking for windows.
    XDestroyWindow(X, probe);
    XSync(X, False);
    return pid;
}

// Also removes the root window's property, so the next StartWindowManager does not take a leftover
// for a running manager.
void EndWindowManager(pid_t& pid) {
    EndChild(pid, SIGTERM);
    if (!X) return;
    const Atom check = XInternAtom(X, "_NET_SUPPORTING_WM_CHECK", False);
    Trapped([&] { return XDeleteProperty(X, DefaultRootWindow(X), check) != 0; });
}

bool WaitManaged(const std::string& window, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!Framed(WindowId(window))) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Maps a screen cell to a window pixel. The picture is the largest 4:3 area that fits, centred: a
// window of 1000 x 700 would need a height of 750, so the picture becomes 933 x 700 with a left
// margin of 33; one of 701 x 900 gets 701 x 525 with a top margin of 187.
std::pair<int, int> CellCentre(int w, int h, int x, int y) {
    int dw = w, dh = w * 3 / 4;
    if (dh > h) {
        dh = h;
        dw = dh * 4 / 3;
    }
    const int rx = (w - dw) / 2, ry = (h - dh) / 2;
    // The half aims at the middle of the cell, away from the edges where rounding could pick a
    // neighbour.
    return {rx + static_cast<int>((x + 0.5) * dw / ScreenWidth),
            ry + static_cast<int>((y + 0.5) * dh / ScreenHeight)};
}

// Copies the window's pixels as packed RGB rows. It returns false with an empty picture when the
// window is gone, not viewable or not wholly on the display, or when it shrinks between the two
// requests.
bool CaptureWindow(const std::string& window, Picture& picture) {
    const ::Window w = WindowId(window);
    picture = {};
    XWindowAttributes a{};
    if (!Trapped([&] { return XGetWindowAttributes(X, w, &a) != 0; }) || a.map_state != IsViewable)
        return false;
    XImage* image = nullptr;
    if (!Trapped([&] {
            image = XGetImage(X, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
            return image != nullptr;
        })) {
        if (image) XDestroyImage(image);
        return false;
    }
    // Shifts the value down by the position of the mask's lowest bit and keeps eight bits:
    // 0x123456 with mask 0xFF00 gives 0x34. The test for a zero mask keeps the loop from running
    // for ever.
    auto channel = [](unsigned long v, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<std::uint8_t>((v >> shift) & 0xFF);
    };
    // An image that carries no masks is read as 0xRRGGBB.
    const unsigned long red = image->red_mask ? image->red_mask : 0xFF0000,
                        green = image->green_mask ? image->green_mask : 0xFF00,
                        blue = image->blue_mask ? image->blue_mask : 0xFF;
    picture.Width = a.width;
    picture.Height = a.height;
    picture.Rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
    std::uint8_t* p = picture.Rgb.data();
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            *p++ = channel(v, red);
            *p++ = channel(v, green);
            *p++ = channel(v, blue);
        }
    XDestroyImage(image);
    return true;
}

// One palette index for each screen cell, row by row, with -1 for a colour outside the palette, so
// a blended pixel never equals an expected one. An empty result means that the window could not be
// captured.
std::vector<int> Capture(const std::string& window) {
    std::vector<int> screen;
    Picture picture;
    if (!CaptureWindow(window, picture)) return screen;
    screen.resize(ScreenWidth * ScreenHeight);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const auto [px, py] = CellCentre(picture.Width, picture.Height, x, y);
            const std::uint8_t* c =
                &picture.Rgb[(static_cast<std::size_t>(py) * picture.Width + px) * 3];
            const std::uint32_t rgb = std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
            int index = -1;
            for (int i = 0; i < 16; ++i)
                if (EgaPalette[i] == rgb) index = i;
            screen[y * ScreenWidth + x] = index;
        }
    return screen;
}

// Runs the whole script from a fresh state and returns the page left visible. The program and the
// scripted host live in globals of this process, so the page is copied before the second reset,
// which leaves nothing for the next run.
std::vector<int> ScriptedFrame(const std::vector<ScriptStep>& script) {
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    RunScript(script);
    const Page& page = Graphics.Pages[Graphics.VisualPage];
    std::vector<int> frame(page.begin(), page.end());
    ResetProgramAndHost();
    return frame;
}

// Writes a page as a PPM image under the working folder, with cells of no palette colour in
// magenta. Other characters than letters and digits become dashes: "F3 with x^2/9 - z-window" is
// saved as "F3-with-x-2-9---z-window.ppm". Names that become equal overwrite each other.
void Dump(const std::vector<int>& page, std::string name) {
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

// The program inherits the environment as it is here, so a derived fixture must change its
// variables before calling this.
void EndToEnd::SetUp() {
    StartProgram();
}

void EndToEnd::TearDown() {
    EndChild(Program);
    ResetProgramAndHost();
}

// Starts the program without waiting for its window, so a test can act on it during start-up.
// Script begins empty, to match a program that has had no input.
void EndToEnd::SpawnProgram(const std::vector<std::string>& args) {
    ResetProgramAndHost();
    Script.clear();
    std::vector<std::string> argv{PLOT3D_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string state = StateHome;
    // Without a StateHome each start gets a new folder (state-1, state-2 and so on through the
    // whole run), so no formula history passes from one start to the next. A test that sets
    // StateHome keeps the same folder across starts.
    if (state.empty()) {
        static int starts = 0;
        state = RunFolder + "/state-" + std::to_string(++starts);
        mkdir(state.c_str(), 0700);
    }
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    Program = Spawn(argv, SIGKILL, false);
    ASSERT_GT(Program, 0);
}

void EndToEnd::StartProgram(const std::vector<std::string>& args) {
    SpawnProgram(args);
    ASSERT_TRUE(Refind()) << "the window did not appear";
    // The pointer out of the way: no zone, no menu bar.
    Script.push_back(MouseAt(2, 150));
}

// Finds the window again as well as the first time: ExpectShows calls it when a capture fails,
// since the id in Window may then be out of date.
bool EndToEnd::Refind() {
    Window = FindWindow(Program);
    if (Window.empty()) return false;
    // Tries for about a second. Running out of tries is not reported here; it shows later as keys
    // that have no effect.
    for (int i = 0; i < 50; ++i) {
        if (FocusWindow(Window)) break;
        std::this_thread::sleep_for(20ms);
    }
    int w = 0, h = 0;
    if (!WindowSize(Window, w, h)) return false;
    // The pointer inside the window (without a window manager the keyboard follows it), on no
    // zone and below the menu bar: where the script's first step puts it.
    const auto [x, y] = CellCentre(w, h, 2, 150);
    Trapped([&] { return XWarpPointer(X, None, WindowId(Window), 0, 0, 0, 0, x, y) != 0; });
    return true;
}

// Sends each key to the window and its action, if it has one, to the script, then compares the two
// before the next key. A step without an action therefore checks that the key changes nothing in
// the picture.
void EndToEnd::Keys(std::initializer_list<KeyStep> keys) {
    for (const KeyStep& k : keys) {
        Shell("xdotool key " + k.Key);
        if (!k.Action.empty()) {
            const auto steps = ParseAction(k.Action);
            ASSERT_TRUE(steps) << k.Action;
            Add(Script, *steps);
        }
        ExpectShowsScript("after " + k.Key);
        if (HasFailure()) return; // the keys after it would only fail too, each after a wait
    }
}

// Types and records without comparing, so the check is left to the next expectation. The text goes
// to the shell in single quotes and must not contain one.
void EndToEnd::TypeText(const std::string& text) {
    Shell("xdotool type --delay 40 '" + text + "'");
    Add(Script, Type(text));
}

void EndToEnd::MoveTo(int x, int y) {
    // Read at every move, because the same screen cell lies elsewhere after a resize.
    int w = 0, h = 0;
    WindowSize(Window, w, h);
    const auto [wx, wy] = CellCentre(w, h, x, y);
    Trapped([&] { return XWarpPointer(X, None, WindowId(Window), 0, 0, 0, 0, wx, wy) != 0; });
    // The scripted host hands out one step a poll; the second, unchanged state gives a
    // window that reads the pointer before it looks at the keys the time to see the move,
    // as the real program has between a move and the next key.
    Script.push_back(MouseAt(x, y));
    Script.push_back(MouseAt(x, y));
}

void EndToEnd::Click(int x, int y) {
    MoveTo(x, y);
    Shell("xdotool click 1");
    // The press and the release are separate steps, as the program sees them from xdotool's click.
    Script.push_back(MouseAt(x, y, 1));
    Script.push_back(MouseAt(x, y, 0));
}

// Polls until the window equals `expected`, since the program draws in its own time. On a timeout
// both pages are dumped for comparison and the failure is recorded without ending the test.
void EndToEnd::ExpectShows(const std::vector<int>& expected, const std::string& what,
                           std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::vector<int> shot;
    for (;;) {
        shot = Capture(Window);
        if (shot == expected) return;
        if (Clock::now() >= deadline) break;
        if (shot.empty()) Refind(); // the window may have been re-created
        std::this_thread::sleep_for(50ms);
    }
    if (shot.empty()) {
        ADD_FAILURE() << what << ": could not capture the window";
        return;
    }
    int differ = 0;
    for (std::size_t i = 0; i < expected.size() && i < shot.size(); ++i)
        differ += shot[i] != expected[i];
    Dump(shot, what + "-window");
    Dump(expected, what + "-expected");
    ADD_FAILURE() << what << ": the window differs from the scripted frame in " << differ
                  << " pixels";
}

// Sends the message a window manager sends when its close button is pressed. It is only a request:
// the program ends by itself, and the caller waits for that with WaitExit.
void EndToEnd::CloseWindow() {
    const ::Window w = WindowId(Window);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    Trapped([&] { return XSendEvent(X, w, False, NoEventMask, &e) != 0; });
}
} // namespace e2e

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest owns the environment and deletes it; its SetUp runs before the first test and its
    // TearDown after the last.
    testing::AddGlobalTestEnvironment(new e2e::XServer);
    return RUN_ALL_TESTS();
}
