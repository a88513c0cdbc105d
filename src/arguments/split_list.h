// Lists of recipients as users type them: "ann@example.com, Bob; Carol".
#pragma once

namespace vm {

inline constexpr int kMaxListPieces = 10;

// Cuts text in place at every ";" and "," and stores the pieces in order; returns
// their number (0 to kMaxListPieces). Blanks and tabs around a piece are cut off,
// and runs of separators or blanks give no empty pieces. When there are more
// pieces than places, the last place holds the whole rest of the list, separators
// included, so that nothing the user typed is silently lost.
int SplitList(char* text, char* pieces[kMaxListPieces]);

}  // namespace vm
