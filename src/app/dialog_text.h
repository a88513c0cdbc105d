// The texts the small windows show, worked out apart from the windows: the
// logic hands them UTF-8 of any length, the windows take UTF-16 cut to their
// sizes.
#pragma once

#include <cstddef>
#include <string>

namespace vm {

// The longest list entry and title the list selection shows, the longest text
// the text input takes, and the longest result the result window keeps.
inline constexpr size_t kSelectTextMax = 199;
inline constexpr size_t kAskTextMax = 199;
inline constexpr size_t kResultTextMax = 2047;
inline constexpr size_t kProductVersionMax = 259;

// utf8 (nullptr reads as "") as UTF-16 of at most maxUnits units; a cut never
// leaves half of a surrogate pair behind.
std::u16string CutToUnits(const char* utf8, size_t maxUnits);
std::u16string CutToUnits(std::u16string text, size_t maxUnits);

// The result as the result window keeps it: at most kResultTextMax units, each
// line break as CR LF, which is the only one a multi-line edit shows as a break
// (the logic writes its lines with LF alone).
std::u16string ResultWindowText(const char* utf8);

}  // namespace vm
