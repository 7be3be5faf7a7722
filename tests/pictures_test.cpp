// The pictures of the documentation held to their recipes: every PNG in docs/ has a recipe
// beside it, and shows, pixel for pixel, what that recipe renders today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/scripted/replay.h"
#include "host/scripted/scripted.h"
#include "picture/picture.h"
#include "recipe/format.h"
#include "recipe/png_recipe.h"
#include "shell/graphics.h"
#include "tests/read_png.h"
#include "texts/texts.h"

namespace {
namespace fs = std::filesystem;

const fs::path Docs = fs::path(PLOT3D_SOURCE_DIR) / "docs";

std::string Slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every PNG under docs/, by its path from the source tree's root.
std::vector<fs::path> Pictures() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(Docs))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string Named(const fs::path& path) {
    return fs::relative(path, PLOT3D_SOURCE_DIR).string();
}

// The screenshots of the real window are taken by hand; the rest the renderer writes.
bool IsScreenshot(const fs::path& path) {
    return path.parent_path().filename() == "screenshots";
}

class DocPicture : public testing::TestWithParam<fs::path> {
  protected:
    void TearDown() override {
        SelectTexts(TextLanguage::Russian);
        ResetProgramAndHost();
    }
};

// One test for each picture, named by its folder and name (pictures_turned).
std::string TestName(const testing::TestParamInfo<fs::path>& info) {
    std::string name =
        info.param.parent_path().filename().string() + "_" + info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

TEST(DocPictures, ThereArePicturesToHold) {
    EXPECT_GE(Pictures().size(), 8u);
}

TEST_P(DocPicture, ShowsWhatItsRecipeRendersToday) {
    const fs::path& png = GetParam();
    fs::path txt = png;
    txt.replace_extension(".txt");
    const std::string text = Slurp(txt);
    ASSERT_FALSE(text.empty()) << Named(png) << " has no recipe beside it (" << Named(txt) << ")";
    Recipe recipe;
    std::string why;
    ASSERT_TRUE(ParseRecipe(text, recipe, why)) << Named(txt) << ": " << why;
    ResetProgramAndHost();
    Scripted.RecordFlips = false;
    EXPECT_TRUE(ReplayRecipe(recipe))
        << Named(txt) << " no longer replays to its check: the program's page changed";
    SelectTexts(TextLanguage::Russian);

    Picture committed;
    ASSERT_TRUE(ReadPng(png.string(), committed, why)) << Named(png) << ": " << why;
    const Picture today = PictureOfPage(VisualPageData(), committed.Width, committed.Height);
    ASSERT_EQ(today.Rgb.size(), committed.Rgb.size()) << Named(png);
    std::size_t differ = 0;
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
    ASSERT_TRUE(PngRecipeText(Slurp(png), carried, why)) << Named(png) << ": " << why;
    EXPECT_EQ(carried, text) << Named(png) << " carries another recipe than " << Named(txt);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocPicture, testing::ValuesIn(Pictures()), TestName);
} // namespace
