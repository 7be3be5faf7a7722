// The check of a recipe: the CRC-32 of zlib (the polynomial of ISO 3309 and ITU-T V.42, as
// `python3 -c 'import zlib; print(zlib.crc32(page))'` computes it) over the page on show, its
// 128,000 colour numbers (0 to 15) one byte each, row after row from the top.
#pragma once

#include <cstdint>

#include "shell/graphics.h"

std::uint32_t PageCheck(const Page& page);
