#pragma once
// Message codes the platform layer itself sends or understands, and key codes
// used for shortcuts. Four-character codes are written as numbers.

#include <cstdint>

namespace kit {

constexpr uint32_t kQuitRequested = 0x5F515251;    // '_QRQ'
constexpr uint32_t kAboutRequested = 0x5F414252;   // '_ABR'
constexpr uint32_t kRefsReceived = 0x5F525243;     // '_RRC'
constexpr uint32_t kOpenUrl = 0x4E504F50;          // 'NPOP'

constexpr char kBackspaceKey = 8;
constexpr char kTabKey = 9;
constexpr char kEnterKey = 10;
constexpr char kEscapeKey = 27;
constexpr char kSpaceKey = 32;
constexpr char kDeleteKey = 127;

}  // namespace kit
