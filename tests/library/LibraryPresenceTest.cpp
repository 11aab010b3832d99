#include "library/LibraryPresence.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "library/SaveLock.h"
#include "support/TestPaths.h"

using testing_support::TempDir;

// Another program with the library open is seen by one that opens it, also
// after it has saved meanwhile (each save locks and unlocks the folder with
// a descriptor of its own), and no longer once it has ended.
TEST(LibraryPresence, AnotherProcessWithTheLibraryOpenIsSeenUntilItEnds)
{
    TempDir dir;
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t other = fork();
    if (other == 0) {
        LibraryPresence presence(dir.Path());
        { SaveLock save(dir.Path(), SaveLock::kWait); }
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1)
            _exit(1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    {
        LibraryPresence mine(dir.Path());
        EXPECT_TRUE(mine.SharedAtStart());
    }
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(LibraryPresence(dir.Path()).SharedAtStart());
    EXPECT_FALSE(LibraryPresence(dir.File("not made yet")).SharedAtStart());
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}
