#pragma once
// What the user is told when a render ends with an error: a beep and an
// alert with POV-Ray's message (the preview and the image export alike).

class PovInvoker;

// Call when `renderer`'s last run ended with a non-zero exitStatus.
void ReportRenderError(PovInvoker *renderer);
