/*
 * Turns a list of textures into one include text and puts it on disk. Write builds the text
 * through Text before it touches the file; Text asks DeclaredNames for one result per texture, in
 * the same order, and walks both lists by one index. An empty result marks a texture to skip, a
 * differing one a texture that gets a note and an entry in the caller's list of renamed ones.
 * WarnRenamed reports from such a list.
 */
#include "model/LibraryInclude.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "kit/FileIO.h"
#include "kit/Diagnostics.h"
#include "model/Texture.h"

std::vector<std::string> LibraryInclude::DeclaredNames(const std::vector<std::string> &names)
{
    // A variant must not take a name that a texture further down has. Views
    // of the names, not copies: a library of 100,000 has as many. The
    // library's include gives them sorted already.
    std::vector<std::string_view> taken(names.begin(), names.end());
    if (!std::is_sorted(taken.begin(), taken.end()))
        std::sort(taken.begin(), taken.end());
    std::vector<unsigned> uses(taken.size());  // by the first place of a name in `taken`
    std::set<std::string> variants;
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const std::string &given : names) {
        // The name becomes scene code: anything but a valid name could add more.
        if (!Texture::CheckTextureName(given.c_str())) {
            result.emplace_back();
            continue;
        }
        std::string name = given;
        // The name is one of those in `taken`, so the search finds its first place and the index
        // stays in range. Repeats share that place and so one counter: the first use keeps the
        // name.
        const auto first = std::lower_bound(taken.begin(), taken.end(), std::string_view(given));
        if (uses[size_t(first - taken.begin())]++ > 0) {
            // For A, A, A_2 the second A passes over A_2, which a later texture holds, and becomes
            // A_3; the third stays A_2. For A, A, A `variants` refuses a second A_2, so the names
            // are A, A_2, A_3.
            for (int n = 2;; ++n) {
                name = given + "_" + std::to_string(n);
                if (!std::binary_search(taken.begin(), taken.end(), std::string_view(name)) &&
                    variants.insert(name).second)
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
    // The file is replaced even when a texture was left out; false then tells the caller the
    // library is not complete. `renamed` is filled by now, whether or not the write succeeds.
    return kit::ReplaceFile(path, text) && complete;
}

void LibraryInclude::WarnRenamed(const std::vector<Renamed> &renamed)
{
    for (const Renamed &texture : renamed)
        LogWarning("Two textures are named %s; in the exported library the later one is %s.", texture.name.c_str(),
                  texture.declaredAs.c_str());
}
