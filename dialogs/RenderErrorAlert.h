#pragma once
// What the user is told when a render ends with an error: a beep and an
// alert with POV-Ray's reason, placed in the texture (the preview and the
// image export alike).

#include <cstdint>
#include <string>

// `error` is the job's error text, `includeText` the krtex.inc it rendered.
// Unless POV-Ray itself failed (its `exitStatus` above 0), the text says what
// went wrong by itself: POV-Ray could not run, or its image could not be put
// in place.
void ReportRenderError(const std::string &error, int32_t exitStatus, const std::string &includeText);
