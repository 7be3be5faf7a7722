// The recipe in a PNG through libpng: the iTXt chunk beside the standard ones, and read back.
#include "recipe/png_recipe.h"

#if PLOT3D_PNG
#include <png.h>
#endif

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "recipe/format.h"
#include "recipe/page_check.h"
#include "recipe/recorder.h"

#ifndef PLOT3D_VERSION
#define PLOT3D_VERSION "1"
#endif

namespace {
// The PNG way of writing a time (RFC 1123), in UTC.
std::string CreationTime() {
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
        now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    std::tm utc{};
    gmtime_r(&now, &utc);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday % 7],
                  utc.tm_mday, months[utc.tm_mon % 12], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return buf;
}
} // namespace

std::vector<PngText> RecipePngTexts(const Recipe& recipe) {
    return {{"Title", recipe.Formula, false},
            {"Software", "plot3d " PLOT3D_VERSION, false},
            {"Creation Time", CreationTime(), false},
            {RecipeKeyword, WriteRecipe(recipe), true}};
}

namespace {
std::optional<Recipe> ShownRecipe(const Page& shown) {
    // While a frame is drawn the page on show is the last frame, and the recipe already holds
    // the action that draws the next one.
    if (Graphics.ActivePage != Graphics.VisualPage) return std::nullopt;
    std::optional<Recipe> r = CurrentRecipe();
    if (r) r->Check = PageCheck(shown);
    return r;
}
} // namespace

std::vector<PngText> ShownPictureTexts(const Page& shown) {
    const std::optional<Recipe> r = ShownRecipe(shown);
    return r ? RecipePngTexts(*r) : std::vector<PngText>{};
}

std::string ShownRecipeText(const Page& shown) {
    const std::optional<Recipe> r = ShownRecipe(shown);
    return r ? WriteRecipe(*r) : std::string();
}

bool LooksLikePng(std::string_view bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

#if PLOT3D_PNG
namespace {
struct Reader {
    std::string_view Bytes;
    std::size_t At = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->Bytes.size() - r->At) png_error(png, "truncated");
    std::memcpy(out, r->Bytes.data() + r->At, n);
    r->At += n;
}

void Quiet(png_structp, png_const_charp) {}

// libpng's reason for giving up is kept for the caller's one line, and never printed.
[[noreturn]] void GiveUp(png_structp png, png_const_charp message) {
    if (auto* why = static_cast<std::string*>(png_get_error_ptr(png)); why && message)
        *why = message;
    png_longjmp(png, 1);
}
} // namespace

bool PngRecipeText(std::string_view bytes, std::string& text, std::string& why) {
    if (!LooksLikePng(bytes)) {
        why = "not a PNG";
        return false;
    }
    std::string reason;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, GiveUp, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    Reader reader{bytes};
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        why = "a PNG that cannot be read" + (reason.empty() ? "" : ": " + reason);
        return false;
    }
    // A stranger's file: no chunk may ask for more memory than a recipe needs.
    bool found = false;
    png_set_chunk_malloc_max(png, 4 * MaxRecipeBytes);
    png_set_read_fn(png, &reader, ReadBytes);
    png_read_info(png, info);
    png_textp chunks = nullptr;
    const int n = png_get_text(png, info, &chunks, nullptr);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(chunks[i].key, RecipeKeyword) == 0 &&
            chunks[i].compression == PNG_ITXT_COMPRESSION_NONE) {
            text.assign(chunks[i].text, chunks[i].itxt_length ? chunks[i].itxt_length
                                                              : std::strlen(chunks[i].text));
            found = true;
            break;
        }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!found) why = "a PNG without a plot3d recipe";
    return found;
}
#else
bool PngRecipeText(std::string_view, std::string&, std::string& why) {
    why = "this build reads no PNG";
    return false;
}
#endif
