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

    // The text of the file. `renamed`, when given, receives each texture
    // declared under another name than its own.
    static std::string Text(const std::vector<Texture *> &textures, const char *release,
                            std::vector<Renamed> *renamed = nullptr);
    // Writes Text to `path`; false when the file cannot be opened or written,
    // or when a texture was left out for a name that is no valid name.
    static bool Write(const std::string &path, const std::vector<Texture *> &textures, const char *release,
                      std::vector<Renamed> *renamed = nullptr);
};
