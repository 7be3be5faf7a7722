// The renderer's recipe options, run in-process: --recipe writes what --replay reads, the PNG
// it writes carries the recipe, and --replay's exit codes tell a match, a divergence and an
// input that holds no recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#if PLOT3D_GIF
#include <gif_lib.h>
#endif

#include "picture/letterbox.h"
#include "picture/picture.h"
#include "recipe/format.h"
#include "recipe/page_check.h"
#include "recipe/png_chunks.h"
#include "recipe/png_recipe.h"
#include "tests/files.h"
#include "tools/render_command.h"

namespace {

struct Outcome {
    int Code;
    std::string Errors;
    std::string Output; // what went to the standard output
};

Outcome Render(std::vector<std::string> args) {
    args.insert(args.begin(), "plot3d-render");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = RenderCommand(static_cast<int>(argv.size()), argv.data());
    std::string output = testing::internal::GetCapturedStdout();
    return {code, testing::internal::GetCapturedStderr(), std::move(output)};
}

class RenderRecipe : public testing::Test {
  protected:
    TempFolder Folder{"recipe"};
    const std::string& Dir = Folder.Path;
    void SetUp() override { ASSERT_FALSE(Dir.empty()); }
    std::string At(const char* name) const { return Folder.At(name); }
};

TEST_F(RenderRecipe, RecipeReplaysToAPictureThatCarriesIt) {
    ASSERT_EQ(Render({"--recipe", At("r.txt"), "sin x * cos z", "PgDn*3", "ScrollLock", "Right",
                      "F2", "Down", "Space", "text:0.3", "Enter", "Esc"})
                  .Code,
              0);
    const std::string text = Slurp(At("r.txt"));
    // The 34 characters are the version line (9), the formula line (14), PgDn*3 with its newline
    // (7) and the first four of ScrollLock.
    EXPECT_EQ(text.substr(0, 34), "plot3d 1\nsin x * cos z\nPgDn*3\nScro");
    const Outcome replay = Render({"--replay", At("r.txt"), At("out.png")});
    EXPECT_EQ(replay.Code, 0) << replay.Errors;
    // The picture carries the same recipe, and replays from it.
    std::string carried, why;
    ASSERT_TRUE(PngRecipeText(Slurp(At("out.png")), carried, why)) << why;
    EXPECT_EQ(carried, text);
    // --replay takes a picture as well as a text file, and exit code 0 means that the page drawn
    // again matched the check carried inside.
    EXPECT_EQ(Render({"--replay", At("out.png"), At("again.png")}).Code, 0);
}

TEST_F(RenderRecipe, ReplayTellsADivergenceAndStillWrites) {
    ASSERT_EQ(Render({"--recipe", At("r.txt"), "x*z", "Up"}).Code, 0);
    std::string text = Slurp(At("r.txt"));
    // The 12 skips "check crc32 " with its space, which leaves check at the first of the eight
    // digits.
    const std::size_t check = text.find("check crc32 ") + 12;
    // Zeros replace the digits unless they are zeros already, so the new check differs from the
    // true one whatever the page gives.
    text.replace(check, 8, text.substr(check, 8) == "00000000" ? "00000001" : "00000000");
    Spit(At("bad.txt"), text);
    const Outcome run = Render({"--replay", At("bad.txt"), At("out.png")});
    EXPECT_EQ(run.Code, 3);
    EXPECT_EQ(run.Errors, "plot3d-render: diverged\n");
    // A divergence is reported by exit code 3, but the picture is written all the same, so the
    // user can look at what differs.
    EXPECT_TRUE(LooksLikePng(Slurp(At("out.png"))));
}

TEST_F(RenderRecipe, ReplayRefusesAnInputWithoutARecipe) {
    ASSERT_EQ(WritePng(At("plain.png"), PictureOfPage(Page{}, 64)), 0);
    Spit(At("bad.txt"), "plot3d 7\nx\ncheck crc32 00000000\n");
    const struct {
        std::string In, Reason;
    } cases[] = {
        {At("plain.png"), " holds no recipe"},
        {At("bad.txt"), ": recipe version 7: this program reads version 1"},
        {"/dev/null", " holds no recipe"},
        {At("t.gif"), " holds no recipe"},
    };
    Spit(At("t.gif"), "GIF89a" + std::string(70000, '\0'));
    for (const auto& c : cases) {
        const Outcome run = Render({"--replay", c.In, At("out.png")});
        EXPECT_EQ(run.Code, 2) << c.In;
        // One line, naming the input and the reason.
        EXPECT_EQ(run.Errors.rfind("plot3d-render: " + c.In + c.Reason, 0), 0u) << run.Errors;
        EXPECT_EQ(run.Errors.find('\n'), run.Errors.size() - 1);
    }
    EXPECT_EQ(Render({"--replay", At("none.txt"), At("out.png")}).Code, 1);
    EXPECT_EQ(Render({"--replay", At("bad.txt")}).Code, 2);
    EXPECT_EQ(Render({"--recipe", At("r.txt"), "sin(x)"}).Code, 4);         // refused
    EXPECT_EQ(Render({"--recipe", At("r.txt"), "x", "Esc", "Up"}).Code, 5); // left over
}

// The command line as a user tries it: every mode takes the same action lines and `-` for the
// standard output, sizes combine with --replay, and the usage lists every form.
TEST_F(RenderRecipe, TheCommandLineAsAUserTriesIt) {
    ASSERT_EQ(Render({"--recipe", At("r.txt"), "sin x", "PgDn*3"}).Code, 0);
    Spit(At("t.gif"), "GIF89a" + std::string(70000, '\0'));
    const std::string forms[] = {"--replay", "--recipe", "--gif", "--raw", "--1:1",
                                 "--width",  "--size",   "*N",    "key:",  "- (the standard"};
    const struct {
        std::vector<std::string> Args;
        int Code;
        std::string Said; // the start of standard error, or of the standard output when 0
    } cases[] = {
        {{At("out.png"), "x", "PgDn*3"}, 0, ""},
        {{"--raw", At("out.raw"), "x", "key:4e,00", "Plus*2"}, 0, ""},
        {{"-", "x"}, 0, "\x89PNG"},
        {{"--raw", "-", "x"}, 0, std::string(1, '\0')},
        {{"--recipe", "-", "x", "PgDn*2"}, 0, "plot3d 1\nx\nPgDn*2\n"},
        {{"--replay", At("r.txt"), "-"}, 0, "\x89PNG"},
        {{"--help"}, 0, "usage: plot3d-render"},
        {{}, 2, "plot3d-render: an output file and a formula are needed\nusage:"},
        {{"--1:1", "--width", "100", At("out.png"), "x"}, 2, "plot3d-render: two sizes given"},
        {{"--raw", "--1:1", At("out.png"), "x"}, 2, "plot3d-render: two sizes given"},
        {{At("out.png"), "x", "PgDn*0"}, 2, "plot3d-render: unknown action PgDn*0: a repeat"},
        {{"--replay", At("t.gif"), At("out.png")},
         2,
         "plot3d-render: " + At("t.gif") + " holds no recipe"},
        {{"--width", "320", "--replay", At("r.txt"), At("out.png")}, 0, ""},
        {{"--width", "320", "--recipe", At("r.txt"), "x"}, 2, "plot3d-render: a size is for a PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.empty() ? std::string("(none)") : c.Args[0]);
        const Outcome run = Render(c.Args);
        EXPECT_EQ(run.Code, c.Code) << run.Errors;
        const std::string& said = c.Code == 0 ? run.Output : run.Errors;
        EXPECT_EQ(said.rfind(c.Said, 0), 0u) << said.substr(0, 200);
    }
    EXPECT_FALSE(std::ifstream(Dir + "/-").good());
    EXPECT_FALSE(std::ifstream("-").good()); // `-` is never a file
    // The usage, asked for or not, names every form.
    for (const Outcome& run : {Render({"--help"}), Render({})})
        for (const std::string& form : forms)
            EXPECT_NE((run.Output + run.Errors).find(form), std::string::npos) << form;
    // A size given before --replay is the picture's.
    ASSERT_EQ(Render({"--width", "320", "--replay", At("r.txt"), At("out.png")}).Code, 0);
    const std::string png = Slurp(At("out.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(static_cast<unsigned char>(png[18]) * 256 + static_cast<unsigned char>(png[19]), 320);
    EXPECT_EQ(static_cast<unsigned char>(png[22]) * 256 + static_cast<unsigned char>(png[23]), 240);
}

// A recipe holds a view: a run that ends the program has none, and a recipe that ends it is
// replayed up to that action, which the replay names.
TEST_F(RenderRecipe, ARecipeNeverEndsTheProgram) {
    const Outcome ended = Render({"--recipe", At("r.txt"), "x", "PgDn", "Esc"});
    EXPECT_EQ(ended.Code, 5);
    EXPECT_EQ(ended.Errors.find('\n'), ended.Errors.size() - 1) << ended.Errors;
    EXPECT_FALSE(std::ifstream(At("r.txt")).good());
    ASSERT_EQ(Render({"--recipe", At("r.txt"), "x", "PgDn"}).Code, 0);
    const std::string text = Slurp(At("r.txt"));
    const std::string before = std::to_string(PageCheck(VisualPageData()));
    // The same recipe with Esc before its check, and with a click on Exit.
    for (const std::string& end :
         {std::string("Esc\n"), std::string("mouse:560,2,1\nmouse:560,2\n")}) {
        SCOPED_TRACE(end);
        std::string quits = text;
        quits.insert(quits.find("check crc32"), end);
        Spit(At("bad.txt"), quits);
        const Outcome run = Render({"--replay", At("bad.txt"), At("out.png")});
        EXPECT_EQ(run.Code, 5);
        EXPECT_EQ(run.Errors, "plot3d-render: stopped before action 2, which ends the program\n");
        EXPECT_EQ(std::to_string(PageCheck(VisualPageData())), before);
        EXPECT_TRUE(LooksLikePng(Slurp(At("out.png"))));
    }
}
#if PLOT3D_GIF
// A turntable: the first frame and every turn after it, at the 4:3 shape, the last frame the
// page the run ends on.
TEST_F(RenderRecipe, GifHoldsEveryFrameOfTheRun) {
    ASSERT_EQ(Render({"--gif", At("t.gif"), "sin x * cos z", "PgDn*5"}).Code, 0);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(At("t.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 480);
    ASSERT_EQ(gif->ImageCount, 6);
    const Page& page = Graphics.Pages[static_cast<std::size_t>(Graphics.VisualPage)];
    const std::vector<GifByteType> last(gif->SavedImages[5].RasterBits,
                                        gif->SavedImages[5].RasterBits + 640 * 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += last[y * 640 + x] !=
                     page[static_cast<std::size_t>(PagePixelUnder(y, 480, 200) * 640 +
                                                   PagePixelUnder(x, 640, 640))];
    EXPECT_EQ(wrong, 0);
    DGifCloseFile(gif, &error);
    // A recipe's replay as a GIF: the same last frame.
    ASSERT_EQ(Render({"--recipe", At("r.txt"), "sin x * cos z", "PgDn*5"}).Code, 0);
    ASSERT_EQ(Render({"--replay", At("r.txt"), At("t.gif"), "--gif"}).Code, 0);
    gif = DGifOpenFileName(At("t.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 6);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), gif->SavedImages[5].RasterBits));
    DGifCloseFile(gif, &error);
}
#endif
// The web page's chunk: spliced into a PNG libpng wrote, libpng reads the recipe back; and the
// chunk walker without libpng reads what libpng wrote, and refuses a damaged chunk.
TEST(PngChunks, TheSplicedChunkIsTheOneLibpngWritesAndReads) {
    Recipe r;
    r.Formula = "sin x * cos z";
    r.Steps = {KeyStep({Scan::PgDn, 0}, 3)};
    const std::string text = WriteRecipe(r);
    std::vector<std::uint8_t> plain, carrying;
    ASSERT_TRUE(EncodePng(PictureOfPage(Page{}, 64), plain));
    ASSERT_TRUE(EncodePng(PictureOfPage(Page{}, 64), carrying, RecipePngTexts(r)));
    const std::string plainBytes(plain.begin(), plain.end());
    const std::string spliced = WithChunkBeforeImage(plainBytes, RecipeChunk(text));
    ASSERT_FALSE(spliced.empty());
    std::string back, why;
    ASSERT_TRUE(PngRecipeText(spliced, back, why)) << why;
    EXPECT_EQ(back, text);
    for (const std::string& png : {spliced, std::string(carrying.begin(), carrying.end())}) {
        back.clear();
        ASSERT_TRUE(RecipeOfPngChunks(png, back, why)) << why;
        EXPECT_EQ(back, text);
    }
    EXPECT_FALSE(RecipeOfPngChunks(plainBytes, back, why));
    EXPECT_EQ(why, "a PNG without a plot3d recipe");
    std::string damaged = spliced;
    damaged[spliced.find("check crc32")] ^= 1; // a byte of the recipe's text
    EXPECT_FALSE(RecipeOfPngChunks(damaged, back, why));
    EXPECT_EQ(why, "a PNG whose text chunk is damaged");
    for (const std::size_t cut : {std::size_t{8}, std::size_t{20}, spliced.find("check crc32")})
        EXPECT_FALSE(RecipeOfPngChunks(spliced.substr(0, cut), back, why)) << cut;
    EXPECT_TRUE(WithChunkBeforeImage(plainBytes.substr(0, 40), "x").empty());
}
} // namespace
