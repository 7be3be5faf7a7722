// The page as a picture: the scaling rule, the 4:3 shape, the PNG, and the whole-file writer.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "picture/letterbox.h"
#include "picture/picture.h"
#include "tests/read_png.h"

namespace {
struct Rect {
    int X0, Y0, X1, Y1; // inclusive
};

// The rectangle of picture pixels showing the colour `colour`, or an empty rectangle.
Rect Extent(const Picture& p, std::uint32_t colour, int& count) {
    Rect r{p.Width, p.Height, -1, -1};
    count = 0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            const std::uint8_t* c = &p.Rgb[(static_cast<std::size_t>(y) * p.Width + x) * 3];
            if ((std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]) != colour) continue;
            ++count;
            r = {std::min(r.X0, x), std::min(r.Y0, y), std::max(r.X1, x), std::max(r.Y1, y)};
        }
    return r;
}

// One page pixel at (x, y) covers the picture pixels whose centres fall on it: 1280 x 960
// gives each page column 2 picture columns and each page row 4 or 5 picture rows (4.8 on
// average).
TEST(PictureTest, EachPagePixelCoversThePixelsWhoseCentresFallOnIt) {
    struct Case {
        int Width, Height, X, Y;
        Rect Covered; // X1 < X0: no picture pixel shows it
    } cases[] = {
        {1280, 960, 0, 0, {0, 0, 1, 4}},     // row centres 0.10 ... 0.94
        {1280, 960, 1, 1, {2, 5, 3, 9}},     // 1.15 ... 1.98
        {1280, 960, 5, 2, {10, 10, 11, 13}}, // 2.19 ... 2.81; row 14's centre is 3.02
        {1280, 960, 639, 199, {1278, 955, 1279, 959}},
        {640, 200, 17, 33, {17, 33, 17, 33}},       // 1:1
        {256, 256, 638, 199, {255, 255, 255, 255}}, // a square: 2.5 columns, 0.78 rows each
        {256, 256, 3, 0, {1, 0, 1, 0}},             // column 1's centre is 3.75
        {256, 256, 2, 0, {256, 256, -1, -1}},       // no centre falls on column 2
    };
    for (const Case& c : cases) {
        Page page{};
        page[static_cast<std::size_t>(c.Y) * ScreenWidth + c.X] = 12;
        const Picture p = PictureOfPage(page, c.Width, c.Height);
        ASSERT_EQ(p.Width, c.Width);
        ASSERT_EQ(p.Height, c.Height);
        ASSERT_EQ(p.Rgb.size(), static_cast<std::size_t>(c.Width) * c.Height * 3);
        int count = 0;
        const Rect r = Extent(p, 0xFF5555, count);
        SCOPED_TRACE(testing::Message()
                     << c.Width << "x" << c.Height << " at " << c.X << "," << c.Y);
        EXPECT_EQ(r.X0, c.Covered.X0);
        EXPECT_EQ(r.Y0, c.Covered.Y0);
        EXPECT_EQ(r.X1, c.Covered.X1);
        EXPECT_EQ(r.Y1, c.Covered.Y1);
        const int area = r.X1 < r.X0 ? 0 : (r.X1 - r.X0 + 1) * (r.Y1 - r.Y0 + 1);
        EXPECT_EQ(count, area);
        Extent(p, 0x000000, count);
        EXPECT_EQ(count, c.Width * c.Height - area);
    }
}

// A picture of the 4:3 shape is the window of that size, pixel for pixel: one scaling rule.
TEST(PictureTest, FourByThreePictureIsTheWindowOfItsSize) {
    Page page;
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    for (const int width : {1280, 1000, 1600, 333, 4, 641}) {
        const Picture p = PictureOfPage(page, width);
        std::vector<std::uint32_t> window(static_cast<std::size_t>(p.Width) * p.Height);
        ScalePage(page.data(), EgaPalette.data(), 0, window.data(), p.Width, p.Height, p.Width);
        int wrong = 0;
        for (std::size_t i = 0; i < window.size(); ++i) {
            const std::uint8_t* c = &p.Rgb[i * 3];
            wrong += (std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2]) != window[i];
        }
        EXPECT_EQ(wrong, 0) << width << " x " << p.Height;
    }
}

TEST(PictureTest, DefaultIsFourToThreeAt1280AndColoursAreThePalette) {
    Page page{};
    for (int i = 0; i < 16; ++i) page[i] = static_cast<std::uint8_t>(i);
    const Picture p = PictureOfPage(page);
    EXPECT_EQ(p.Width, 1280);
    EXPECT_EQ(p.Height, 960);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* c = &p.Rgb[static_cast<std::size_t>(i) * 2 * 3];
        EXPECT_EQ(c[0], EgaPalette[i] >> 16 & 255) << i; // red first
        EXPECT_EQ(c[1], EgaPalette[i] >> 8 & 255) << i;
        EXPECT_EQ(c[2], EgaPalette[i] & 255) << i;
    }
    EXPECT_EQ(PictureOfPage(page, 4).Height, 3);
    // Beyond the bounds, and at widths whose height overflowed an int: no picture.
    for (const auto& [w, h] : {std::pair{16385, 1}, {1, 16385}, {16384, 4097}, {-1, 5}})
        EXPECT_TRUE(PictureOfPage(page, w, h).Rgb.empty()) << w << "x" << h;
    EXPECT_TRUE(PictureOfPage(page, 1'000'000'000).Rgb.empty());
    EXPECT_EQ(PictureOfPage(page, 16384, 4096).Rgb.size(), std::size_t{16384} * 4096 * 3);
}

TEST(PictureTest, PngDecodesToTheSamePixels) {
    Page page{};
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 % 16);
    const Picture p = PictureOfPage(page, 333);
    char dir[] = "/tmp/plot3d-picture-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/p.png";
    ASSERT_EQ(WritePng(path, p), 0);

    Picture read;
    std::string error;
    ASSERT_TRUE(ReadPng(path, read, error)) << error;
    EXPECT_EQ(read.Width, 333);
    EXPECT_EQ(read.Height, 249);
    EXPECT_TRUE(read.Rgb == p.Rgb);
    std::remove(path.c_str());

    // A folder that is not there, and a picture whose pixels do not match its size.
    EXPECT_EQ(WritePng(std::string(dir) + "/none/p.png", p), ENOENT);
    Picture torn = p;
    torn.Rgb.pop_back();
    EXPECT_EQ(WritePng(path, torn), EINVAL);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    rmdir(dir);
}

// Writing over what is at a path: nothing the writer did not create is ever removed.
class OutputFileTest : public testing::Test {
  protected:
    std::string Dir;
    std::vector<std::uint8_t> Png;
    Picture Small;
    void SetUp() override {
        char tmpl[] = "/tmp/plot3d-output-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        Page page{};
        page[700] = 14;
        Small = PictureOfPage(page, 64);
        ASSERT_TRUE(EncodePng(Small, Png));
    }
    void TearDown() override { std::system(("rm -rf " + Dir).c_str()); }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string PngText() const { return {Png.begin(), Png.end()}; }
    // The names in the folder, to see that no temporary file is left behind.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs `write` with files limited to a few bytes, so that every write of a picture fails.
    template <class F> int WithTinyFiles(F write) {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tiny = saved;
        tiny.rlim_cur = 16;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
        const int error = write();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        return error;
    }
};

TEST_F(OutputFileTest, RegularFileIsReplacedWholeOrNotAtAll) {
    const std::string path = Dir + "/out.png";
    std::ofstream(path) << "old";
    chmod(path.c_str(), 0640);
    // A write that fails leaves the old file as it was, and no temporary file.
    EXPECT_EQ(WithTinyFiles([&] { return WritePng(path, Small); }), EFBIG);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.png"});
    // One that succeeds replaces it, with its mode.
    ASSERT_EQ(WritePng(path, Small), 0);
    EXPECT_EQ(Read(path), PngText());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"out.png"});
    // Through a link: the file it names is replaced, the link stays.
    ASSERT_EQ(symlink("out.png", (Dir + "/link.png").c_str()), 0);
    std::ofstream(path) << "old";
    ASSERT_EQ(WritePng(Dir + "/link.png", Small), 0);
    ASSERT_EQ(lstat((Dir + "/link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read(path), PngText());
    // A new file that cannot be completed is removed again.
    EXPECT_EQ(WithTinyFiles([&] { return WritePng(Dir + "/new.png", Small); }), EFBIG);
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.png", "out.png"}));
    EXPECT_EQ(WritePng(Dir, Small), EISDIR);
}

TEST_F(OutputFileTest, KeepWritesOnlyANewName) {
    const std::string path = Dir + "/saved.png";
    std::ofstream(path) << "old";
    EXPECT_EQ(WritePng(path, Small, OnExisting::Keep), EEXIST);
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(WithTinyFiles([&] { return WritePng(Dir + "/b.png", Small, OnExisting::Keep); }),
              EFBIG);
    EXPECT_EQ(Names(), std::vector<std::string>{"saved.png"});
    ASSERT_EQ(WritePng(Dir + "/b.png", Small, OnExisting::Keep), 0);
    EXPECT_EQ(Read(Dir + "/b.png"), PngText());
}

TEST_F(OutputFileTest, FifoIsWrittenStraightAndStays) {
    const std::string path = Dir + "/fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = Read(path); });
    const int error = WritePng(path, Small);
    reader.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(got, PngText());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(), std::vector<std::string>{"fifo"});
}

// A device is written as it stands; one that refuses the bytes is still there afterwards.
TEST_F(OutputFileTest, DeviceIsWrittenStraightAndNeverRemoved) {
    struct stat st;
    if (geteuid() == 0) {
        struct Case {
            const char* Name;
            unsigned Minor; // of the memory devices: 3 null, 7 full
            int Error;
        } cases[] = {{"null", 3, 0}, {"full", 7, ENOSPC}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            const std::string path = Dir + "/" + c.Name;
            ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, c.Minor)), 0);
            EXPECT_EQ(WritePng(path, Small), c.Error);
            EXPECT_EQ(WriteOutputFile(path, Png), c.Error);
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode));
        }
        // Only once its copy is known to survive: the machine's own full device.
        ASSERT_FALSE(HasFailure());
    }
    if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(WritePng("/dev/full", Small), ENOSPC);
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}
} // namespace
