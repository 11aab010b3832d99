/*
 * Holds the one instance of each command and looks commands up by their word. The help walks the
 * same table that Find searches, so a command listed there can also be run.
 */
#include "cli/CommandTable.h"

#include <cstring>

#include "cli/Command.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ListCommand.h"
#include "cli/RenderCommand.h"
#include "cli/ThumbnailsCommand.h"

const std::vector<const Command *> &CommandTable::Commands()
{
    // Static, because the table keeps plain pointers to these objects and callers keep using them
    // after the return.
    static const ListCommand list;
    static const ExportCommand exportLibrary;
    static const RenderCommand render;
    static const ThumbnailsCommand thumbnails;
    static const ImportCommand import;
    static const std::vector<const Command *> commands = {
        &list,
        &exportLibrary,
        &render,
        &thumbnails,
        &import,
    };
    return commands;
}

const Command *CommandTable::Find(const char *name)
{
    // The match is exact, case included: "List" finds nothing.
    for (const Command *command : Commands())
        if (strcmp(command->Name(), name) == 0)
            return command;
    return nullptr;
}
