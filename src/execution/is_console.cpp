// The reading of an executable's header behind IsConsole; the file is opened by
// the platform's edge (is_console_win32.cpp maps it, the native stand-in reads it).
#include "execution/is_console.h"

namespace vm {

namespace {

constexpr uint64_t kNewHeaderOffsetAt = 60;  // e_lfanew of the DOS header
constexpr uint64_t kSubsystemAt = 92;        // from the new header: signature, file header, optional header

uint32_t ReadLittle32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int IsConsoleImage(const unsigned char* image, uint64_t size) {
  if (image == nullptr || size < 2 || image[0] != 'M' || image[1] != 'Z') return 0;
  if (size < kNewHeaderOffsetAt + 4) return 0;
  // 64-bit arithmetic: an offset near 4 GiB cannot wrap around to a small one.
  const uint64_t subsystemAt = static_cast<uint64_t>(ReadLittle32(image + kNewHeaderOffsetAt)) + kSubsystemAt;
  if (subsystemAt + 2 > size) return 0;
  const unsigned subsystem = static_cast<unsigned>(image[subsystemAt]) | static_cast<unsigned>(image[subsystemAt + 1])
                                                                             << 8;
  switch (subsystem) {
    case 3:  // IMAGE_SUBSYSTEM_WINDOWS_CUI
    case 5:  // IMAGE_SUBSYSTEM_OS2_CUI
    case 7:  // IMAGE_SUBSYSTEM_POSIX_CUI
      return 1;
    default:
      return 0;
  }
}

}  // namespace vm
