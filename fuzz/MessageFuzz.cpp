// Messages read from outside: any bytes are refused or read, and what is
// read flattens to bytes that read back as the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kit::Message message;
    if (message.Unflatten(data, size) != kit::kOk)
        return 0;
    kit::Message again;
    if (again.Unflatten(message.Flatten()) != kit::kOk || again != message)
        std::abort();
    return 0;
}
