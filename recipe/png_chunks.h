// The recipe chunk of a PNG without libpng (the web page, where the browser encodes the
// picture): the iTXt chunk `plot3d-recipe` as bytes to splice in before the image data (where
// every reader, libpng's first look among them, finds it), and the text of
// that chunk found in a PNG's bytes by walking its chunks, every length bounded and the
// chunk's CRC checked.
#pragma once

#include <string>
#include <string_view>

// The whole chunk (length, type, data, CRC) carrying `recipeText` uncompressed.
std::string RecipeChunk(std::string_view recipeText);

// The bytes of `png` with `chunk` spliced in before its first IDAT chunk; empty when `png` is
// no well-formed PNG up to one.
std::string WithChunkBeforeImage(std::string_view png, std::string_view chunk);

// The text of the first uncompressed `plot3d-recipe` iTXt chunk. False with a one-line reason
// when the bytes are no well-formed PNG up to that chunk, or hold none.
bool RecipeOfPngChunks(std::string_view png, std::string& text, std::string& why);
