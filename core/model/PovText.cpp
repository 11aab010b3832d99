/*
 * Builds the small pieces of scene text: tabs, numbers, vectors and parameter lines. Number
 * decides how a float is spelled, and Vector and AppendLine go through it, so a value looks the
 * same in both. Append is a separate printf-style path that does not use Number.
 */
#include "model/PovText.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <system_error>
#include <utility>

#include "kit/CLocaleScope.h"

int PovText::Level(int indent)
{
    if (indent < 0)
        return 0;
    return indent > kMaxIndent ? kMaxIndent : indent;
}

std::string PovText::Tabs(int indent) { return std::string(size_t(Level(indent)), '\t'); }

std::string PovText::Number(float value)
{
    // POV-Ray has no words for NaN or the infinities; callers leave such
    // values out, and what gets here anyway is written as 0.
    if (!std::isfinite(value))
        return "0.000";
    char buffer[64];
    // 0.1 gives 0.100, which reads back as the same float and is kept; 0.0625 does not survive
    // three decimals and goes on to the shortest form.
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (fixed.ec == std::errc()) {
        float back = 0.0f;
        const auto read = std::from_chars(buffer, fixed.ptr, back);
        if (read.ec == std::errc() && back == value)
            return std::string(buffer, fixed.ptr);
    }
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, shortest.ptr);
}

std::string PovText::Vector(const float *values, int count)
{
    std::string text = "<";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ", ";
        text += Number(values[i]);
    }
    return text + ">";
}

void PovText::Append(std::string *out, const char *format, ...)
{
    const kit::CLocaleScope decimalPoint;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, ended on both ways
    // out.
    va_copy(again, args);
    const int needed = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return;
    }
    if (size_t(needed) < sizeof small) {
        out->append(small, size_t(needed));
    } else {
        const size_t at = out->size();
        // One more than the text, for the NUL vsnprintf writes; the last resize takes it off
        // again.
        out->resize(at + size_t(needed) + 1);
        vsnprintf(&(*out)[at], size_t(needed) + 1, format, again);
        out->resize(at + size_t(needed));
    }
    va_end(again);
}

void PovText::AppendLine(std::string *out, const std::string &prefix, const char *keyword, float value)
{
    if (!std::isfinite(value))
        return;
    *out += prefix + "\t" + keyword + " " + Number(value) + "\n";
}

void PovText::AppendTurbulence(std::string *out, const std::string &prefix, float turbulence)
{
    // NaN fails this test; infinity passes it and is dropped by AppendLine.
    if (turbulence > 0.0f)
        AppendLine(out, prefix, "turbulence", turbulence);
}
