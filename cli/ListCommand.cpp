/*
 * Prints the sorted names of the library's textures, or of one group's. The files are read in
 * parallel into one slot each; messages, sorting and output follow on the calling thread.
 * Unreadable files are reported and make the command fail, but the other names are still printed.
 */
#include "cli/ListCommand.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

#include "cli/CommandContext.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"

void ListCommand::AddOptions(QCommandLineParser &parser) const { CommandContext::AddGroupOption(parser); }

int ListCommand::Run(CommandContext &context) const
{
    if (int exit = 0; !context.ChooseGroup(&exit))
        return exit;
    TextureLibrary library(context.LibraryDirectory());
    std::vector<std::string> files;
    if (!context.OpenLibrary(&library, &files))
        return kExitFailed;
    // Each file is read and decoded as a load does, on several threads, and
    // only the name its texture would get is kept.
    struct Listed {
        std::string name;
        std::string warning;  // when it cannot be read
    };
    // Sized before the threads start, so each writes only to its own element and the vector never
    // moves; no lock is needed.
    std::vector<Listed> listed(files.size());
    LibraryFolder::ForEachInParallel(files.size(), [&](size_t i, size_t) {
        TextureLibrary::ReadResult result = library.Read(files[i]);
        if (result.texture == nullptr)
            listed[i].warning = std::move(result.warning);
        else
            listed[i].name = Texture::ValidName(result.storedName);
    });
    int unreadable = 0;
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (Listed &entry : listed) {
        if (!entry.warning.empty()) {
            // Reported after the parallel part, so the messages come in the order of the files.
            context.Fail(entry.warning);
            ++unreadable;
        } else {
            names.push_back(std::move(entry.name));
        }
    }
    // Compares bytes, not letters of a language: "Oak" comes before "birch".
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        fputs((name + "\n").c_str(), stdout);
    if (fflush(stdout) != 0)
        return context.Fail("cannot write the list to standard output");
    return unreadable == 0 ? kExitOk : kExitFailed;
}
