/*
 * Turns a list of textures into the text of one include file and puts it on disk. Text goes
 * through the list in order, settles a distinct name for each texture it declares and records the
 * renamed ones, which WarnRenamed can then report. Write saves that text and checks the names
 * again for its result, so it can return false although the file was written.
 */
#include "model/LibraryInclude.h"

#include <set>

#include "kit/FileIO.h"
#include "kit/KrDebug.h"
#include "model/Texture.h"

std::string LibraryInclude::Text(const std::vector<Texture *> &textures, const char *release,
                                 std::vector<Renamed> *renamed)
{
    std::string text = std::string("//\n// Texture Library generated with Kelvane ") + release + "\n//\n\n";
    // A variant must not take a name that a texture further down has.
    std::set<std::string> taken;
    for (const Texture *texture : textures)
        taken.insert(texture->name);
    std::set<std::string> declared;
    for (Texture *texture : textures) {
        // The name becomes scene code: anything but a valid name could add more.
        if (!Texture::CheckTextureName(texture->name))
            continue;
        std::string name = texture->name;
        if (!declared.insert(name).second) {
            // For wood, wood, wood_2 the second texture passes over wood_2, which is taken, and
            // becomes wood_3; the third keeps its name. The insert also reserves the variant, so
            // yet another wood would move on to wood_4.
            for (int n = 2;; ++n) {
                name = std::string(texture->name) + "_" + std::to_string(n);
                if (taken.count(name) == 0 && declared.insert(name).second)
                    break;
            }
            text += "// Another texture above is also named " + std::string(texture->name) + ": this one is " +
                    name + " here.\n";
            if (renamed != nullptr)
                renamed->push_back({texture->name, name});
        }
        text += texture->Declaration(name) + "\n";
    }
    return text;
}

bool LibraryInclude::Write(const std::string &path, const std::vector<Texture *> &textures, const char *release,
                           std::vector<Renamed> *renamed)
{
    const std::string text = Text(textures, release, renamed);
    bool complete = true;
    for (const Texture *texture : textures)
        complete = complete && Texture::CheckTextureName(texture->name);
    // ReplaceFile stands first so that the file is written even when a texture was left out; with
    // the operands swapped, && would skip the write.
    return kit::ReplaceFile(path, text) && complete;
}

void LibraryInclude::WarnRenamed(const std::vector<Renamed> &renamed)
{
    for (const Renamed &texture : renamed)
        KrWarning("Two textures are named %s; in the exported library the later one is %s.", texture.name.c_str(),
                  texture.declaredAs.c_str());
}
