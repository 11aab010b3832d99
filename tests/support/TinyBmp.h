#pragma once
// A tiny image file POV-Ray reads as an image map, for tests and fuzz
// targets that need a real file behind an image path.

#include <cstdint>
#include <string>

namespace testing_support {

// A 2 by 2 24-bit BMP: red, green / blue, white.
inline std::string TinyBmp()
{
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Rows bottom up, pixels as blue, green, red, each row padded to 4 bytes.
    const std::string pixels = std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8) +
                               std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return "BM" + u32(14 + 40 + uint32_t(pixels.size())) + u32(0) + u32(14 + 40) + u32(40) + u32(2) + u32(2) +
           u16(1) + u16(24) + u32(0) + u32(uint32_t(pixels.size())) + u32(2835) + u32(2835) + u32(0) + u32(0) +
           pixels;
}

}  // namespace testing_support
