/*
 * Turns a status code into a fixed string literal; a value outside the enum falls past the switch
 * to "unknown status", so the result is never null.
 */
#include "kit/Status.h"

namespace kit {

const char *StatusText(status_t status)
{
    switch (status) {
    case kOk: return "ok";
    case kError: return "error";
    case kNameNotFound: return "name not found";
    case kBadType: return "bad type";
    case kBadIndex: return "bad index";
    case kBadData: return "bad data";
    case kBadValue: return "bad value";
    case kNoMemory: return "no memory";
    case kFileError: return "file error";
    }
    return "unknown status";
}

}  // namespace kit
