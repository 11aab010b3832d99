#pragma once
// The fonts the interface uses, all derived from the application font.

#include <QFont>

namespace kit {

QFont PlainFont();
// The bold font, enlarged by extraPoints (a title uses a few points more).
QFont BoldFont(float extraPoints = 0);

// The height of one line of text in `font` (ascent + descent + leading),
// rounded up to whole pixels.
float LineHeight(const QFont &font);
float StringWidth(const QFont &font, const char *text);

}  // namespace kit
