/*
 * Loads the library, or one group of it, turns it into a single include text and writes that to a
 * file or to standard output. The steps run from cheap to costly, and nothing is written until
 * every texture has been read and the text is complete.
 */
#include "cli/ExportCommand.h"

#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/Release.h"
#include "cli/CommandContext.h"
#include "kit/FileIO.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"

void ExportCommand::AddOptions(QCommandLineParser &parser) const
{
    parser.addPositionalArgument("FILE.inc", "The include file to write; \"-\" for standard output.");
    CommandContext::AddGroupOption(parser);
}

int ExportCommand::Run(CommandContext &context) const
{
    if (int exit = 0; !context.ChooseGroup(&exit))
        return exit;
    const std::string path = context.Argument(0);
    if (path != "-" && !kit::IsReplaceable(path))
        return context.Fail("cannot write " + path + ": not a regular file (\"-\" writes to standard output)");
    std::vector<std::unique_ptr<Texture>> owned;
    int unreadable = 0;
    if (!context.LoadLibrary(&owned, &unreadable))
        return kExitFailed;
    // LoadLibrary() still returns true when single files failed, so the count has to be tested
    // separately.
    if (unreadable != 0)
        return context.Fail("nothing exported");
    // These pointers only borrow; `owned` must live until the text is built.
    std::vector<Texture *> textures;
    for (const std::unique_ptr<Texture> &texture : owned)
        textures.push_back(texture.get());

    std::vector<LibraryInclude::Renamed> renamed;
    const std::string text = LibraryInclude::Text(textures, kit::kRelease, &renamed);
    LibraryInclude::WarnRenamed(renamed);
    if (path == "-") {
        // Output is buffered, so a full disk or closed pipe may only show at fflush().
        if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0)
            return context.Fail(std::string("cannot write to standard output: ") + strerror(errno));
        return kExitOk;
    }
    if (!kit::ReplaceFile(path, text))
        return context.Fail("cannot write " + path + ": " + strerror(errno));
    return kExitOk;
}
