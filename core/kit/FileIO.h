#pragma once
// Whole reads and writes on a file descriptor, retried after interruptions
// and short transfers. POSIX only, no Qt.

#include <cstddef>
#include <string>

namespace kit {

// Reads what is left of the file behind fd into *bytes. False on a read
// error, or when there are more than `limit` bytes.
bool ReadAll(int fd, size_t limit, std::string *bytes);

// Writes all `size` bytes. False, with errno set, when they cannot all be
// written.
bool WriteAll(int fd, const void *data, size_t size);

}  // namespace kit
