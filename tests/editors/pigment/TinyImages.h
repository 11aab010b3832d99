#pragma once
// Small images of one color in every file type POV-Ray reads as an image
// map. Qt writes PNG, JPEG, BMP and PPM itself; TIFF, Radiance HDR and
// OpenEXR, which it does not write here, are put together by hand in their
// simplest uncompressed forms.

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "support/TestPaths.h"

namespace pigment_support {

constexpr int kTinySize = 4;

inline std::string U16(uint16_t v) { return {char(v), char(v >> 8)}; }
inline std::string U32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string U64(uint64_t v) { return U32(uint32_t(v)) + U32(uint32_t(v >> 32)); }

inline std::string F32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return U32(bits);
}

// Baseline TIFF: one strip of 8-bit RGB.
inline std::string TinyTiff(uint8_t r, uint8_t g, uint8_t b)
{
    std::string pixels;
    for (int i = 0; i < kTinySize * kTinySize; ++i)
        pixels += {char(r), char(g), char(b)};
    const uint32_t entries = 10;
    const uint32_t ifd = 8;
    const uint32_t bitsPerSample = ifd + 2 + entries * 12 + 4;
    const uint32_t strip = bitsPerSample + 6;
    auto shortEntry = [](uint16_t tag, uint16_t value) { return U16(tag) + U16(3) + U32(1) + U16(value) + U16(0); };
    auto longEntry = [](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        return U16(tag) + U16(type) + U32(count) + U32(value);
    };
    return "II*" + std::string(1, '\0') + U32(ifd) + U16(entries) + shortEntry(256, kTinySize) +
           shortEntry(257, kTinySize) + longEntry(258, 3, 3, bitsPerSample) + shortEntry(259, 1) +
           shortEntry(262, 2) + longEntry(273, 4, 1, strip) + shortEntry(277, 3) + shortEntry(278, kTinySize) +
           longEntry(279, 4, 1, uint32_t(pixels.size())) + shortEntry(284, 1) + U32(0) + U16(8) + U16(8) + U16(8) +
           pixels;
}

// Radiance RGBE, flat scanlines (allowed for widths under 8).
inline std::string TinyHdr(float r, float g, float b)
{
    std::string pixel(4, '\0');
    const float largest = std::max(r, std::max(g, b));
    if (largest > 1e-32f) {
        int exponent = 0;
        const float scale = std::frexp(largest, &exponent) * 256.0f / largest;
        pixel = {char(uint8_t(r * scale)), char(uint8_t(g * scale)), char(uint8_t(b * scale)), char(exponent + 128)};
    }
    std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(kTinySize) + " +X " +
                       std::to_string(kTinySize) + "\n";
    for (int i = 0; i < kTinySize * kTinySize; ++i)
        text += pixel;
    return text;
}

// OpenEXR, scanline file without compression, B G R channels of 32-bit
// floats (channels sorted by name, as the format wants).
inline std::string TinyExr(float r, float g, float b)
{
    auto attribute = [](const char *name, const char *type, const std::string &value) {
        return std::string(name) + '\0' + type + '\0' + U32(uint32_t(value.size())) + value;
    };
    std::string channels;
    for (const char *name : {"B", "G", "R"})
        channels += std::string(name) + '\0' + U32(2) + std::string(4, '\0') + U32(1) + U32(1);
    channels += '\0';
    const std::string window = U32(0) + U32(0) + U32(kTinySize - 1) + U32(kTinySize - 1);
    std::string header = U32(20000630) + U32(2) + attribute("channels", "chlist", channels) +
                         attribute("compression", "compression", std::string(1, '\0')) +
                         attribute("dataWindow", "box2i", window) + attribute("displayWindow", "box2i", window) +
                         attribute("lineOrder", "lineOrder", std::string(1, '\0')) +
                         attribute("pixelAspectRatio", "float", F32(1)) +
                         attribute("screenWindowCenter", "v2f", F32(0) + F32(0)) +
                         attribute("screenWindowWidth", "float", F32(1)) + '\0';
    std::string line;
    for (float channel : {b, g, r})
        for (int x = 0; x < kTinySize; ++x)
            line += F32(channel);
    std::string table;
    std::string lines;
    uint64_t offset = header.size() + 8 * kTinySize;
    for (int y = 0; y < kTinySize; ++y) {
        const std::string block = U32(uint32_t(y)) + U32(uint32_t(line.size())) + line;
        table += U64(offset);
        offset += block.size();
        lines += block;
    }
    return header + table + lines;
}

// A `kTinySize` square of one color in the type the extension names; false
// when it could not be written.
inline bool WriteTinyImage(const std::string &path, QColor color)
{
    const std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "tif" || extension == "tiff")
        return testing_support::WriteFile(path, TinyTiff(uint8_t(color.red()), uint8_t(color.green()),
                                                         uint8_t(color.blue())));
    if (extension == "hdr")
        return testing_support::WriteFile(path, TinyHdr(color.redF(), color.greenF(), color.blueF()));
    if (extension == "exr")
        return testing_support::WriteFile(path, TinyExr(color.redF(), color.greenF(), color.blueF()));
    QImage image(kTinySize, kTinySize, QImage::Format_RGB32);
    image.fill(color);
    return image.save(QString::fromStdString(path));
}

}  // namespace pigment_support
