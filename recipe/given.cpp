// The one reader of what a user gives: recipe, line to type, or reason.
#include "recipe/given.h"

#include "recipe/format.h"
#include "recipe/link.h"
#include "recipe/png_chunks.h"
#include "recipe/replay_feed.h"

namespace {
// Tells what the given bytes are by trying a PNG, a GIF, a recipe text and a link in turn.
// ReadGiven takes the recipe's text out of whichever holder it finds and hands it to RecipeOf, so
// each recipe passes through ParseRecipe. Bytes that match none of them become a line to type when
// they come from the clipboard, and a reason otherwise.
constexpr std::string_view Blanks = " \t\r\n";

std::string_view Trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(Blanks);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(Blanks) - a + 1);
}

GivenReading Reason(std::string why) {
    GivenReading g;
    g.Reason = std::move(why);
    return g;
}

GivenReading RecipeOf(std::string_view text, std::string_view name) {
    GivenReading g;
    std::string why;
    if (!ParseRecipe(text, g.Replay, why)) return Reason(std::string(name) + ": " + why);
    g.What = GivenReading::Kind::Recipe;
    return g;
}

// One word (no blank inside) that names a recipe's fragment: "…#r1.…" or "r1.…".
bool LooksLikeLink(std::string_view text) {
    return !text.empty() && text.find_first_of(Blanks) == std::string_view::npos &&
           (text.find("#r1.") != std::string_view::npos || text.starts_with("r1."));
}
} // namespace

GivenReading ReadGiven(std::string_view bytes, GivenFrom from, std::string_view name) {
    const std::string named(name);
    const bool file = from == GivenFrom::Drop || from == GivenFrom::FileArgument;
    if (file && bytes.size() > MaxRecipeFileBytes) return Reason(named + ": longer than 32 MiB");
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        std::string text, why;
        // Compared word for word with the reason RecipeOfPngChunks gives, so a change of that
        // wording must be made here too.
        if (!RecipeOfPngChunks(bytes, text, why))
            return Reason(why == "a PNG without a plot3d recipe" ? named + " holds no recipe"
                                                                 : named + ": " + why);
        return RecipeOf(text, name);
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return Reason(named + " holds no recipe");
    if (bytes.starts_with("plot3d ")) return RecipeOf(bytes, name);
    const std::string_view word = Trimmed(bytes);
    // A word of this shape counts as a link even from the clipboard, so a damaged one gives a
    // reason and is not typed.
    if (LooksLikeLink(word)) {
        std::string text, why;
        if (!RecipeTextOfLink(word, text, why)) return Reason(named + ": " + why);
        return RecipeOf(text, name);
    }
    if (from != GivenFrom::Clipboard) return Reason(named + " holds no recipe");
    GivenReading g;
    g.What = GivenReading::Kind::Line;
    // Reads the untrimmed bytes, so a leading line break gives an empty line. Dropped characters
    // do not count towards MaxTypedLine.
    for (const char c : bytes.substr(0, bytes.find_first_of("\r\n"))) {
        if (g.Line.size() == MaxTypedLine) break;
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
            g.Line += c;
    }
    return g;
}
