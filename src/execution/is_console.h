// Whether an executable is a console program: the shell executor runs those in a
// command window that stays open, so their output can be read. The answer is the
// Subsystem field of the image's optional header; the "PE" signature plays no
// part, and a file too short to hold the fields is no console program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm {

// 1 when the file at path (UTF-8) is a console program, else 0. A file that
// cannot be opened or read counts as no console program (logged at level 1).
int IsConsole(const char* path);

// The same over an image's first size bytes: "MZ", the new-header offset at byte
// 60, and the 16-bit Subsystem at that offset + 92 (the same place for 32- and
// 64-bit images); 3 (Windows character), 5 (OS/2 character) and 7 (POSIX
// character) are console programs. Reads nothing at or beyond size.
int IsConsoleImage(const unsigned char* image, uint64_t size);

}  // namespace vm
