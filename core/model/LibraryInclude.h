#pragma once
// The whole library as one POV-Ray include file: a header comment, then one
// "#declare <name> = texture { ... }" per texture. Every declared name is
// distinct: where two textures share a name, the later ones are declared
// under a numbered variant, and the file says so beside the declaration. A
// texture whose name is no valid name is left out.

#include <string>
#include <vector>

class Texture;

class LibraryInclude {
public:
    struct Renamed {
        std::string name;
        std::string declaredAs;
    };

    // The name each of `names` is declared under, in that order: the name
    // itself, a numbered variant ("Name_2") where an earlier one has it, or
    // "" for no valid name (left out).
    static std::vector<std::string> DeclaredNames(const std::vector<std::string> &names);
    // The file's first lines.
    static std::string Header(const char *release);
    // The comment above a texture declared under a variant of its name.
    static std::string VariantNote(const std::string &name, const std::string &declaredAs);

    // The text of the file. `renamed`, when given, receives each texture
    // declared under another name than its own.
    static std::string Text(const std::vector<Texture *> &textures, const char *release,
                            std::vector<Renamed> *renamed = nullptr);
    // Puts Text at `path` as a whole (kit::ReplaceFile: a failed write
    // leaves the file that was there); false, with errno set, when it cannot
    // be written, and false too when a texture was left out for a name that
    // is no valid name.
    static bool Write(const std::string &path, const std::vector<Texture *> &textures, const char *release,
                      std::vector<Renamed> *renamed = nullptr);
    // One warning (diagnostics) for each renamed texture.
    static void WarnRenamed(const std::vector<Renamed> &renamed);
};
