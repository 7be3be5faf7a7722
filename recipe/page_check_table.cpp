// The check of a recipe's page in the build without zlib: the same CRC-32, from a table.
#include "recipe/crc32.h"
#include "recipe/page_check.h"

std::uint32_t PageCheck(const Page& page) {
    return Crc32(0, page.data(), page.size());
}
