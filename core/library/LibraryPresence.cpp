/*
 * Probes the folder for another holder's lock, then takes a shared lock that lasts as long as the
 * descriptor; when opening or locking fails, nothing is held.
 */
#include "library/LibraryPresence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

LibraryPresence::LibraryPresence(const std::string &directory)
{
    fd_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // A lock that could not be exclusive is someone else's shared one.
    struct flock probe;
    // Zeroed, the length covers the whole range and l_pid is 0, as open-file-description locks
    // require.
    memset(&probe, 0, sizeof probe);
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    sharedAtStart_ = fcntl(fd_, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    struct flock shared;
    memset(&shared, 0, sizeof shared);
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    if (fcntl(fd_, F_OFD_SETLK, &shared) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

LibraryPresence::~LibraryPresence()
{
    if (fd_ >= 0)
        close(fd_);
}
