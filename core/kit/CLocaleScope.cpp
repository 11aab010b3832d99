#include "kit/CLocaleScope.h"

namespace kit {

static locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// uselocale() changes only the calling thread, so the library's reader
// threads and the window's thread never see each other's switch.
CLocaleScope::CLocaleScope() : previous_(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(previous_); }

}  // namespace kit
