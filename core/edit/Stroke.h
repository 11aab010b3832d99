#pragma once
// Strokes: a gesture whose edits are to be one step (a drag from press to
// release) takes a new number, which every edit of it carries; steps of the
// same non-zero stroke merge (SetFieldEdit). Controls take them, the edit
// session only compares them.

#include <cstdint>

// A new stroke number, never 0; safe from any thread.
uint32_t NewStroke();
