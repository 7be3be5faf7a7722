// The pieces the window hosts share: the picture scaled into a window's pixels, and the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "host/regular_file.h"
#include "host/title.h"
#include "picture/letterbox.h"
#include "picture/save_picture.h"
#include "tests/harness.h"

namespace {
// The screen pixel whose span holds the centre of output pixel i, when `out` output pixels
// show `in` screen pixels: screen pixel k spans [k * out / in, (k + 1) * out / in), compared
// exactly (all doubled and multiplied by `in`).
int Covering(int i, int out, int in) {
    int k = 0;
    while (2 * (k + 1) * out <= (2 * i + 1) * in) ++k;
    return k;
}

// The rule itself: the largest centred 4:3 rectangle (whole pixels, its height three quarters
// of the width where that fits), each output pixel the screen pixel under its centre, black
// around it.
std::vector<std::uint32_t> Expected(const Page& page, const std::uint32_t* palette,
                                    std::uint32_t black, int w, int h) {
    int rw = w, rh = w * 3 / 4;
    if (rh > h) {
        rh = h;
        rw = h * 4 / 3;
    }
    rw = std::max(rw, 1);
    rh = std::max(rh, 1);
    const int rx = (w - rw) / 2, ry = (h - rh) / 2;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, black);
    std::vector<int> columns(rw);
    for (int x = 0; x < rw; ++x) columns[x] = Covering(x, rw, ScreenWidth);
    for (int y = 0; y < rh; ++y) {
        const int sy = Covering(y, rh, ScreenHeight);
        for (int x = 0; x < rw; ++x)
            out[(ry + y) * w + rx + x] = palette[page[sy * ScreenWidth + columns[x]] & 15];
    }
    return out;
}

TEST(Letterbox, ScaledPageMatchesThePixelRuleAtEveryShape) {
    Page page;
    std::mt19937 random(7);
    for (auto& p : page) p = static_cast<std::uint8_t>(random()); // high bits must be ignored
    std::uint32_t palette[16];
    for (int c = 0; c < 16; ++c) palette[c] = 0x01000000u * (c + 1) + EgaPalette[c];
    const std::uint32_t black = 0xDEADBEEF;
    const std::uint32_t untouched = 0x12345678;
    const struct {
        int W, H;
    } shapes[] = {{1280, 960}, {1600, 1200}, {1000, 700}, {1001, 1333}, {333, 1000}, {2000, 600},
                  {640, 200},  {641, 481},   {7, 5},      {1, 1},       {3, 900},    {1920, 1080}};
    for (const auto& s : shapes) {
        const int pitch = s.W + 3; // the pixels beyond a row are the window's, not ours
        std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * s.H, untouched);
        ScalePage(page.data(), palette, black, out.data(), s.W, s.H, pitch);
        const auto expected = Expected(page, palette, black, s.W, s.H);
        int wrong = 0;
        for (int y = 0; y < s.H; ++y) {
            for (int x = 0; x < s.W; ++x) wrong += out[y * pitch + x] != expected[y * s.W + x];
            for (int x = s.W; x < pitch; ++x) wrong += out[y * pitch + x] != untouched;
        }
        EXPECT_EQ(wrong, 0) << s.W << " x " << s.H;
    }
}

TEST(Letterbox, RectangleIsTheLargestCentredFourByThree) {
    const struct {
        int W, H;
        Letterbox R;
    } cases[] = {{1280, 960, {0, 0, 1280, 960}},
                 {1000, 700, {33, 0, 933, 700}},
                 {1280, 1024, {0, 32, 1280, 960}},
                 {0, 0, {0, 0, 1, 1}}};
    for (const auto& c : cases) {
        const Letterbox r = LetterboxFor(c.W, c.H);
        EXPECT_EQ((std::array{r.X, r.Y, r.W, r.H}), (std::array{c.R.X, c.R.Y, c.R.W, c.R.H}))
            << c.W << " x " << c.H;
    }
}

// The titles the window would show while the program runs, one a poll.
std::vector<std::string> Titles;
void RecordTitle(PollKind) {
    if (Titles.empty() || Titles.back() != CurrentWindowTitle())
        Titles.push_back(CurrentWindowTitle());
}

class TitleTest : public ProgramTest {
  protected:
    std::vector<std::string> TitlesOf(const std::vector<ScriptStep>& script) {
        ResetProgramAndHost();
        Titles.clear();
        Scripted.Watch = RecordTitle;
        RunScript(script);
        return Titles;
    }
};

TEST_F(TitleTest, FollowsTheFormulaAsTypedAndScrollMode) {
    using Seen = std::vector<std::string>;
    const std::string dash = " \u2014 ";
    EXPECT_EQ(TitlesOf(Type("sin x * cos zz\b\r")),
              (Seen{"plot3d", "plot3d" + dash + "sin x * cos z"}));
    // A rejected text leaves the formula in force; Esc keeps it too.
    auto script = Type("X^2\r");
    Add(script, Key(Scan::F3));
    Add(script, Type("x y z\r\x1b"));
    EXPECT_EQ(TitlesOf(script), (Seen{"plot3d", "plot3d" + dash + "X^2"}));
    // Scroll mode from the key and from the menu item.
    script = Type("x\r");
    Add(script, ScrollLockPress());
    Add(script, ScrollLockPress());
    EXPECT_EQ(TitlesOf(script),
              (Seen{"plot3d", "plot3d" + dash + "x", "plot3d" + dash + "x" + dash + "Scroll",
                    "plot3d" + dash + "x"}));
    script = Type("x\r");
    Add(script, {MouseAt(300, 3), MouseAt(300, 3, 1), MouseAt(300, 3), MouseAt(300, 3)});
    EXPECT_EQ(TitlesOf(script).back(), "plot3d" + dash + "x" + dash + "Scroll");
}

TEST(Title, ScrollModeWithoutAFormula) {
    EXPECT_EQ(WindowTitle(false, "x", true), "plot3d \u2014 Scroll");
}
// Where F12 puts the picture, and under which name.
class SavePictureTest : public testing::Test {
  protected:
    std::string Dir;
    std::string SavedHome, SavedXdg, SavedPath;
    bool HadHome = false, HadXdg = false;
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-save-XXXXXX";
        Dir = mkdtemp(tmpl);
        HadHome = std::getenv("HOME") != nullptr;
        HadXdg = std::getenv("XDG_PICTURES_DIR") != nullptr;
        if (HadHome) SavedHome = std::getenv("HOME");
        if (HadXdg) SavedXdg = std::getenv("XDG_PICTURES_DIR");
        SavedPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        ResetPicturesFolderLookup();
    }
    void TearDown() override {
        ResetPicturesFolderLookup();
        HadHome ? setenv("HOME", SavedHome.c_str(), 1) : unsetenv("HOME");
        HadXdg ? setenv("XDG_PICTURES_DIR", SavedXdg.c_str(), 1) : unsetenv("XDG_PICTURES_DIR");
        setenv("PATH", SavedPath.c_str(), 1);
        std::system(("rm -rf " + Dir).c_str());
    }
    // An xdg-user-dir of the test's own, found first on the path.
    void FakeTool(const std::string& script) {
        mkdir((Dir + "/bin").c_str(), 0755);
        const std::string tool = Dir + "/bin/xdg-user-dir";
        std::ofstream(tool) << "#!/bin/sh\n" << script << "\n";
        chmod(tool.c_str(), 0755);
        setenv("PATH", (Dir + "/bin:" + SavedPath).c_str(), 1);
    }
    std::string Here() {
        char here[4096];
        return getcwd(here, sizeof here) ? here : "";
    }
};

TEST_F(SavePictureTest, FolderIsXdgThenHomePicturesThenHere) {
    setenv("XDG_PICTURES_DIR", (Dir + "/mine").c_str(), 1);
    EXPECT_EQ(PicturesFolder(), Dir + "/mine"); // made when it is missing
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", Dir.c_str(), 1);      // no user-dirs file there: the tool names no folder
    EXPECT_EQ(PicturesFolder(), Here()); // in full
    mkdir((Dir + "/Pictures").c_str(), 0755);
    EXPECT_EQ(PicturesFolder(), Dir + "/Pictures");
}

// The name carries the time, and the next free suffix when it is taken: by a file, or by a link
// to nothing, which is never followed.
TEST_F(SavePictureTest, NameCarriesTheTimeAndTheNextFreeSuffix) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    const std::string base = Dir + "/pictures/plot3d-20260102-030405";
    EXPECT_EQ(PictureFileStem(Dir + "/pictures", when), base);
    ASSERT_EQ(mkdir((Dir + "/pictures").c_str(), 0755), 0);
    setenv("XDG_PICTURES_DIR", (Dir + "/pictures").c_str(), 1);
    Page page{};
    EXPECT_EQ(SavePicture(page, when), "saved " + base + ".png");
    for (const char* n : {"-2", "-3", "-4"})
        ASSERT_EQ(symlink((Dir + "/gone" + n).c_str(), (base + n + ".png").c_str()), 0);
    std::ofstream(base + "-5.png") << "x";
    EXPECT_EQ(SavePicture(page, when), "saved " + base + "-6.png");
    EXPECT_FALSE(std::filesystem::exists(Dir + "/gone-2")) << "a link was followed";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir + "/pictures"))
        ++files;
    EXPECT_EQ(files, 6u) << "a temporary file was left";
}

TEST_F(SavePictureTest, SavesOrSaysWhyNot) {
    Page page{};
    page[0] = 15;
    setenv("XDG_PICTURES_DIR", Dir.c_str(), 1);
    const std::string said = SavePicture(page, 0);
    ASSERT_EQ(said.rfind("saved " + Dir + "/plot3d-", 0), 0u) << said;
    struct stat st;
    EXPECT_EQ(stat(said.substr(6).c_str(), &st), 0);
    // A folder that is missing is made, with the folders above it.
    setenv("XDG_PICTURES_DIR", (Dir + "/missing/too").c_str(), 1);
    EXPECT_EQ(SavePicture(page, 0).rfind("saved " + Dir + "/missing/too/plot3d-", 0), 0u);
    // One that cannot be made is passed over for the next in the order.
    std::ofstream(Dir + "/file") << "x";
    setenv("XDG_PICTURES_DIR", (Dir + "/file/sub").c_str(), 1);
    setenv("HOME", Dir.c_str(), 1);
    mkdir((Dir + "/Pictures").c_str(), 0755);
    FakeTool("exit 1");
    EXPECT_EQ(SavePicture(page, 0).rfind("saved " + Dir + "/Pictures/plot3d-", 0), 0u);
    ResetPicturesFolderLookup();
    // One that exists and cannot be written says so.
    setenv("XDG_PICTURES_DIR", "/proc", 1);
    EXPECT_EQ(SavePicture(page, 0).rfind("the picture could not be saved in /proc", 0), 0u);
    // The working folder is named in full.
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", (Dir + "/nowhere").c_str(), 1);
    FakeTool("exit 1");
    const std::string here = SavePicture(page, 0);
    EXPECT_EQ(here.rfind("saved " + Here() + "/plot3d-", 0), 0u) << here;
    std::remove(here.substr(6).c_str());
}

// The tool is asked once, and every press of a burst gets its own picture in the folder it
// named, even when the tool would answer differently (or not at all) later.
TEST_F(SavePictureTest, BurstSavesEachPictureInTheFolderLookedUpOnce) {
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", Dir.c_str(), 1);
    mkdir((Dir + "/Pictures").c_str(), 0755);
    mkdir((Dir + "/named").c_str(), 0755);
    FakeTool("echo x >> " + Dir + "/asked\n[ $(wc -l < " + Dir + "/asked) = 1 ] || exit 1\necho " +
             Dir + "/named");
    StartPicturesFolderLookup();
    Page page{};
    std::set<std::string> said;
    for (int press = 0; press < 20; ++press) {
        const std::string s = SavePicture(page, 0);
        ASSERT_EQ(s.rfind("saved " + Dir + "/named/plot3d-", 0), 0u) << press << ": " << s;
        said.insert(s);
    }
    EXPECT_EQ(said.size(), 20u);
    std::ifstream asked(Dir + "/asked");
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(asked), {}, '\n'), 1);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir + "/named"))
        ++files;
    EXPECT_EQ(files, 20u);
}

// A tool that does not end is not waited for: its answer so far is not taken, and it is ended.
TEST_F(SavePictureTest, ToolThatHangsIsNotWaitedFor) {
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", Dir.c_str(), 1);
    mkdir((Dir + "/Pictures").c_str(), 0755);
    mkdir((Dir + "/slow").c_str(), 0755);
    FakeTool("echo $$ > " + Dir + "/pid\necho " + Dir + "/slow\nexec sleep 60");
    EXPECT_EQ(PicturesFolder(), Dir + "/Pictures");
    int pid = 0;
    std::ifstream(Dir + "/pid") >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(kill(pid, 0), 0) << "the tool still runs";
    EXPECT_EQ(PicturesFolder(), Dir + "/Pictures"); // not asked again
}
} // namespace

// A handed file is read only when it is a regular file within the bound; a FIFO with no writer
// is refused at once, never waited on.
TEST(RegularFile, ReadsOnlyARegularFileWithinItsBound) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("plot3d-regular-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "recipe.txt").string(), fifo = (dir / "fifo").string();
    std::ofstream(file) << "plot3d 1\nx\n";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string Path;
        std::size_t Bound;
        bool Read;
        std::string Bytes;
    };
    const Case cases[] = {
        {file, 64, true, "plot3d 1\nx\n"},
        {file, 11, true, "plot3d 1\nx\n"},
        {file, 10, false, ""},
        {fifo, 64, false, ""},
        {dir.string(), 64, false, ""},
        {(dir / "missing").string(), 64, false, ""},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(ReadRegularFile(c.Path.c_str(), c.Bound, bytes), c.Read)
            << c.Path << " " << c.Bound;
        if (c.Read) { EXPECT_EQ(bytes, c.Bytes) << c.Path; }
    }
    std::filesystem::remove_all(dir);
}
