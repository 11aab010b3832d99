#pragma once
// Small pieces every model class needs to build its POV-Ray text.

#include <string>

class PovText {
public:
    // Deepest nesting written: deeper requests get this many TABs.
    static constexpr int kMaxIndent = 31;

    // The nesting level asked for, clamped to 0..kMaxIndent. Callers clamp
    // first and nest from there, so a deep request cannot wrap around.
    static int Level(int indent);
    // Level(indent) TAB characters.
    static std::string Tabs(int indent);

    // One number as POV-Ray reads it: three decimals when they read back as
    // the same float, otherwise the shortest text that does (0.0004 stays
    // 0.0004 instead of becoming 0.000, a scale POV-Ray would refuse).
    // Independent of the C locale. NaN and the infinities, which POV-Ray
    // cannot read, are written as 0.000.
    static std::string Number(float value);
    // "<a, b, c>" and so on: Number of each, separated by ", ".
    static std::string Vector(const float *values, int count);

    // printf-style append to `out`; the text is written whole, whatever its length.
    static void Append(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));

    // "<prefix>\t<keyword> <value>\n", the line of one parameter; nothing
    // for a value that is no finite number, so POV-Ray takes its own.
    static void AppendLine(std::string *out, const std::string &prefix, const char *keyword, float value);

    // The turbulence pigments and normals share, left out unless above 0.0;
    // the values that follow it are PatternValues::AppendText. A pigment
    // writes its color map between the two.
    static void AppendTurbulence(std::string *out, const std::string &prefix, float turbulence);
};
