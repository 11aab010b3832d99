#pragma once
// Messages and byte helpers shared by the message tests. The helpers follow
// docs/message-format.md on their own, without the code under test, so the
// tests also hold the documented format to account.

#include <cstdint>
#include <string>

#include "kit/Message.h"

namespace message_samples {

constexpr size_t kHeaderSize = 16;

inline uint32_t GetU32(const std::string &b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

inline void SetU32(std::string *b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = char(v >> (8 * i));
}

// The textbook byte-at-a-time table form (reflected polynomial 0xEDB88320).
inline uint32_t ReferenceCrc32(const char *p, size_t n)
{
    struct Table {
        uint32_t t[256];
    };
    static const Table table = [] {
        Table tb{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
            tb.t[i] = c;
        }
        return tb;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table.t[(c ^ uint8_t(p[i])) & 0xFF] ^ (c >> 8);
    return ~c;
}

// Makes the header agree with whatever body follows it, so that the parser
// itself has to judge the body.
inline void Reseal(std::string *b)
{
    if (b->size() < kHeaderSize)
        return;
    SetU32(b, 8, uint32_t(b->size() - kHeaderSize));
    SetU32(b, 12, ReferenceCrc32(b->data() + kHeaderSize, b->size() - kHeaderSize));
}

inline kit::Message Vector(float x, float y, float z)
{
    kit::Message m(6);
    m.AddFloat("x", x);
    m.AddFloat("y", y);
    m.AddFloat("z", z);
    return m;
}

inline kit::Message Color(float r, float g, float b, float f, float t)
{
    kit::Message m(7);
    m.AddFloat("red", r);
    m.AddFloat("green", g);
    m.AddFloat("blue", b);
    m.AddFloat("filter", f);
    m.AddFloat("transmit", t);
    return m;
}

inline void AddTransforms(kit::Message *m)
{
    m->AddMessage("rotate", Vector(0, 45, 0));
    m->AddMessage("scale", Vector(1, 1, 2.5f));
    m->AddMessage("translate", Vector(0, -0.25f, 0));
}

// Shaped like the archive of one texture: a texture (what 2) holding a
// pigment with three colors, a color map of `cells` cells and its vectors, a
// normal, a finish and the texture's own vectors.
inline kit::Message TextureShaped(int cells = 4)
{
    kit::Message pigment(3);
    pigment.AddInt32("type", 13);
    pigment.AddMessage("color1", Color(1, 0.5f, 0.25f, 0, 0));
    pigment.AddMessage("color2", Color(0, 0, 0, 0.1f, 0.2f));
    pigment.AddMessage("color3", Color(0.3f, 0.3f, 0.3f, 0, 1));
    kit::Message map(8);
    map.AddInt32("colorCount", cells);
    for (int i = 0; i < cells; ++i) {
        kit::Message cell(9);
        cell.AddFloat("pos", float(i) / float(cells));
        cell.AddMessage("color", Color(float(i) / 7, 0.75f, 1 - float(i) / 9, 0, 0.5f));
        map.AddMessage("colorCell", cell);
    }
    pigment.AddMessage("colorMap", map);
    const char *floats[] = {"turbulence", "octaves", "omega", "lambda", "phase", "frequency"};
    for (int i = 0; i < 6; ++i)
        pigment.AddFloat(floats[i], 0.1f * float(i + 1));
    pigment.AddInt8("direction", 2);
    pigment.AddString("imagePath", "/home/ann/maps/brick wall.bmp");
    pigment.AddInt32("mode", 0);
    pigment.AddInt32("mapType", 1);
    pigment.AddInt32("interpolate", 2);
    pigment.AddFloat("mapFilter", 0);
    pigment.AddFloat("mapTransmit", 0.5f);
    pigment.AddInt32("mandelIterations", 25);
    pigment.AddInt32("numberOfArms", 3);
    pigment.AddFloat("control0", 0);
    pigment.AddFloat("control1", 1);
    AddTransforms(&pigment);

    kit::Message normal(4);
    normal.AddInt32("type", 2);
    normal.AddFloat("value", 0.4f);
    normal.AddFloat("turbulence", 0);
    normal.AddFloat("frequency", 1);
    normal.AddString("imagePath", "");
    normal.AddFloat("bumpSize", 1);
    AddTransforms(&normal);

    kit::Message finish(5);
    const char *lights[] = {"ambient", "diffuse", "brilliance", "phong", "phongSize",
                            "specular", "roughness", "metallic", "reflection", "crand"};
    for (int i = 0; i < 10; ++i)
        finish.AddFloat(lights[i], 0.05f * float(i));
    AddTransforms(&finish);

    kit::Message texture(2);
    texture.AddString("name", "Marble_Blue2");
    texture.AddMessage("pigment", pigment);
    texture.AddMessage("normal", normal);
    texture.AddMessage("finish", finish);
    AddTransforms(&texture);
    return texture;
}

}  // namespace message_samples
