#pragma once
// The words POV-Ray 3.7 keeps for itself. A texture is declared under its
// name, and "#declare sphere = ..." stops the whole scene at that line, so
// such a word can never be a texture's name.

#include <string_view>

class PovReservedWords {
public:
    // Case-sensitively, as POV-Ray reads them: "Sphere" is free.
    static bool Contains(std::string_view word);
};
