#include "kit/FileIO.h"

#include <cerrno>
#include <unistd.h>

namespace kit {

bool ReadAll(int fd, size_t limit, std::string *bytes)
{
    bytes->clear();
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (bytes->size() + size_t(got) > limit)
            return false;
        bytes->append(chunk, size_t(got));
    }
}

bool WriteAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += size_t(put);
    }
    return true;
}

}  // namespace kit
