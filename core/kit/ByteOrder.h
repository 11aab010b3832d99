/*
 * Packs 32-bit integers and floats into four bytes and back; floats travel as their bit pattern,
 * so the integer pair alone settles the byte order.
 */
#pragma once
// Numbers in our file formats are little-endian whatever the host.

#include <cstdint>
#include <cstring>

namespace kit {

inline void StoreUInt32(uint8_t *out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

inline uint32_t LoadUInt32(const uint8_t *in)
{
    // Each byte is widened first: promoted to int instead, a byte of 0x80 or more would overflow
    // at << 24.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void StoreFloat(uint8_t *out, float value) { StoreUInt32(out, FloatBits(value)); }
inline float LoadFloat(const uint8_t *in) { return BitsFloat(LoadUInt32(in)); }

}  // namespace kit
