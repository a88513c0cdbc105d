// Name tables of the vocabularies, made from the lists in vocabulary.h. Each ends
// with the sentinel " ", whose key is one past the family's highest number: the
// number of real entries, or 9 for the condition flags.
#include "language/vocabulary.h"

#include <initializer_list>
#include <type_traits>

namespace vm {

namespace {

#define VM_KEY(name, number) name,

constexpr int32_t OnePastHighest(std::initializer_list<int32_t> keys) {
  int32_t past = 0;
  for (int32_t k : keys) past = k >= past ? k + 1 : past;
  return past;
}

// Numbered 0, 1, 2, ... in list order, as these families always have been: a
// repeated or skipped number can only be a slip, and g_Commands is indexed by the
// command number.
constexpr bool Dense(std::initializer_list<int32_t> keys) {
  int32_t expected = 0;
  for (int32_t k : keys) {
    if (k != expected++) return false;
  }
  return true;
}

// Flags combine by "|", so each must be a distinct single bit (or none at all).
constexpr bool DistinctFlags(std::initializer_list<int32_t> keys) {
  int32_t seen = 0;
  for (int32_t k : keys) {
    if (k != 0 && ((k & (k - 1)) != 0 || (seen & k) != 0)) return false;
    seen |= k;
  }
  return true;
}

static_assert(Dense({VM_COMMAND_TYPES(VM_KEY)}));
static_assert(Dense({VM_EXECUTOR_TYPES(VM_KEY)}));
static_assert(Dense({VM_ARG_TYPES(VM_KEY)}));
static_assert(DistinctFlags({VM_ARG_CONDITIONS(VM_KEY)}));
static_assert(Dense({VM_WORD_MEANINGS(VM_KEY)}));
static_assert(Dense({VM_WORD_POSITIONS(VM_KEY)}));

}  // namespace

#define VM_NAME_ENTRY(name, number) {name, #name},
// clang-format off
#define VM_NAME_TABLE(LIST) {LIST(VM_NAME_ENTRY) {OnePastHighest({LIST(VM_KEY)}), " "}}
// clang-format on

const NameEntry kCommandTypes[] = VM_NAME_TABLE(VM_COMMAND_TYPES);
const NameEntry kExecutorTypes[] = VM_NAME_TABLE(VM_EXECUTOR_TYPES);
const NameEntry kArgTypes[] = VM_NAME_TABLE(VM_ARG_TYPES);
const NameEntry kArgConditions[] = VM_NAME_TABLE(VM_ARG_CONDITIONS);
const NameEntry kWordMeanings[] = VM_NAME_TABLE(VM_WORD_MEANINGS);
const NameEntry kWordPositions[] = VM_NAME_TABLE(VM_WORD_POSITIONS);

#undef VM_NAME_TABLE
#undef VM_NAME_ENTRY
#undef VM_KEY

// Every command and argument type has its slot; the sentinel comes on top.
static_assert(std::extent_v<decltype(kCommandTypes)> == kNumCommands + 1);
static_assert(std::extent_v<decltype(kArgTypes)> == kNumArgTypes + 1);

}  // namespace vm
