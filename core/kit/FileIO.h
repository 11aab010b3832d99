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
// The same at `offset`, leaving the file's position as it is.
bool WriteAllAt(int fd, const void *data, size_t size, long long offset);

// The file a replace at `path` puts its bytes in: `path` itself, or the file
// a symbolic link there points to (one link deep), so that a link (an
// include shared by several scene folders, a settings file kept elsewhere)
// stays a link.
std::string ReplacedPath(const std::string &path);

// Whether `path` may be replaced as a whole: nothing is there (yet), or a
// regular file (links followed). A folder, a FIFO, a device or a socket is
// never replaced, nor written into.
bool IsReplaceable(const std::string &path);

// Puts `bytes` at `path` as a whole: a temporary file beside it is written,
// flushed to disk and renamed over it, so a reader -- and the file after a
// failure or a crash -- is the old file or the new, never part of one. The
// temporary file has no name while it is written (where the file system
// allows), so a process killed meanwhile leaves nothing; a named one that a
// killed replace of the same file left goes at the next replace. With a
// `mode` >= 0 the file gets that mode; otherwise it keeps the old file's,
// and a new one gets 0666 narrowed by the umask. A symbolic link at `path` stays
// (ReplacedPath). False, with errno set and nothing left behind, when that
// fails; EINVAL when `path` is not replaceable (IsReplaceable).
bool ReplaceFile(const std::string &path, const std::string &bytes, int mode = -1);
// The same with what is left to read from `fd` as the new content.
bool ReplaceFileFrom(const std::string &path, int fd, int mode = -1);

}  // namespace kit
