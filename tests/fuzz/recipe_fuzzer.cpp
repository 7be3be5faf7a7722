// libFuzzer target over the recipe reader and the replay: any bytes as a recipe's text, as a
// link and as a PNG. What the reader takes must write back to the same steps, travel through a
// link and a PNG chunk unchanged, and its replay must run through the program with the promises
// the monkey test watches (tests/promises.h) kept.
//
// The work of one input is bounded: recipes of more than 300 actions are read but not
// replayed, and a replay ends (as if the window were closed) at the first poll from which the
// next frame would have more than 60,000 mesh points, or once 400,000 points have been drawn.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/scripted/replay.h"
#include "recipe/crc32.h"
#include "recipe/format.h"
#include "recipe/link.h"
#include "recipe/png_chunks.h"
#include "recipe/recorder.h"
#include "tests/promises.h"

namespace {
constexpr std::size_t MaxReplayed = 300;

// A reader's refusal is one line.
void OneLine(const std::string& why) {
    if (why.empty() || why.find('\n') != std::string::npos) std::abort();
}

// The smallest PNG the chunk walk reads up to its image: the signature, a header and an empty
// image chunk, each with its CRC.
std::string Chunk(std::string_view type, std::string_view data) {
    std::string c;
    for (int shift = 24; shift >= 0; shift -= 8)
        c += static_cast<char>((data.size() >> shift) & 0xFF);
    c.append(type).append(data);
    const std::uint32_t crc =
        Crc32(0, reinterpret_cast<const std::uint8_t*>(c.data()) + 4, c.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>((crc >> shift) & 0xFF);
    return c;
}
const std::string SmallPng = std::string("\x89PNG\r\n\x1a\n", 8) +
                             Chunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13)) +
                             Chunk("IDAT", "") + Chunk("IEND", "");

// The other readers of outside input on the same bytes: a link, and a PNG's chunks.
void ReadAsLinkAndPng(std::string_view bytes) {
    std::string text, why;
    if (RecipeTextOfLink(bytes, text, why)) {
        Recipe r;
        if (!ParseRecipe(text, r, why)) OneLine(why);
    } else {
        OneLine(why);
    }
    text.clear();
    why.clear();
    if (RecipeOfPngChunks(bytes, text, why)) {
        if (text.size() > bytes.size()) std::abort();
    } else {
        OneLine(why);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Recipe recipe;
    std::string why;
    ReadAsLinkAndPng(text);
    if (!ParseRecipe(text, recipe, why)) {
        OneLine(why);
        return 0;
    }
    Recipe again;
    const std::string written = WriteRecipe(recipe);
    if (!ParseRecipe(written, again, why) || again.Steps != recipe.Steps ||
        again.Formula != recipe.Formula || again.Check != recipe.Check)
        std::abort();
    // Through a link and a picture's chunk, the same text comes back.
    std::string back;
    if (!RecipeTextOfLink(RecipeFragment(written), back, why) || back != written) std::abort();
    back.clear();
    const std::string png = WithChunkBeforeImage(SmallPng, RecipeChunk(written));
    if (png.empty() || !RecipeOfPngChunks(png, back, why) || back != written) std::abort();
    if (ActionCount(recipe) > MaxReplayed) return 0;
    ResetProgramAndHost();
    Promises = PromiseWatcher{};
    StartWatchingRun(WatchBoundedRun);
    BoundedRunPoints = 0;
    SurfacePoints = 0;
    ReplayRecipe(recipe);
    // The replay's own recipe is a recipe too.
    if (const std::optional<Recipe> shown = CurrentRecipe()) {
        if (!ParseRecipe(WriteRecipe(*shown), again, why)) std::abort();
    }
    CheckEndOfRun(0);
    if (!Promises.Failure.empty()) std::abort();
    return 0;
}
