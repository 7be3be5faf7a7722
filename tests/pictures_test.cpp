// The pictures of the documentation held to their recipes: every PNG in docs/ has a recipe
// beside it, and shows, pixel for pixel, what that recipe renders today.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/scripted/replay.h"
#include "host/scripted/scripted.h"
#include "picture/picture.h"
#include "recipe/format.h"
#include "recipe/png_recipe.h"
#include "shell/graphics.h"
#include "tests/read_png.h"
#include "tests/source_files.h"
#include "texts/texts.h"

namespace {
namespace fs = std::filesystem;

const fs::path Docs = SourceDir / "docs";

// Every PNG under docs/.
std::vector<fs::path> Pictures() {
    return FilesEndingIn(Docs, ".png", true);
}

std::string Named(const fs::path& path) {
    return fs::relative(path, SourceDir).string();
}

// The screenshots of the real window are taken by hand; the rest the renderer writes.
bool IsScreenshot(const fs::path& path) {
    // Only the immediate parent folder counts: docs/screenshots/a.png is a screenshot,
    // docs/screenshots/old/a.png is not.
    return path.parent_path().filename() == "screenshots";
}

class DocPicture : public testing::TestWithParam<fs::path> {
  protected:
    // Cleanup sits here because the test body can leave early, through a failed ASSERT or the
    // return for screenshots. A replay can leave a recipe's English texts selected, so Russian is
    // put back before the reset, and the next test starts from it.
    void TearDown() override {
        SelectTexts(TextLanguage::Russian);
        ResetProgramAndHost();
    }
};

// One test for each picture, named by its folder and name (pictures_turned).
std::string TestName(const testing::TestParamInfo<fs::path>& info) {
    return TestNameOf(info.param.parent_path().filename().string() + "_" +
                      info.param.stem().string());
}

TEST(DocPictures, ThereArePicturesToHold) {
    // With no PNG found, the parameterised suite below would have no tests and nothing would fail;
    // this floor catches that.
    EXPECT_GE(Pictures().size(), 8u);
}

TEST_P(DocPicture, ShowsWhatItsRecipeRendersToday) {
    const fs::path& png = GetParam();
    fs::path txt = png;
    txt.replace_extension(".txt");
    const std::string text = Slurp(txt.string());
    ASSERT_FALSE(text.empty()) << Named(png) << " has no recipe beside it (" << Named(txt) << ")";
    Recipe recipe;
    std::string why;
    ASSERT_TRUE(ParseRecipe(text, recipe, why)) << Named(txt) << ": " << why;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    // EXPECT, not ASSERT: after a failed check the pixels are still compared, so the failure also
    // reports how many differ.
    EXPECT_TRUE(ReplayRecipe(recipe))
        << Named(txt) << " no longer replays to its check: the program's page changed";
    SelectTexts(TextLanguage::Russian);

    Picture committed;
    ASSERT_TRUE(ReadPng(png.string(), committed, why)) << Named(png) << ": " << why;
    // Rendered at the committed file's own size, so a picture may have whatever size PictureOfPage
    // accepts; beyond its bounds Rgb comes back empty and the size check below fails.
    const Picture today = PictureOfPage(VisualPageData(), committed.Width, committed.Height);
    ASSERT_EQ(today.Rgb.size(), committed.Rgb.size()) << Named(png);
    std::size_t differ = 0;
    // Steps by whole RGB pixels: one with all three bytes changed adds 1, not 3.
    for (std::size_t i = 0; i < today.Rgb.size(); i += 3)
        differ += today.Rgb[i] != committed.Rgb[i] || today.Rgb[i + 1] != committed.Rgb[i + 1] ||
                  today.Rgb[i + 2] != committed.Rgb[i + 2];
    EXPECT_EQ(differ, 0u) << Named(png) << " is stale: " << differ << " pixels differ from what "
                          << Named(txt) << " renders today ("
                          << (IsScreenshot(png) ? "take the window's screenshot again"
                                                : "`make pictures` writes it anew")
                          << ")";
    if (IsScreenshot(png)) return;
    std::string carried;
    // The recipe inside the PNG must equal the .txt byte for byte, so even a changed line ending
    // fails here while the pixels still match.
    ASSERT_TRUE(PngRecipeText(Slurp(png.string()), carried, why)) << Named(png) << ": " << why;
    EXPECT_EQ(carried, text) << Named(png) << " carries another recipe than " << Named(txt);
}

// The folder is listed when the test program starts, so a new PNG gets its test without an edit
// here.
INSTANTIATE_TEST_SUITE_P(Docs, DocPicture, testing::ValuesIn(Pictures()), TestName);
} // namespace
