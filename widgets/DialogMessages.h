#pragma once
// The "Defaults" button's message, which the finish editor and the pattern
// views share.

#include <cstdint>

enum : uint32_t {
    MSG_DEFAULTS = 0x8019,
};
