#pragma once
// One token of POV-Ray scene language, with where it stands.

#include <string>

struct SceneToken {
    enum Kind { kEnd, kNumber, kString, kWord, kSymbol, kDirective };

    Kind kind = kEnd;
    std::string text;  // the word, the symbol, the directive's name or the string's content
    double number = 0.0;
    int file = 0;  // index into the reader's list of files
    int line = 0;
};
