// The system's vocabularies: each enumeration with its numeric values, and the
// name table through which the data files name them. Names are used exactly as
// the data files spell them (CM_REMAINDER, CM_RECEPIES, WOM_WHEATHER).
#pragma once

#include <cstdint>

#include "support/tagged_line.h"

namespace vm {
// Command types.
enum CommandType : int32_t {
  CM_NO_COMMAND = 0,
  CM_SHELL = 1,
  CM_EMAIL = 2,
  CM_MEETING = 3,
  CM_REMAINDER = 4,
  CM_SEARCH = 5,
  CM_DEFINE = 6,
  CM_MAP = 7,
  CM_DIRECTIONS = 8,
  CM_TIME = 9,
  CM_WEATHER = 10,
  CM_TRAFFIC = 11,
  CM_ADD_CONTACT = 12,
  CM_MODIFY_CONTACT = 13,
  CM_GETPHONE = 14,
  CM_GETEMAIL = 15,
  CM_TRANSLATE = 16,
  CM_GET_MEETING_BY_DATE = 17,
  CM_ORDER = 18,
  CM_COMPARE = 19,
  CM_OFF = 20,
  CM_LOGOUT = 21,
  CM_LAUNCH_EMAIL = 22,
  CM_EXIT = 23,
  CM_REFERENCE = 24,
  CM_CALC = 25,
  CM_ADD_TASK = 26,
  CM_CMD_SHELL = 27,
  CM_SMS = 28,
  CM_SMS_CARRIER = 29,
  CM_LYRICS = 30,
  CM_WIKI = 31,
  CM_BROWSE = 32,
  CM_TWITTER = 33,
  CM_STOCK = 34,
  CM_SPELL = 35,
  CM_THESAURUS = 36,
  CM_PETS = 37,
  CM_MOVIES = 38,
  CM_CARRENTAL = 39,
  CM_RESTAURANTS = 40,
  CM_FLIGHT = 41,
  CM_RECEPIES = 42,
  CM_BOOKS = 43,
  CM_LAW = 44,
  CM_IMAGES = 45,
  CM_BLOG = 46,
  CM_TRAVEL = 47,
  CM_RADIO = 48,
  CM_NEWS = 49,
  CM_MUSIC = 50,
  CM_EBAY = 51,
  CM_YOUTUBE = 52,
  CM_FLICKR = 53,
  CM_HOTEL = 54,
  CM_FILEOPEN = 55,
  CM_NEWS_SEARCH = 56,
  CM_WEB_1 = 57,
  CM_WEB_2 = 58,
  CM_WEB_3 = 59,
  CM_WEB_4 = 60,
  CM_WEB_5 = 61,
  CM_WEB_6 = 62,
  CM_SHELL_1 = 63,
  CM_SHELL_2 = 64,
  CM_SHELL_3 = 65,
  CM_SHELL_4 = 66,
};
extern const NameEntry kCommandTypes[];

// Executor families.
enum ExecutorType : int32_t {
  EXE_SHELL = 0,
  EXE_EMAIL = 1,
  EXE_WEB = 2,
  EXE_CALC = 3,
  EXE_SYS = 4,
  EXE_SMS = 5,
  EXE_TWIT = 6,
};
extern const NameEntry kExecutorTypes[];

// Argument types.
enum ArgType : int32_t {
  ARG_NONE = 0,
  ARG_FREE = 1,
  ARG_SUBJECT = 2,
  ARG_LOCATION = 3,
  ARG_SOURCE = 4,
  ARG_DEST = 5,
  ARG_EMAIL_ADDRESS = 6,
  ARG_PHONE = 7,
  ARG_CONTACT_PERSON = 8,
  ARG_FILE = 9,
  ARG_IMAGE = 10,
  ARG_TEXT = 11,
  ARG_MY_ADDRESS = 12,
  ARG_URL = 13,
  ARG_TIME = 14,
  ARG_CALC_INPUT = 15,
  ARG_LANG_SOURCE = 16,
  ARG_LANG_DEST = 17,
  ARG_USER_CMD = 18,
};
extern const NameEntry kArgTypes[];

// Argument conditions (bit flags).
enum ArgCondition : int32_t {
  COND_NO_ARG = 0,
  COND_MANDATORY = 1,
  COND_POSSIBLE = 2,
  COND_PREDICT = 4,
  COND_ARG_USER_INPUT_MANDATORY = 8,
};
extern const NameEntry kArgConditions[];

// Word meanings.
enum WordMeaning : int32_t {
  WOM_NONE = 0,
  WOM_WHAT = 1,
  WOM_WHEN = 2,
  WOM_HOW = 3,
  WOM_WHERE = 4,
  WOM_WHO = 5,
  WOM_WHY = 6,
  WOM_WHICH = 7,
  WOM_ADD = 8,
  WOM_EMAIL = 9,
  WOM_SEND = 10,
  WOM_TRANSLATE = 11,
  WOM_DEFINE = 12,
  WOM_WHEATHER = 13,
  WOM_PHONE = 14,
  WOM_TIME = 15,
  WOM_DIRECTIONS = 16,
  WOM_ORDER = 17,
  WOM_COMPARE = 18,
  WOM_EXIT = 19,
  WOM_TO = 20,
  WOM_FROM = 21,
  WOM_IN = 22,
  WOM_AT = 23,
  WOM_OF = 24,
  WOM_IS = 25,
  WOM_THE = 26,
  WOM_WITH = 27,
};
extern const NameEntry kWordMeanings[];

// Word positions.
enum WordPos : int32_t {
  WP_DONTCARE = 0,
  WP_FIRST = 1,
  WP_LAST_WORD = 2,
  WP_NOT_FIRST = 3,
};
extern const NameEntry kWordPositions[];

inline constexpr int kNumCommands = 67;
inline constexpr int kNumArgTypes = 19;

}  // namespace vm
