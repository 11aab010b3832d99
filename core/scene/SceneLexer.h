#pragma once
// Cuts POV-Ray scene text into tokens as POV-Ray reads it: // and nested
// /* */ comments, strings with their escapes, numbers with exponents, words,
// "#name" directives and the symbols of expressions.

#include <string>
#include <vector>

#include "scene/SceneToken.h"

class SceneLexer {
public:
    // Appends the tokens of `text` to `out`, each marked with `file`. False
    // on a lexical error, with its line and message; `limit` is the most
    // tokens `out` may hold.
    static bool Tokenize(const std::string &text, int file, size_t limit, std::vector<SceneToken> *out,
                         int *errorLine, std::string *error);
};
