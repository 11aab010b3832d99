#include "model/LibraryInclude.h"

#include <set>

#include "kit/FileIO.h"
#include "kit/KrDebug.h"
#include "model/Texture.h"

std::vector<std::string> LibraryInclude::DeclaredNames(const std::vector<std::string> &names)
{
    // A variant must not take a name that a texture further down has.
    const std::set<std::string> taken(names.begin(), names.end());
    std::set<std::string> declared;
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const std::string &given : names) {
        // The name becomes scene code: anything but a valid name could add more.
        if (!Texture::CheckTextureName(given.c_str())) {
            result.emplace_back();
            continue;
        }
        std::string name = given;
        if (!declared.insert(name).second) {
            for (int n = 2;; ++n) {
                name = given + "_" + std::to_string(n);
                if (taken.count(name) == 0 && declared.insert(name).second)
                    break;
            }
        }
        result.push_back(std::move(name));
    }
    return result;
}

std::string LibraryInclude::Header(const char *release)
{
    return std::string("//\n// Texture Library generated with Kelvane ") + release + "\n//\n\n";
}

std::string LibraryInclude::VariantNote(const std::string &name, const std::string &declaredAs)
{
    return "// Another texture above is also named " + name + ": this one is " + declaredAs + " here.\n";
}

std::string LibraryInclude::Text(const std::vector<Texture *> &textures, const char *release,
                                 std::vector<Renamed> *renamed)
{
    std::string text = Header(release);
    std::vector<std::string> names;
    for (const Texture *texture : textures)
        names.push_back(texture->name);
    const std::vector<std::string> declared = DeclaredNames(names);
    for (size_t i = 0; i < textures.size(); ++i) {
        if (declared[i].empty())
            continue;
        if (declared[i] != names[i]) {
            text += VariantNote(names[i], declared[i]);
            if (renamed != nullptr)
                renamed->push_back({names[i], declared[i]});
        }
        text += textures[i]->Declaration(declared[i]) + "\n";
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
    return kit::ReplaceFile(path, text) && complete;
}

void LibraryInclude::WarnRenamed(const std::vector<Renamed> &renamed)
{
    for (const Renamed &texture : renamed)
        KrWarning("Two textures are named %s; in the exported library the later one is %s.", texture.name.c_str(),
                  texture.declaredAs.c_str());
}
