// The CRC-32 of zlib (the polynomial of ISO 3309 and ITU-T V.42, reflected, initial value 0 as
// zlib counts it), table-driven, for the build that has no zlib (the web page): the check of a
// recipe's page and the CRC of a PNG chunk. A test holds it to zlib's for the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues `crc` (0 to start) over `size` bytes.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size);
