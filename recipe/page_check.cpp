// The check of the page on show: zlib's CRC-32 of its bytes.
#include "recipe/page_check.h"

#include <zlib.h>

std::uint32_t PageCheck(const Page& page) {
    const uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(page.data()), static_cast<uInt>(page.size())));
}
