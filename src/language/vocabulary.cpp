// Name tables of the vocabularies. Each ends with the sentinel " ", whose key is
// the number of real entries (9 for the condition flags).
#include "language/vocabulary.h"

namespace vm {
const NameEntry kCommandTypes[] = {
    {0, "CM_NO_COMMAND"},    {1, "CM_SHELL"},
    {2, "CM_EMAIL"},         {3, "CM_MEETING"},
    {4, "CM_REMAINDER"},     {5, "CM_SEARCH"},
    {6, "CM_DEFINE"},        {7, "CM_MAP"},
    {8, "CM_DIRECTIONS"},    {9, "CM_TIME"},
    {10, "CM_WEATHER"},      {11, "CM_TRAFFIC"},
    {12, "CM_ADD_CONTACT"},  {13, "CM_MODIFY_CONTACT"},
    {14, "CM_GETPHONE"},     {15, "CM_GETEMAIL"},
    {16, "CM_TRANSLATE"},    {17, "CM_GET_MEETING_BY_DATE"},
    {18, "CM_ORDER"},        {19, "CM_COMPARE"},
    {20, "CM_OFF"},          {21, "CM_LOGOUT"},
    {22, "CM_LAUNCH_EMAIL"}, {23, "CM_EXIT"},
    {24, "CM_REFERENCE"},    {25, "CM_CALC"},
    {26, "CM_ADD_TASK"},     {27, "CM_CMD_SHELL"},
    {28, "CM_SMS"},          {29, "CM_SMS_CARRIER"},
    {30, "CM_LYRICS"},       {31, "CM_WIKI"},
    {32, "CM_BROWSE"},       {33, "CM_TWITTER"},
    {34, "CM_STOCK"},        {35, "CM_SPELL"},
    {36, "CM_THESAURUS"},    {37, "CM_PETS"},
    {38, "CM_MOVIES"},       {39, "CM_CARRENTAL"},
    {40, "CM_RESTAURANTS"},  {41, "CM_FLIGHT"},
    {42, "CM_RECEPIES"},     {43, "CM_BOOKS"},
    {44, "CM_LAW"},          {45, "CM_IMAGES"},
    {46, "CM_BLOG"},         {47, "CM_TRAVEL"},
    {48, "CM_RADIO"},        {49, "CM_NEWS"},
    {50, "CM_MUSIC"},        {51, "CM_EBAY"},
    {52, "CM_YOUTUBE"},      {53, "CM_FLICKR"},
    {54, "CM_HOTEL"},        {55, "CM_FILEOPEN"},
    {56, "CM_NEWS_SEARCH"},  {57, "CM_WEB_1"},
    {58, "CM_WEB_2"},        {59, "CM_WEB_3"},
    {60, "CM_WEB_4"},        {61, "CM_WEB_5"},
    {62, "CM_WEB_6"},        {63, "CM_SHELL_1"},
    {64, "CM_SHELL_2"},      {65, "CM_SHELL_3"},
    {66, "CM_SHELL_4"},      {67, " "},
};

const NameEntry kExecutorTypes[] = {
    {0, "EXE_SHELL"}, {1, "EXE_EMAIL"}, {2, "EXE_WEB"},  {3, "EXE_CALC"},
    {4, "EXE_SYS"},   {5, "EXE_SMS"},   {6, "EXE_TWIT"}, {7, " "},
};

const NameEntry kArgTypes[] = {
    {0, "ARG_NONE"},           {1, "ARG_FREE"},       {2, "ARG_SUBJECT"},       {3, "ARG_LOCATION"},
    {4, "ARG_SOURCE"},         {5, "ARG_DEST"},       {6, "ARG_EMAIL_ADDRESS"}, {7, "ARG_PHONE"},
    {8, "ARG_CONTACT_PERSON"}, {9, "ARG_FILE"},       {10, "ARG_IMAGE"},        {11, "ARG_TEXT"},
    {12, "ARG_MY_ADDRESS"},    {13, "ARG_URL"},       {14, "ARG_TIME"},         {15, "ARG_CALC_INPUT"},
    {16, "ARG_LANG_SOURCE"},   {17, "ARG_LANG_DEST"}, {18, "ARG_USER_CMD"},     {19, " "},
};

const NameEntry kArgConditions[] = {
    {0, "COND_NO_ARG"},
    {1, "COND_MANDATORY"},
    {2, "COND_POSSIBLE"},
    {4, "COND_PREDICT"},
    {8, "COND_ARG_USER_INPUT_MANDATORY"},
    {9, " "},
};

const NameEntry kWordMeanings[] = {
    {0, "WOM_NONE"},
    {1, "WOM_WHAT"},
    {2, "WOM_WHEN"},
    {3, "WOM_HOW"},
    {4, "WOM_WHERE"},
    {5, "WOM_WHO"},
    {6, "WOM_WHY"},
    {7, "WOM_WHICH"},
    {8, "WOM_ADD"},
    {9, "WOM_EMAIL"},
    {10, "WOM_SEND"},
    {11, "WOM_TRANSLATE"},
    {12, "WOM_DEFINE"},
    {13, "WOM_WHEATHER"},
    {14, "WOM_PHONE"},
    {15, "WOM_TIME"},
    {16, "WOM_DIRECTIONS"},
    {17, "WOM_ORDER"},
    {18, "WOM_COMPARE"},
    {19, "WOM_EXIT"},
    {20, "WOM_TO"},
    {21, "WOM_FROM"},
    {22, "WOM_IN"},
    {23, "WOM_AT"},
    {24, "WOM_OF"},
    {25, "WOM_IS"},
    {26, "WOM_THE"},
    {27, "WOM_WITH"},
    {28, " "},
};

const NameEntry kWordPositions[] = {
    {0, "WP_DONTCARE"}, {1, "WP_FIRST"}, {2, "WP_LAST_WORD"}, {3, "WP_NOT_FIRST"}, {4, " "},
};

}  // namespace vm
