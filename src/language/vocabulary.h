// The system's vocabularies: each enumeration with its numeric values, and the
// name table through which the data files name them. Names are used exactly as
// the data files spell them (CM_REMAINDER, CM_RECEPIES, WOM_WHEATHER).
//
// Each vocabulary is one list, X(name, number), from which both the enumeration
// here and its name table in vocabulary.cpp are made, so the two cannot disagree.
// The numbers are written out rather than counted because they outlive the
// program (the usage counters keep commands by number in the registry): adding a
// name must never move another one.
#pragma once

#include <cstdint>

#include "support/tagged_line.h"

namespace vm {

#define VM_ENUMERATOR(name, number) name = number,

// Command types.
#define VM_COMMAND_TYPES(X)     \
  X(CM_NO_COMMAND, 0)           \
  X(CM_SHELL, 1)                \
  X(CM_EMAIL, 2)                \
  X(CM_MEETING, 3)              \
  X(CM_REMAINDER, 4)            \
  X(CM_SEARCH, 5)               \
  X(CM_DEFINE, 6)               \
  X(CM_MAP, 7)                  \
  X(CM_DIRECTIONS, 8)           \
  X(CM_TIME, 9)                 \
  X(CM_WEATHER, 10)             \
  X(CM_TRAFFIC, 11)             \
  X(CM_ADD_CONTACT, 12)         \
  X(CM_MODIFY_CONTACT, 13)      \
  X(CM_GETPHONE, 14)            \
  X(CM_GETEMAIL, 15)            \
  X(CM_TRANSLATE, 16)           \
  X(CM_GET_MEETING_BY_DATE, 17) \
  X(CM_ORDER, 18)               \
  X(CM_COMPARE, 19)             \
  X(CM_OFF, 20)                 \
  X(CM_LOGOUT, 21)              \
  X(CM_LAUNCH_EMAIL, 22)        \
  X(CM_EXIT, 23)                \
  X(CM_REFERENCE, 24)           \
  X(CM_CALC, 25)                \
  X(CM_ADD_TASK, 26)            \
  X(CM_CMD_SHELL, 27)           \
  X(CM_SMS, 28)                 \
  X(CM_SMS_CARRIER, 29)         \
  X(CM_LYRICS, 30)              \
  X(CM_WIKI, 31)                \
  X(CM_BROWSE, 32)              \
  X(CM_TWITTER, 33)             \
  X(CM_STOCK, 34)               \
  X(CM_SPELL, 35)               \
  X(CM_THESAURUS, 36)           \
  X(CM_PETS, 37)                \
  X(CM_MOVIES, 38)              \
  X(CM_CARRENTAL, 39)           \
  X(CM_RESTAURANTS, 40)         \
  X(CM_FLIGHT, 41)              \
  X(CM_RECEPIES, 42)            \
  X(CM_BOOKS, 43)               \
  X(CM_LAW, 44)                 \
  X(CM_IMAGES, 45)              \
  X(CM_BLOG, 46)                \
  X(CM_TRAVEL, 47)              \
  X(CM_RADIO, 48)               \
  X(CM_NEWS, 49)                \
  X(CM_MUSIC, 50)               \
  X(CM_EBAY, 51)                \
  X(CM_YOUTUBE, 52)             \
  X(CM_FLICKR, 53)              \
  X(CM_HOTEL, 54)               \
  X(CM_FILEOPEN, 55)            \
  X(CM_NEWS_SEARCH, 56)         \
  X(CM_WEB_1, 57)               \
  X(CM_WEB_2, 58)               \
  X(CM_WEB_3, 59)               \
  X(CM_WEB_4, 60)               \
  X(CM_WEB_5, 61)               \
  X(CM_WEB_6, 62)               \
  X(CM_SHELL_1, 63)             \
  X(CM_SHELL_2, 64)             \
  X(CM_SHELL_3, 65)             \
  X(CM_SHELL_4, 66)
enum CommandType : int32_t { VM_COMMAND_TYPES(VM_ENUMERATOR) };
extern const NameEntry kCommandTypes[];

// Executor families.
#define VM_EXECUTOR_TYPES(X) \
  X(EXE_SHELL, 0)            \
  X(EXE_EMAIL, 1)            \
  X(EXE_WEB, 2)              \
  X(EXE_CALC, 3)             \
  X(EXE_SYS, 4)              \
  X(EXE_SMS, 5)              \
  X(EXE_TWIT, 6)
enum ExecutorType : int32_t { VM_EXECUTOR_TYPES(VM_ENUMERATOR) };
extern const NameEntry kExecutorTypes[];

// Argument types.
#define VM_ARG_TYPES(X)    \
  X(ARG_NONE, 0)           \
  X(ARG_FREE, 1)           \
  X(ARG_SUBJECT, 2)        \
  X(ARG_LOCATION, 3)       \
  X(ARG_SOURCE, 4)         \
  X(ARG_DEST, 5)           \
  X(ARG_EMAIL_ADDRESS, 6)  \
  X(ARG_PHONE, 7)          \
  X(ARG_CONTACT_PERSON, 8) \
  X(ARG_FILE, 9)           \
  X(ARG_IMAGE, 10)         \
  X(ARG_TEXT, 11)          \
  X(ARG_MY_ADDRESS, 12)    \
  X(ARG_URL, 13)           \
  X(ARG_TIME, 14)          \
  X(ARG_CALC_INPUT, 15)    \
  X(ARG_LANG_SOURCE, 16)   \
  X(ARG_LANG_DEST, 17)     \
  X(ARG_USER_CMD, 18)
enum ArgType : int32_t { VM_ARG_TYPES(VM_ENUMERATOR) };
extern const NameEntry kArgTypes[];

// Argument conditions (bit flags).
#define VM_ARG_CONDITIONS(X) \
  X(COND_NO_ARG, 0)          \
  X(COND_MANDATORY, 1)       \
  X(COND_POSSIBLE, 2)        \
  X(COND_PREDICT, 4)         \
  X(COND_ARG_USER_INPUT_MANDATORY, 8)
enum ArgCondition : int32_t { VM_ARG_CONDITIONS(VM_ENUMERATOR) };
extern const NameEntry kArgConditions[];

// Word meanings.
#define VM_WORD_MEANINGS(X) \
  X(WOM_NONE, 0)            \
  X(WOM_WHAT, 1)            \
  X(WOM_WHEN, 2)            \
  X(WOM_HOW, 3)             \
  X(WOM_WHERE, 4)           \
  X(WOM_WHO, 5)             \
  X(WOM_WHY, 6)             \
  X(WOM_WHICH, 7)           \
  X(WOM_ADD, 8)             \
  X(WOM_EMAIL, 9)           \
  X(WOM_SEND, 10)           \
  X(WOM_TRANSLATE, 11)      \
  X(WOM_DEFINE, 12)         \
  X(WOM_WHEATHER, 13)       \
  X(WOM_PHONE, 14)          \
  X(WOM_TIME, 15)           \
  X(WOM_DIRECTIONS, 16)     \
  X(WOM_ORDER, 17)          \
  X(WOM_COMPARE, 18)        \
  X(WOM_EXIT, 19)           \
  X(WOM_TO, 20)             \
  X(WOM_FROM, 21)           \
  X(WOM_IN, 22)             \
  X(WOM_AT, 23)             \
  X(WOM_OF, 24)             \
  X(WOM_IS, 25)             \
  X(WOM_THE, 26)            \
  X(WOM_WITH, 27)
enum WordMeaning : int32_t { VM_WORD_MEANINGS(VM_ENUMERATOR) };
extern const NameEntry kWordMeanings[];

// Word positions.
#define VM_WORD_POSITIONS(X) \
  X(WP_DONTCARE, 0)          \
  X(WP_FIRST, 1)             \
  X(WP_LAST_WORD, 2)         \
  X(WP_NOT_FIRST, 3)
enum WordPos : int32_t { VM_WORD_POSITIONS(VM_ENUMERATOR) };
extern const NameEntry kWordPositions[];

#undef VM_ENUMERATOR

inline constexpr int kNumCommands = 67;
inline constexpr int kNumArgTypes = 19;

}  // namespace vm
