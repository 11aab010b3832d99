#pragma once
// The program's release, said by --version, the About box and the header of
// an exported library.

namespace kit {

constexpr const char kRelease[] = "1.4.1";

}  // namespace kit
