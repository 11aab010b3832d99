#pragma once
// The answers every dialog and secondary window sends to itself from its
// confirm and cancel buttons, and the "Defaults" button that the finish
// editor and the pattern views share.

#include <cstdint>

enum : uint32_t {
    MSG_OK = 0x8001,
    MSG_CANCEL = 0x8002,
    MSG_DEFAULTS = 0x8019,
};
