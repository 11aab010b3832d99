/*
 * Prints the names of the library's textures in sorted order. Unreadable files do not stop the
 * list, but they turn the exit status into a failure.
 */
#include "cli/ListCommand.h"

#include <algorithm>
#include <cstdio>

#include "cli/CommandContext.h"
#include "model/Texture.h"

int ListCommand::Run(CommandContext &context) const
{
    std::vector<std::unique_ptr<Texture>> textures;
    int unreadable = 0;
    if (!context.LoadLibrary(&textures, &unreadable))
        return kExitFailed;
    std::vector<std::string> names;
    for (const std::unique_ptr<Texture> &texture : textures)
        names.push_back(texture->name);
    // Compares bytes, so capitals come before small letters: "Zinc" is listed ahead of "apple".
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        printf("%s\n", name.c_str());
    if (fflush(stdout) != 0)
        return context.Fail("cannot write the list to standard output");
    return unreadable == 0 ? kExitOk : kExitFailed;
}
