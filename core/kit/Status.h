#pragma once
// Status codes returned by the platform layer and the model. Failures are
// values, never exceptions; 0 means success.

#include <cstdint>

namespace kit {

using status_t = int32_t;

enum : status_t {
    kOk = 0,
    kError = -1,
    kNameNotFound = -2,   // no field of that name
    kBadType = -3,        // field exists with another type
    kBadIndex = -4,       // index past the last value of the field
    kBadData = -5,        // malformed flattened data
    kBadValue = -6,       // argument refused
    kNoMemory = -7,       // a declared size exceeds what we are willing to allocate
    kFileError = -8,      // a file could not be opened, read or written
};

// Stable text for diagnostics ("kNameNotFound" -> "name not found").
const char *StatusText(status_t status);

}  // namespace kit
