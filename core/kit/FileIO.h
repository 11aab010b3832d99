#pragma once
// Whole reads and writes on a file descriptor, retried after interruptions
// and short transfers, and files replaced as a whole. POSIX only, no Qt.

#include <cstddef>
#include <string>

namespace kit {

// Reads what is left of the file behind fd into *bytes. False on a read
// error, or when there are more than `limit` bytes.
bool ReadAll(int fd, size_t limit, std::string *bytes);

// Writes all `size` bytes. False, with errno set, when they cannot all be
// written.
bool WriteAll(int fd, const void *data, size_t size);

// Puts `bytes` at `path` as a whole: a temporary file beside it is written,
// flushed to disk and renamed over it, so a reader -- and the file after a
// failure or a crash -- is the old file or the new, never part of one. With
// a `mode` >= 0 the file gets that mode; otherwise it keeps the old file's,
// and a new one gets 0666 narrowed by the umask. A symbolic link at `path`
// stays: the file it points to is replaced (one link deep). False, with
// errno set and nothing left behind, when that fails.
bool ReplaceFile(const std::string &path, const std::string &bytes, int mode = -1);

}  // namespace kit
