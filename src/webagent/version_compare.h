// Ordering of version texts, as the update list and the registry write them
// ("2009.06", "1.2.10").
#pragma once

namespace vm {

// Negative, 0 or positive as a is older than, the same as or newer than b.
// The texts are compared part by part at the dots: two parts of digits as
// numbers (so 1.2.10 is newer than 1.2.9, and "05" equals "5"), any other
// parts byte by byte; when one text runs out first, the longer is newer. Texts
// of equal width compare as they do byte by byte ("2009.05" < "2009.06").
int CompareVersions(const char* a, const char* b);

}  // namespace vm
