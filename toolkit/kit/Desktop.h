#pragma once
// The few services of the desktop the program uses.

#include <functional>

namespace kit {

void Beep();
int BeepCount();  // Beep() calls so far, for tests

// Opens `url` in the user's browser or viewer. False when that failed.
bool OpenUrl(const char *url);
// For tests: while set, OpenUrl() calls the opener instead.
void SetUrlOpener(std::function<bool(const char *)> opener);

}  // namespace kit
