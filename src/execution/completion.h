// Completion: the list under the command bar's input line while the user types,
// and the Tab extension of the input to what every listed entry shares.
//
// The bar asks GetDirs first with the UTF-16 text it holds; only when that answers
// kNotFolderCommand does it convert the text to UTF-8 and ask GetNextAutoComplit.
// Every completion text lives in the one completion area (100 buffers of 128
// bytes); a result only points into it, so a list stays valid until the next
// completion. Nothing here allocates: the area, the path pieces of the tree walk
// and the working copy of the text are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "execution/working_dirs.h"
#include "language/parse_session.h"
#include "language/template_tree.h"

namespace vm {

inline constexpr int kMaxCompletions = 100;                   // results of one completion
inline constexpr size_t kCompletionTextSize = kListSlotSize;  // 127 bytes and the terminator
inline constexpr int kMaxCompletionDepth = 50;                // levels the tree walk goes down
inline constexpr size_t kPieceSize = 32;                      // 31 bytes and the terminator

// The text chosen at each depth of the walk: a node's word, the free text typed
// for a "*", or "<ARG>".
using CompletionPieces = char[kMaxCompletionDepth][kPieceSize];

// The shared completion area: kMaxCompletions buffers of kCompletionTextSize
// bytes. Type completion zero-fills it and gives result i buffer i; the folder
// completion writes its names into it.
ListSlot* CompletionArea();

// Folder completion of a "cd" sentence. text is the bar's input as it holds it,
// UTF-16 (converted here, into a fixed buffer, for the working folders). The
// sub-folders found become results of kind KIND_FOLDER (no detail), at most
// min(max, kMaxCompletions); *width (when given) receives the length of the
// longest, in characters. Their number; kNotFolderCommand when text is no folder
// command (the bar then asks GetNextAutoComplit), or after an unexpected failure.
int32_t GetDirs(const char16_t* text, CompletionResult* results, int max, int32_t* width);

// Type completion of the UTF-8 text: the sentences of the template tree that the
// text can still become and the files of the current folder whose names begin
// with it, sorted by text without regard to case, together with the programs the
// matcher finds for the typed name (after openings and a launch verb, which their
// entries repeat: "open Mozilla Thunderbird "), in rank order. The programs of
// the strong tiers come before the sentences, the others after them; while
// sentences are there, programs take at most half of the places. A typed text
// the parser reads whole puts its reading first. Posts string 50002 to the
// result line first. At most 10 results for a text shorter than 2 bytes, 30 for
// one of exactly 2, else max (never more than kMaxCompletions). Their number.
int32_t GetNextAutoComplit(const char* text, CompletionResult* results, int max);

// What Enter starts for a text that nothing else understood: the command line of
// the program that the text's list shows first, or nullptr when the list begins
// with something else. The list is made as GetNextAutoComplit makes it, in an
// area of its own, so the one on the screen stays as it is.
const char* ProgramOnEnter(const char* text);

// The tree's walk: results[0..max) must point at text buffers of
// kCompletionTextSize bytes. The number of places written: max when there were
// more matches than places, the last place then holding the last match found.
// GetNextAutoComplit walks it without the program names.
int32_t GetTypeCompletion(const char* text, CompletionResult* results, int max);

// The walk from node and its later siblings with typed word wordIndex at the
// given depth. count is the next place to write; when it reaches max it steps
// back by one, so that later matches rewrite the last place, and
// *lastPlaceWritten (when given) is set.
void AddPossibleStrigs(const WordNode* node, char* const* words, int wordCount, int wordIndex, int depth,
                       CompletionPieces& pieces, int& count, CompletionResult* results, int max,
                       bool* lastPlaceWritten = nullptr);

// Tab: extends text (UTF-16) over the listed entries to what they all share from
// its last character on, compared without regard to ASCII letter case and never
// past "<" or "\". An entry at least as long as the text that does not begin
// with it (a program listed for its initials or a slip) takes no part. The last
// typed character and the added ones take the first long enough entry's case. out (outSize units, terminator included) receives the
// result; its length, or 0 for an empty text.
int32_t ExtendCompletion(const char16_t* text, const char16_t* const* entries, int entryCount, char16_t* out,
                         size_t outSize);

}  // namespace vm
