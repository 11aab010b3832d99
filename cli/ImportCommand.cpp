/*
 * Reads the library, lets TextureImport read the given files, saves old and new textures together
 * and then reports on each declaration. A file that fails does not stop the run: the rest is still
 * imported, and the failure shows in the exit status.
 */
#include "cli/ImportCommand.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "kit/Release.h"
#include "cli/CommandContext.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "settings/StoredSettings.h"

int ImportCommand::Run(CommandContext &context) const
{
    // A library folder that does not exist yet is made by the save.
    TextureLibrary library(context.LibraryDirectory());
    library.KeepInclude(kit::kRelease);
    std::vector<std::unique_ptr<Texture>> textures;
    // A library file that cannot be read keeps its file through the save.
    int unreadable = 0;
    struct stat info;
    // LoadLibrary() would fail on a missing folder that is not the default one, so it is called
    // only when the folder is there. It gets `library`, the object that saves below.
    if (stat(context.LibraryDirectory().c_str(), &info) == 0 && !context.LoadLibrary(&textures, &unreadable, &library))
        return kExitFailed;

    // The importer has to know the names in use; an entry's importedAs is kept apart from its
    // declared name.
    std::set<std::string> taken;
    for (const auto &texture : textures)
        taken.insert(texture->name);
    const char *home = getenv("HOME");
    TextureImport import(IncludeFolders::Find(home != nullptr ? home : ""), taken, context.Prefs().gamma);
    import.GroupByFile();
    std::vector<std::string> files;
    for (const QString &argument : context.Arguments())
        files.push_back(argument.toStdString());
    const std::vector<std::string> errors = import.ReadFiles(files);

    bool failed = unreadable > 0;
    for (const std::string &error : errors) {
        if (!error.empty()) {
            context.Fail(error);
            failed = true;
        }
    }

    // The report comes after the save: a texture the save could not write
    // is not said to be imported.
    std::vector<std::unique_ptr<Texture>> added = import.TakeTextures();
    std::set<std::string> unsaved;
    if (!added.empty()) {
        // Save() is given the old textures along with the new ones, as the whole content of the
        // library.
        std::vector<Texture *> all;
        for (const auto &texture : textures)
            all.push_back(texture.get());
        for (const auto &texture : added)
            all.push_back(texture.get());
        std::string error;
        if (!library.Save(all, nullptr, &error)) {
            context.Fail("the library could not be saved: " + error);
            failed = true;
        }
        // Runs after a failed save too, since some of the new textures may have got their files.
        for (const auto &texture : added)
            if (!library.HasFile(texture.get()))
                unsaved.insert(texture->name);
    }
    int imported = 0, skipped = 0;
    for (const TextureImport::Entry &entry : import.Entries()) {
        if (unsaved.count(entry.importedAs)) {
            printf("%s:%d: not imported %s: it could not be saved\n", entry.file.c_str(), entry.line,
                   entry.name.c_str());
            continue;
        }
        printf("%s\n", TextureImport::Line(entry).c_str());
        // An empty importedAs marks a skipped declaration. Unsaved ones never get here, so of five
        // declarations with one skipped and one unsaved the last line says "3 imported, 1 skipped,
        // 1 not saved".
        ++(entry.importedAs.empty() ? skipped : imported);
    }
    printf("%d imported, %d skipped", imported, skipped);
    if (!unsaved.empty())
        printf(", %zu not saved", unsaved.size());
    printf("\n");
    if (fflush(stdout) != 0)
        return context.Fail("cannot write the report to standard output");
    return failed ? kExitFailed : kExitOk;
}
