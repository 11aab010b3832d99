#pragma once
// Another program on a library folder, for tests of two programs on one
// library: a process of its own that opens the library as a window does,
// changes it with its own session, saves and ends.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "document/LibraryDocument.h"
#include "model/Texture.h"

namespace testing_support {

// Its exit status: 0 when it saved.
inline int RunOtherProgram(const std::string &folder, const std::function<void(LibraryDocument &)> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        LibraryDocument document(folder);
        document.ReadAll();
        work(document);
        _exit(document.Save(nullptr) ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first texture of that name the document has; null when none has.
inline Texture *Named(LibraryDocument &document, const std::string &name)
{
    for (Texture *texture : document.Textures())
        if (name == texture->name)
            return texture;
    return nullptr;
}

}  // namespace testing_support
