#pragma once
// Numbers in the form POV-Ray and our files read (a decimal point, no
// grouping), whatever locale the process has set: while a CLocaleScope
// lives, its thread formats and parses numbers in the "C" locale. A program
// using the core may call setlocale(LC_ALL, "") for its own texts.

#include <locale.h>

namespace kit {

class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t previous_;
};

}  // namespace kit
