// The recipe's iTXt chunk as bytes to splice into a PNG, and found again in a PNG's bytes.
#include "recipe/png_chunks.h"

#include <cstdint>
#include <cstring>

#include "recipe/crc32.h"
#include "recipe/format.h"

namespace {
// Builds a PNG text chunk around a recipe, splices a chunk into a PNG, and finds the recipe again.
// RecipeChunk's result is meant for WithChunkBeforeImage, and RecipeOfPngChunks reads the same
// layout back. Both walks step from chunk to chunk by the stored length, testing it against the
// bytes left before using it.
constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view Keyword = "plot3d-recipe";

// Reads four bytes, highest first. The caller must have made sure that they exist.
std::uint32_t Big(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

void PutBig(std::string& out, std::uint32_t v) {
    for (int k = 3; k >= 0; --k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

std::uint32_t CrcOf(std::string_view s) {
    return Crc32(0, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
} // namespace

std::string RecipeChunk(std::string_view recipeText) {
    // Keyword, NUL, compression flag 0 and method 0, an empty language tag and translated
    // keyword (each ended by a NUL), then the text.
    std::string body = "iTXt";
    body += Keyword;
    body.append("\0\0\0\0\0", 5);
    body += recipeText;
    std::string chunk;
    // The length counts the data without the four type bytes, while the CRC covers both. A text of
    // 100 bytes gives 13 + 5 + 100 = 118 here and a chunk of 130 bytes.
    PutBig(chunk, static_cast<std::uint32_t>(body.size() - 4));
    chunk += body;
    PutBig(chunk, CrcOf(body));
    return chunk;
}

std::string WithChunkBeforeImage(std::string_view png, std::string_view chunk) {
    if (png.substr(0, Signature.size()) != Signature) return {};
    for (std::size_t at = Signature.size(); png.size() - at >= 12;) {
        const std::uint32_t length = Big(png, at);
        // Subtracting from what is left, which is at least 12, cannot wrap, and it keeps `at`
        // within the PNG after the step below. The first limit also keeps 12 + length within 32
        // bits.
        if (length > 0x7FFFFFFFu || length > png.size() - at - 12) return {};
        const std::string_view type = png.substr(at + 4, 4);
        if (type == "IEND") return {};
        // The chunk goes before the first IDAT. A PNG that reaches IEND without one gives an empty
        // string, as a broken one does.
        if (type == "IDAT") {
            std::string out(png.substr(0, at));
            out += chunk;
            out += png.substr(at);
            return out;
        }
        at += 12 + length;
    }
    return {};
}

bool RecipeOfPngChunks(std::string_view png, std::string& text, std::string& why) {
    if (png.substr(0, Signature.size()) != Signature) {
        why = "not a PNG";
        return false;
    }
    for (std::size_t at = Signature.size();;) {
        if (png.size() - at < 12) {
            why = "a PNG cut short";
            return false;
        }
        const std::uint32_t length = Big(png, at);
        if (length > 0x7FFFFFFFu || length > png.size() - at - 12) {
            why = "a PNG cut short";
            return false;
        }
        const std::string_view type = png.substr(at + 4, 4);
        if (type == "IEND") break;
        // A longer text chunk is stepped over without computing its CRC. Within the limit, a wrong
        // CRC ends the search whatever the chunk's keyword is.
        if (type == "iTXt" && length <= 4 * MaxRecipeBytes) {
            const std::string_view data = png.substr(at + 8, length);
            if (CrcOf(png.substr(at + 4, 4 + length)) != Big(png, at + 8 + length)) {
                why = "a PNG whose text chunk is damaged";
                return false;
            }
            // The length test comes first, so the two bytes read after the keyword exist. The
            // second is the compression flag: a compressed chunk is passed over.
            if (data.size() >= Keyword.size() + 5 && data.substr(0, Keyword.size()) == Keyword &&
                data[Keyword.size()] == '\0' && data[Keyword.size() + 1] == '\0') {
                // After the flags: the language tag and the translated keyword, each ended by
                // a NUL.
                std::size_t p = Keyword.size() + 3;
                // In a chunk from RecipeChunk, p starts at 16, finds NULs at 16 and 17, and the
                // text begins at 18. Tags that are not empty are skipped the same way.
                for (int k = 0; k < 2; ++k) {
                    const std::size_t nul = data.find('\0', p);
                    if (nul == std::string_view::npos) {
                        why = "a PNG whose recipe chunk is malformed";
                        return false;
                    }
                    p = nul + 1;
                }
                text = std::string(data.substr(p));
                return true;
            }
        }
        at += 12 + length;
    }
    why = "a PNG without a plot3d recipe";
    return false;
}
