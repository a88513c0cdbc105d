// The shipped language data (data/Lex.xml, Words.xml and Cmds.xml) against the
// sentences people type: each reaches its command, through the parser the bar
// uses, with argument texts free of the pattern's own words.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/test_env.h"
#include "language/catalogue.h"
#include "language/index_folders.h"
#include "language/lex_builder.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/vocabulary.h"
#include "language/words.h"
#include "support/tagged_line.h"

namespace {

// Fixture for every test here. Each test gets fresh temporary folders and a log whose lines the
// first test reads back. The shipped language is loaded into the parser before each test and freed
// after it, so each test starts from its own load.
class ShippedPhrasingsTest : public ::testing::Test {
 protected:
  // Order matters here. The program file and the Windows folder of folders_ must be set before the
  // language loads, because the indexed program shares the tree with the templates. Rows such as
  // "notepad" reaching SHELL and "notepad notes.txt" reaching SHELL|notes.txt rest on that file
  // being present when the load runs.
  void SetUp() override {
    // One indexed program, found in the Windows folder, shares the tree with the templates.
    vmtest::WriteFileBytes(windows_.File("notepad.exe"), "");
    // Names the temporary folder holding notepad.exe as the system Windows folder of the index
    // folders. This is set before the load, which is the next step.
    folders_.system.windows = windows_.path();
    // A fatal failure in SetUp makes gtest skip the test body. A load that fails is then reported
    // once, here, rather than as a failure on each of the hundreds of phrases.
    ASSERT_TRUE(vmtest::LoadShippedLanguage(dir_));
  }
  // The parser is freed after each test, so the next test's SetUp loads the data into an empty
  // parser. No test then starts with the parse state that an earlier test left behind.
  void TearDown() override { vm::FreeParser(); }

  // Every check goes through vmtest::ParsedText. The table shows its form: the command name, then
  // each argument text after a "|", and an empty string where the sentence reaches no command.
  static std::string Parse(const std::string& sentence) { return vmtest::ParsedText(sentence); }

  // Members are built before SetUp runs. The log therefore already exists when the language is
  // loaded, and it catches the messages of that load.
  vmtest::ScopedLog log_;
  // Folder handed to LoadShippedLanguage, so each test loads into its own fresh directory.
  vmtest::ScopedTempDir dir_;
  // Folder that folders_ names as the Windows folder. It holds only the empty notepad.exe written
  // in SetUp.
  vmtest::ScopedTempDir windows_;
  // Index folders whose system.windows field SetUp fills before the load. The load is the step
  // that reads them.
  vmtest::OwnIndexFolders folders_;
};

// One row of the table: a sentence as a person would type it, and the text Parse must return for
// it.
struct Phrase {
  const char* sentence;
  // An empty expected text means the sentence must reach no command. Such rows are kept out of the
  // set of reached commands in the last test.
  const char* expected;  // as Parse gives it
};

// clang-format off
const Phrase kPhrases[] = {
    // Mail: imperatives, articles, polite forms, the product's name.
    {"email bob about dinner", "EMAIL|bob|dinner"},
    {"send an email to bob about dinner", "EMAIL|bob|dinner"},
    {"send a message to bob about the budget", "EMAIL|bob|the budget"},
    {"write an e-mail to ann regarding the trip", "EMAIL|ann|the trip"},
    {"send mail to John Smith", "EMAIL|John Smith"},
    {"email to ann", "EMAIL|ann"},
    {"email report.txt to bob", "EMAIL|report.txt|bob"},
    {"send link www.example.com to ann", "EMAIL|www.example.com|ann"},
    {"please email bob about dinner", "EMAIL|bob|dinner"},
    {"velmarin email bob about dinner", "EMAIL|bob|dinner"},
    {"please send an email to bob about dinner", "EMAIL|bob|dinner"},
    {"can you email bob about dinner", "EMAIL|bob|dinner"},
    {"could you send an email to ann", "EMAIL|ann"},
    {"i want to email bob about dinner", "EMAIL|bob|dinner"},
    {"i need to send an email to bob about the budget", "EMAIL|bob|the budget"},
    {"I'd like to send an email to Ann", "EMAIL|Ann"},
    {"new email", "LAUNCH_EMAIL"},
    {"write an email", "LAUNCH_EMAIL"},
    {"compose a new message", "LAUNCH_EMAIL"},
    {"i want to write an email", "LAUNCH_EMAIL"},
    // "send" goes on with what is sent: a * right after it would put "send <ARG> ..."
    // at the top of the completions of every "send" sentence.
    {"send bob an email about dinner", ""},

    // The mail client's calendar, tasks and contacts.
    {"meetings on friday", "GET_MEETING_BY_DATE|friday"},
    {"show my meetings tomorrow", "GET_MEETING_BY_DATE|tomorrow"},
    {"show me my calendar for monday", "GET_MEETING_BY_DATE|monday"},
    {"what meetings do i have tomorrow", "GET_MEETING_BY_DATE|tomorrow"},
    {"what's on my calendar for friday", "GET_MEETING_BY_DATE|friday"},
    {"do i have any meetings today", "GET_MEETING_BY_DATE|today"},
    {"my appointments tomorrow", "GET_MEETING_BY_DATE|tomorrow"},
    {"meeting with ann at 3:00 pm tomorrow", "MEETING|ann|3:00 pm tomorrow"},
    {"schedule a meeting with ann at 3:00 pm tomorrow", "MEETING|ann|3:00 pm tomorrow"},
    {"schedule a meeting with ann on friday at 2:00 pm about the budget",
     "MEETING|ann|friday at 2:00 pm|the budget"},
    {"set up a meeting with ann on friday", "MEETING|ann|friday"},
    {"set up a meeting tomorrow at 10:00 am with bob", "MEETING|tomorrow at 10:00 am|bob"},
    {"book a meeting about the budget on monday", "MEETING|the budget|monday"},
    {"arrange a meeting for friday at 9:00 am with the team", "MEETING|friday at 9:00 am|the team"},
    {"new meeting with carol at 4:00 pm", "MEETING|carol|4:00 pm"},
    {"please schedule a meeting with ann on friday", "MEETING|ann|friday"},
    {"can you set up a meeting with bob at 11:00 am", "MEETING|bob|11:00 am"},
    {"i need to schedule a meeting with ann on monday", "MEETING|ann|monday"},
    {"remind me to call ann at 5:00 pm", "REMAINDER|call ann|5:00 pm"},
    {"remind me tomorrow at 9:00 am to call the bank", "REMAINDER|tomorrow at 9:00 am|call the bank"},
    {"set a reminder to water the plants on saturday", "REMAINDER|water the plants|saturday"},
    {"set a reminder for 6:00 pm to leave", "REMAINDER|6:00 pm|leave"},
    {"please remind me about the dentist on friday", "REMAINDER|the dentist|friday"},
    {"can you remind me to pay rent on monday", "REMAINDER|pay rent|monday"},
    {"remind me to call the bank", "ADD_TASK|call the bank"},
    {"add a task to call the bank", "ADD_TASK|call the bank"},
    {"add task to buy milk by friday", "ADD_TASK|buy milk|friday"},
    {"create a todo pick up the kids", "ADD_TASK|pick up the kids"},
    {"task call Ann due tomorrow 5:00 pm", "ADD_TASK|call Ann|tomorrow 5:00 pm"},
    {"add buy milk to my list", "ADD_TASK|buy milk"},
    {"add renew passport to my to-do list", "ADD_TASK|renew passport"},
    {"remember to water the plants", "ADD_TASK|water the plants"},
    {"please add a task to book the flights", "ADD_TASK|book the flights"},
    {"add contact Carol King email carol@example.com", "ADD_CONTACT|Carol King|carol@example.com"},
    {"add a contact Dan Brown phone 555-123-4567", "ADD_CONTACT|Dan Brown|555-123-4567"},
    {"create a new contact", "ADD_CONTACT"},  // answered "Please give the contact name"
    {"add Eve Stone to my contacts", "ADD_CONTACT|Eve Stone"},
    {"add Eve Stone to the address book", "ADD_CONTACT|Eve Stone"},
    {"change contact mary email mary@new.example.com", "MODIFY_CONTACT|mary|mary@new.example.com"},
    {"change mary's email to mary@new.example.com", "MODIFY_CONTACT|mary's|mary@new.example.com"},
    {"update the phone number of bob to 555-987-6543", "MODIFY_CONTACT|bob|555-987-6543"},
    // A name typed with "'s" finds its contact without it (FindContactsByName).
    {"what is ann's phone number", "GETPHONE|ann's"},
    {"what's the phone number of ann lee", "GETPHONE|ann lee"},
    {"find bob's mobile number", "GETPHONE|bob's"},
    {"ann's phone number", "GETPHONE|ann's"},
    {"phone number of ann", "GETPHONE|ann"},
    {"what is carol's email address", "GETEMAIL|carol's"},
    {"what is the email address of carol", "GETEMAIL|carol"},
    {"show me bob's email address", "GETEMAIL|bob's"},
    {"email address for ann", "GETEMAIL|ann"},
    {"contact info for ann", "GETEMAIL|ann"},

    // Text messages and status posts.
    {"text ann saying running late", "SMS|ann|running late"},
    {"send a text to ann saying running late", "SMS|ann|running late"},
    {"send an sms to 555-123-4567 saying on my way", "SMS|555-123-4567|on my way"},
    {"send a text message to bob that the door is open", "SMS|bob|the door is open"},
    {"send a message to ann saying i'm late", "SMS|ann|i'm late"},
    {"tell bob that dinner is ready", "SMS|bob|dinner is ready"},
    {"please text ann saying call me", "SMS|ann|call me"},
    {"can you send a text to bob saying hi", "SMS|bob|hi"},
    {"i need to text ann that i'm on my way", "SMS|ann|i'm on my way"},
    {"change carrier for 555-123-4567", "SMS_CARRIER|555-123-4567"},
    {"set the carrier", "SMS_CARRIER"},
    {"tweet landed in Oslo", "TWITTER|landed in Oslo"},
    {"post landed safely to twitter", "TWITTER|landed safely"},
    {"send a tweet saying hello world", "TWITTER|hello world"},
    {"update my status to working from home", "TWITTER|working from home"},

    // The computer and the bar itself.
    {"shut down the computer", "OFF"},
    {"shut down my laptop", "OFF"},
    {"turn off the computer", "OFF"},
    {"turn the pc off", "OFF"},
    {"please shut down", "OFF"},
    {"log off", "LOGOUT"},
    {"sign me out", "LOGOUT"},
    {"log out of windows", "LOGOUT"},
    {"exit", "EXIT"},
    {"exit velmarin", "EXIT"},
    {"close velmarin", "EXIT"},
    {"quit", "EXIT"},
    {"never mind", "EXIT"},
    {"hide the bar", "EXIT"},
    {"velmarin close", "EXIT"},

    // Calculation, programs, files, folders and console commands.
    {"calculate 2*(3+4)", "CALC|2*(3+4)"},
    {"how much is 15*4", "CALC|15*4"},
    {"please calculate 7/2", "CALC|7/2"},
    {"notepad", "SHELL"},
    {"notepad notes.txt", "SHELL|notes.txt"},
    {"ping example.com", "CMD_SHELL|example.com"},
    {"ipconfig", "CMD_SHELL"},
    {"open a file", "FILEOPEN"},
    {"open the document", "FILEOPEN"},
    {"browse for a file", "FILEOPEN"},
    {"choose a file", "FILEOPEN"},
    {"i want to open a file", "FILEOPEN"},
    {"cd", "FILEOPEN"},
    {"shell:downloads", "SHELL_1"},
    {"shell:profile", "SHELL_1"},
    {"shell:recyclebinfolder", "SHELL_2"},
    {"shell:sendto", "SHELL_3"},
    {"shell:controlpanelfolder", "SHELL_4"},

    // The web: pages and searches.
    {"go to www.example.com", "BROWSE|www.example.com"},
    {"open website example.com", "BROWSE|example.com"},
    {"open the website example.com", "BROWSE|example.com"},
    {"google cheap flights", "SEARCH|cheap flights"},
    {"search for the best pizza", "SEARCH|the best pizza"},
    {"search the web for pizza dough", "SEARCH|pizza dough"},
    {"look up pizza dough", "SEARCH|pizza dough"},
    {"find the nearest pharmacy", "SEARCH|nearest pharmacy"},
    {"find out who won the game", "SEARCH|who won the game"},
    {"what is the capital of france", "SEARCH|capital of france"},
    {"what is a quark", "SEARCH|quark"},
    {"what is dark matter", "SEARCH|dark matter"},
    {"what's the speed of light", "SEARCH|speed of light"},
    {"how do i fix a flat tire", "SEARCH|fix a flat tire"},
    {"how old is the universe", "SEARCH|old is the universe"},
    {"why is the sky blue", "SEARCH|is the sky blue"},
    {"can you look up pizza dough", "SEARCH|pizza dough"},
    {"please search for train times", "SEARCH|train times"},
    {"i want to know who won the game", "SEARCH|who won the game"},
    {"tell me a joke", "SEARCH|a joke"},
    {"define serendipity", "DEFINE|serendipity"},
    {"what does serendipity mean", "DEFINE|serendipity"},
    {"what is the meaning of serendipity", "DEFINE|serendipity"},
    {"what's the definition of irony", "DEFINE|irony"},
    {"what does the word irony mean", "DEFINE|irony"},
    {"what does nasa stand for", "DEFINE|nasa"},
    {"spell necessary", "SPELL|necessary"},
    {"how do you spell necessary", "SPELL|necessary"},
    {"how is necessary spelled", "SPELL|necessary"},
    {"check the spelling of necessary", "SPELL|necessary"},
    {"synonyms for happy", "THESAURUS|happy"},
    {"another word for happy", "THESAURUS|happy"},
    {"what's another word for happy", "THESAURUS|happy"},
    {"what is a synonym for happy", "THESAURUS|happy"},
    {"wikipedia ada lovelace", "WIKI|ada lovelace"},
    {"who is ada lovelace", "WIKI|ada lovelace"},
    {"who's ada lovelace", "WIKI|ada lovelace"},
    {"tell me about the roman empire", "WIKI|the roman empire"},
    {"look up ada lovelace on wikipedia", "WIKI|ada lovelace"},
    {"encyclopedia roman empire", "REFERENCE|roman empire"},
    {"look up the roman empire in the encyclopedia", "REFERENCE|roman empire"},
    {"translate good morning to french", "TRANSLATE|good morning|french"},
    {"translate hola from spanish to english", "TRANSLATE|hola|spanish|english"},
    {"how do you say thank you in japanese", "TRANSLATE|thank you|japanese"},
    {"say good night in german", "TRANSLATE|good night|german"},
    {"translate this into italian", "TRANSLATE|italian"},
    {"please translate cheers to polish", "TRANSLATE|cheers|polish"},

    // Places, travel and the weather.
    {"map of paris", "MAP|paris"},
    {"show me a map of paris", "MAP|paris"},
    {"show me the louvre on a map", "MAP|louvre"},
    {"show me paris on the map", "MAP|paris"},
    {"where is the eiffel tower", "MAP|the eiffel tower"},
    {"where's the nearest bank", "MAP|the nearest bank"},
    {"directions to the airport", "DIRECTIONS|the airport"},
    {"directions from home to the airport", "DIRECTIONS|home|the airport"},
    {"how do i get to the station", "DIRECTIONS|the station"},
    {"get directions to the museum", "DIRECTIONS|the museum"},
    {"take me to central park", "DIRECTIONS|central park"},
    {"how far is boston from new york", "DIRECTIONS|boston|new york"},
    {"traffic", "TRAFFIC"},
    {"traffic on the m25", "TRAFFIC|the m25"},
    {"how's the traffic in london", "TRAFFIC|london"},
    {"what's the traffic like on i-95", "TRAFFIC|i-95"},
    {"weather", "WEATHER"},
    {"weather in oslo", "WEATHER|oslo"},
    {"what's the weather like in tokyo", "WEATHER|tokyo"},
    {"what's the weather like", "WEATHER"},
    {"what is the weather in oslo", "WEATHER|oslo"},
    {"how's the weather in rome", "WEATHER|rome"},
    {"is it going to rain tomorrow", "WEATHER|tomorrow"},
    {"will it snow in denver", "WEATHER|denver"},
    {"oslo weather", "WEATHER|oslo"},
    {"forecast for tomorrow", "WEATHER|tomorrow"},
    {"time in tokyo", "TIME|tokyo"},
    {"what time is it in tokyo", "TIME|tokyo"},
    {"what's the time in sydney", "TIME|sydney"},
    {"restaurants near me", "RESTAURANTS"},
    {"restaurants in oslo", "RESTAURANTS|oslo"},
    {"find a restaurant near me", "RESTAURANTS"},
    {"find a restaurant near the station", "RESTAURANTS|the station"},
    // The kind of food is read apart and not passed on: the search takes the place only.
    {"find a chinese restaurant near me", "RESTAURANTS|chinese"},
    {"find an italian restaurant", "RESTAURANTS|italian"},
    {"where can i eat in soho", "RESTAURANTS|soho"},
    {"car rental in denver", "CARRENTAL|denver"},
    {"rent a car near me", "CARRENTAL"},
    {"find a rental car at the airport", "CARRENTAL|the airport"},
    {"hotels in paris", "HOTEL|paris"},
    {"find a hotel in paris", "HOTEL|paris"},
    {"book a room near the beach", "HOTEL|the beach"},
    {"where can i stay in lisbon", "HOTEL|lisbon"},
    {"flights to london", "FLIGHT|london"},
    {"book a flight from boston to chicago", "FLIGHT|boston|chicago"},
    {"find flights to rome", "FLIGHT|rome"},
    {"cheap flights to lisbon", "FLIGHT|lisbon"},
    {"i want to fly to tokyo", "FLIGHT|tokyo"},
    {"travel guide for peru", "TRAVEL|peru"},
    {"things to do in berlin", "TRAVEL|berlin"},
    {"what to see in prague", "TRAVEL|prague"},
    {"plan a trip to iceland", "TRAVEL|iceland"},

    // News, shopping and everything else the web answers.
    {"news", "NEWS"},
    {"latest news", "NEWS"},
    {"what's the news", "NEWS"},
    {"show me the news", "NEWS"},
    {"news about the election", "NEWS_SEARCH|the election"},
    {"what's the latest on the election", "NEWS_SEARCH|the election"},
    {"show me the news about spacex", "NEWS_SEARCH|spacex"},
    {"stock msft", "STOCK|msft"},
    {"stock price of apple", "STOCK|apple"},
    {"what's the stock price of tesla", "STOCK|tesla"},
    {"apple stock price", "STOCK|apple"},
    {"how is tesla stock doing", "STOCK|tesla"},
    {"buy a phone charger", "ORDER|phone charger"},
    {"order some coffee beans", "ORDER|coffee beans"},
    {"i want to buy running shoes", "ORDER|running shoes"},
    {"where can i buy a kettle", "ORDER|a kettle"},
    {"compare iphone and pixel", "COMPARE|iphone|pixel"},
    {"what's the difference between a crocodile and an alligator", "COMPARE|a crocodile|an alligator"},
    {"iphone vs pixel", "COMPARE|iphone|pixel"},
    {"ebay vintage camera", "EBAY|vintage camera"},
    {"search ebay for a vintage camera", "EBAY|a vintage camera"},
    {"lyrics yesterday", "LYRICS|yesterday"},
    {"what are the lyrics to yesterday", "LYRICS|yesterday"},
    {"play bohemian rhapsody", "MUSIC|bohemian rhapsody"},
    {"play some jazz", "MUSIC|jazz"},
    {"listen to the beatles", "MUSIC|beatles"},
    {"can you play some jazz", "MUSIC|jazz"},
    {"radio bbc world service", "RADIO|bbc world service"},
    {"tune in to bbc radio 4", "RADIO|bbc radio 4"},
    {"youtube cat videos", "YOUTUBE|cat videos"},
    {"show me videos of cats", "YOUTUBE|cats"},
    {"watch a video about volcanoes", "YOUTUBE|volcanoes"},
    {"search youtube for cooking pasta", "YOUTUBE|cooking pasta"},
    {"cooking pasta on youtube", "YOUTUBE|cooking pasta"},
    {"movie inception", "MOVIES|inception"},
    {"who directed inception", "MOVIES|inception"},
    {"cast of inception", "MOVIES|inception"},
    {"pictures of kittens", "IMAGES|kittens"},
    {"show me pictures of kittens", "IMAGES|kittens"},
    {"show me a picture of a lighthouse", "IMAGES|a lighthouse"},
    {"what does a platypus look like", "IMAGES|a platypus"},
    {"photos of iceland", "FLICKR|iceland"},
    {"show me photos of iceland", "FLICKR|iceland"},
    {"blogs about gardening", "BLOG|gardening"},
    {"blog posts about gardening", "BLOG|gardening"},
    {"books by ursula le guin", "BOOKS|ursula le guin"},
    {"find books about sailing", "BOOKS|sailing"},
    {"who wrote dune", "BOOKS|dune"},
    {"recipes for lasagna", "RECEPIES|lasagna"},
    {"how do i make pancakes", "RECEPIES|pancakes"},
    {"find a recipe for banana bread", "RECEPIES|banana bread"},
    {"what can i cook with eggs", "RECEPIES|eggs"},
    {"laws on drones", "LAW|drones"},
    {"is it legal to fly a drone", "LAW|fly a drone"},
    {"pets rabbits", "PETS|rabbits"},
    {"how to care for a rabbit", "PETS|rabbit"},
    {"github json parser", "WEB_1|json parser"},
    {"search github for json parser", "WEB_1|json parser"},
    {"stack overflow segfault in strcpy", "WEB_2|segfault in strcpy"},
    {"reddit mechanical keyboards", "WEB_3|mechanical keyboards"},
    {"search reddit for mechanical keyboards", "WEB_3|mechanical keyboards"},
    {"solve x^2 = 4", "WEB_4|x^2 = 4"},
    {"ask wolfram alpha distance to mars", "WEB_4|distance to mars"},
    {"papers on graph theory", "WEB_5|graph theory"},
    {"scholar graph theory", "WEB_5|graph theory"},
    {"convert 10 miles to km", "WEB_6|10 miles|km"},
    {"how much is 100 dollars in euros", "WEB_6|100 dollars|euros"},

    // Polite and filler forms of the other commands, and more everyday variants.
    {"new message to bob", "EMAIL|bob"},
    {"could you please email ann about the party", "EMAIL|ann|the party"},
    {"make an appointment with the doctor on friday", "MEETING|the doctor|friday"},
    {"remind me at 6:00 pm to buy milk", "REMAINDER|6:00 pm|buy milk"},
    {"i'd like to add a task to call mom", "ADD_TASK|call mom"},
    {"add milk to my shopping list", "ADD_TASK|milk"},
    {"add a new contact named carol", "ADD_CONTACT|carol"},
    {"please add contact carol king", "ADD_CONTACT|carol king"},
    {"what's bob's number", "GETPHONE|bob's"},
    {"show ann's contact info", "GETEMAIL|ann's"},
    {"find carol's email", "GETEMAIL|carol's"},
    {"please show my meetings tomorrow", "GET_MEETING_BY_DATE|tomorrow"},
    {"can you please tweet hello world", "TWITTER|hello world"},
    {"i want to shut down the computer", "OFF"},
    {"can you please log me out", "LOGOUT"},
    {"close this", "EXIT"},
    {"exit the program", "EXIT"},
    {"can you calculate 2+2", "CALC|2+2"},
    {"please open a file", "FILEOPEN"},
    {"could you open google.com", "BROWSE|google.com"},
    {"browse to example.com", "BROWSE|example.com"},
    {"who invented the telephone", "SEARCH|invented the telephone"},
    {"i want to search for pizza", "SEARCH|pizza"},
    {"could you please define serendipity", "DEFINE|serendipity"},
    {"please spell necessary", "SPELL|necessary"},
    {"please tell me about paris", "WIKI|paris"},
    {"translate bonjour", "TRANSLATE|bonjour"},
    {"can you translate hello to french", "TRANSLATE|hello|french"},
    {"please show me a map of paris", "MAP|paris"},
    {"where can i get sushi", "MAP|sushi"},
    {"can you get me directions to the airport", "DIRECTIONS|the airport"},
    {"i want to go to the airport", "DIRECTIONS|the airport"},
    {"navigate home", "DIRECTIONS|home"},
    {"what's the traffic like", "TRAFFIC"},
    {"can you tell me the weather in oslo", "WEATHER|oslo"},
    {"what's the weather tomorrow", "WEATHER|tomorrow"},
    {"is it raining", "WEATHER"},
    {"tell me the time in tokyo", "TIME|tokyo"},
    {"can you find a restaurant near me", "RESTAURANTS"},
    {"please rent a car in miami", "CARRENTAL|miami"},
    {"please find a hotel in paris", "HOTEL|paris"},
    {"find me a flight to denver", "FLIGHT|denver"},
    {"i need a flight to rome", "FLIGHT|rome"},
    {"can you find flights to rome", "FLIGHT|rome"},
    {"i want to plan a trip to iceland", "TRAVEL|iceland"},
    {"can you show me the news", "NEWS"},
    {"please show me news about the election", "NEWS_SEARCH|the election"},
    {"aapl stock", "STOCK|aapl"},
    {"please find the stock price of apple", "STOCK|apple"},
    {"i want to buy a new phone", "ORDER|new phone"},
    {"please compare iphone and pixel", "COMPARE|iphone|pixel"},
    {"please search ebay for a bike", "EBAY|a bike"},
    {"please find lyrics to yesterday", "LYRICS|yesterday"},
    {"i want to listen to jazz", "MUSIC|jazz"},
    {"please tune in to bbc radio 4", "RADIO|bbc radio 4"},
    {"please show me videos of cats", "YOUTUBE|cats"},
    {"movie times for dune", "MOVIES|dune"},
    {"can you show me pictures of cats", "IMAGES|cats"},
    {"please search flickr for sunsets", "FLICKR|sunsets"},
    {"please find blogs about gardening", "BLOG|gardening"},
    {"can you find books by tolkien", "BOOKS|tolkien"},
    {"please find a recipe for pancakes", "RECEPIES|pancakes"},
    {"how do i care for my dog", "PETS|dog"},
    {"please search github for json parser", "WEB_1|json parser"},
    {"please search stack overflow for segfault", "WEB_2|segfault"},
    {"please search reddit for keyboards", "WEB_3|keyboards"},
    {"can you ask wolfram alpha distance to mars", "WEB_4|distance to mars"},
    {"please find papers about graph theory", "WEB_5|graph theory"},
    {"can you convert 10 miles to km", "WEB_6|10 miles|km"},
    {"what's the email of bob", "GETEMAIL|bob"},
    {"schedule a call with bob on friday", "MEETING|bob|friday"},
    {"set reminder to call mom at 5:00 pm", "REMAINDER|call mom|5:00 pm"},
    {"add to-do buy bread", "ADD_TASK|buy bread"},
    {"change bob's number to 555-123-4567", "MODIFY_CONTACT|bob's|555-123-4567"},
    {"turn off the pc", "OFF"},
    {"define the word love", "DEFINE|love"},
    {"look up the definition of love", "DEFINE|love"},
    {"look up the population of canada", "SEARCH|population of canada"},
    {"show paris on a map", "MAP|paris"},
    {"how is traffic in boston", "TRAFFIC|boston"},
    {"what is the weather like today", "WEATHER|today"},
    {"find a good restaurant nearby", "RESTAURANTS|good"},
    {"car rental near me", "CARRENTAL"},
    {"cheap hotels in paris", "HOTEL|paris"},
    {"paris travel guide", "TRAVEL|paris"},
    {"imagine lyrics", "LYRICS|imagine"},
    {"movies with tom hanks", "MOVIES|tom hanks"},
    {"legal definition of fraud", "LAW|fraud"},
    {"please search the encyclopedia for rome", "REFERENCE|rome"},
    {"change the carrier for 555-123-4567", "SMS_CARRIER|555-123-4567"},
    {"phone carrier", "SMS_CARRIER"},
    {"search stackoverflow for python lists", "WEB_2|python lists"},
    {"tracert example.com", "CMD_SHELL|example.com"},
};
// clang-format on

TEST_F(ShippedPhrasingsTest, TheDataLoadsWithoutARefusal) {
  // Scans every line the load logged. Any line containing "Error", "more than" or "already in use"
  // fails the test, and that line is printed. The three texts are matched case-sensitively
  // anywhere in the line.
  for (const std::string& line : log_.Lines()) {
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(line.find("more than"), std::string::npos) << line;
    EXPECT_EQ(line.find("already in use"), std::string::npos) << line;
  }
  // A load that logs no complaint could still leave the parser without templates. This check
  // requires at least one, and the later tests rely on that, since they loop over TemplateCount.
  EXPECT_GT(vm::TemplateCount(), 0);
}

// A group's alternatives are single words: "[ go | take me ]" would compile to
// three alternatives, "me" among them. The places of the shell are started as
// the template's own text, so each of their templates is one place, no group.
TEST_F(ShippedPhrasingsTest, GroupsHoldWordsAndShellPlacesAreThemselves) {
  // Walks every loaded template and tokenises its pattern text. It checks each group alternative
  // by alternative, and then checks the shape of the shell-place templates.
  for (int i = 0; i < vm::TemplateCount(); ++i) {
    const vm::CmdTemplate* t = vm::TemplateRecord(i);
    const std::string text = t->text;
    SCOPED_TRACE(text);
    // inGroup is true from a "[" or "|" up to the next "|" or "]". wordsSinceBar counts the other
    // tokens seen since the last of these three markers.
    bool inGroup = false;
    int wordsSinceBar = 0;
    for (const std::string& token : vm::PatternTokens(t->text)) {
      if (token[0] == '[') {
        inGroup = true;
        wordsSinceBar = 0;
      } else if (token[0] == '|' || token[0] == ']') {
        // Checked at each "|" and "]". Inside a group, exactly one token must have come since the
        // last "[" or "|". For "[ go | take me ]", the count is 1 at the "|" but 2 at the "]", so
        // that pattern fails. A "|" or "]" outside a group is not checked.
        EXPECT_TRUE(!inGroup || wordsSinceBar == 1);
        // A "|" keeps the group open for the next alternative, and a "]" closes it. In both cases
        // the count starts again from zero.
        inGroup = token[0] == '|';
        wordsSinceBar = 0;
      } else {
        // Every token that is not a bracket or a bar counts, "*" included. A group alternative
        // therefore has to be one single token of any kind.
        ++wordsSinceBar;
      }
    }
    // The range test relies on the four shell-place commands having consecutive numbers from
    // CM_SHELL_1 to CM_SHELL_4. Their templates must be one token with no space and must start
    // with "shell:". rfind with position 0 looks for "shell:" only at the very start.
    if (t->command >= vm::CM_SHELL_1 && t->command <= vm::CM_SHELL_4) {
      EXPECT_EQ(text.find(' '), std::string::npos);
      EXPECT_EQ(text.rfind("shell:", 0), 0u);
    }
  }
}

// Each template's free texts are of a type one of its command's arguments takes,
// so that nothing typed is dropped when the arguments are bound.
TEST_F(ShippedPhrasingsTest, EveryTemplateArgumentIsTakenByItsCommand) {
  // For each template, looks up its command in g_Commands by index. Each type in its argument list
  // must then appear among that command's argument types.
  for (int i = 0; i < vm::TemplateCount(); ++i) {
    const vm::CmdTemplate* t = vm::TemplateRecord(i);
    const vm::CommandDef& c = vm::g_Commands[t->command];
    SCOPED_TRACE(t->text);
    // Slots with an empty CommandName are the ones the last test skips as outside the catalogue. A
    // template must not point at such a slot.
    EXPECT_NE(c.CommandName[0], '\0');
    // The template's argument types end at the first ARG_NONE, and anything after it is not
    // checked. A template with no free text passes with no inner work.
    for (int32_t type : t->argTypes) {
      if (type == vm::ARG_NONE) break;
      bool taken = false;
      // A type counts as taken when any of the command's NumOfArgs arguments lists it among its up
      // to kMaxTypesPerArg types. Each argument's list also ends at ARG_NONE, and the loops stop
      // at the first match.
      for (int a = 0; a < c.NumOfArgs && !taken; ++a) {
        for (int k = 0; k < vm::kMaxTypesPerArg && c.Args[a].Type[k] != vm::ARG_NONE; ++k)
          taken |= c.Args[a].Type[k] == type;
      }
      // The failure names the unmatched type through KeyToName and kArgTypes, with the pattern
      // text added by SCOPED_TRACE above.
      EXPECT_TRUE(taken) << vm::KeyToName(type, vm::kArgTypes);
    }
  }
}

// The tokens of a pattern: words, "*", and groups as their first alternative.
std::vector<std::vector<std::string>> PatternPlaces(const std::string& pattern) {
  // Turns a pattern into places, where each place is one position of the sentence. A plain word or
  // "*" makes a place of one token, and a group makes one place holding its alternatives in order.
  // For example, "[ go | walk ] to *" gives {go, walk}, {to}, {*}. The callers here read only the
  // first entry of each place.
  std::vector<std::vector<std::string>> places;
  bool group = false;
  for (const std::string& token : vm::PatternTokens(pattern.c_str())) {
    if (token[0] == '[') {
      group = true;
      // An empty place is opened at "[" so that each alternative of the group is pushed into that
      // same place.
      places.emplace_back();
    } else if (token[0] == ']') {
      group = false;
    } else if (token[0] != '|') {
      // Outside a group, each token opens a place of its own. Inside a group, the token joins the
      // place opened at "[".
      if (!group) places.emplace_back();
      places.back().push_back(token);
    }
  }
  return places;
}

// Asking politely does not change what a sentence means: the sentence of each
// pattern that starts with a word reads the same after the openings of
// Words.xml, also where the pattern holds ten words already.
TEST_F(ShippedPhrasingsTest, PoliteFormsMeanWhatTheSentenceMeans) {
  // The ten openings each pattern sentence is retried with. The loop that follows fails for any
  // opening missing from the openings section of Words.xml, so the check cannot pass on openings
  // the data does not define.
  const char* const openings[] = {"please",      "velmarin", "can you", "could you please", "would you",
                                  "i want to",   "i'd like to", "i need to", "hey velmarin", "kindly"};
  for (const char* opening : openings) {
    bool listed = false;
    // Reads the section with rising indices until SectionWord returns null, and compares each word
    // exactly, case included. The condition declaration ends the loop at the first null.
    for (int i = 0; const char* w = vm::SectionWord(vm::WORDS_OPENINGS, i); ++i) listed |= std::string(w) == opening;
    EXPECT_TRUE(listed) << opening;
  }
  // Counts the comparisons of opening and sentence that were actually made. This count is checked
  // against the floor at the end.
  int checked = 0;
  for (int i = 0; i < vm::TemplateCount(); ++i) {
    const vm::CmdTemplate* t = vm::TemplateRecord(i);
    if (t->command == vm::CM_CMD_SHELL) continue;  // its program is the sentence's first word
    const auto places = PatternPlaces(t->text);
    // Only patterns whose first place is a word are tried. An empty place list, or one that starts
    // with "*", is skipped.
    if (places.empty() || places[0][0] == "*") continue;
    // Builds one sentence per pattern from the first alternative of each place, writing x1, x2 and
    // so on for the stars so that each free text is distinct. For example, places {send}, {*},
    // {to}, {*} give "send x1 to x2".
    std::string sentence;
    int star = 0;
    for (const auto& place : places) {
      // A space goes only between places, never before the first one.
      sentence += sentence.empty() ? "" : " ";
      sentence += place[0] == "*" ? "x" + std::to_string(++star) : place[0];
    }
    // The bare sentence's parse is the reference. The test does not require it to reach the
    // template's own command, only that adding an opening leaves the result unchanged.
    const std::string meaning = Parse(sentence);
    // Placed after the reference parse, so the trace covers only the comparisons inside the loop
    // below.
    SCOPED_TRACE(sentence);
    for (const char* opening : openings) {
      // "i want to go to x" asks for a route, "i need to know x" for a search.
      if (std::string(opening).find(" to") != std::string::npos && (places[0][0] == "go" || places[0][0] == "know")) {
        continue;
      }
      // Opening and sentence are joined with one space, for example "could you please send x1 to
      // x2". A mismatch prints both.
      EXPECT_EQ(Parse(std::string(opening) + " " + sentence), meaning) << opening << " " << sentence;
      ++checked;
    }
  }
  // Each template adds at most ten comparisons, so passing this floor takes more than 500
  // contributing templates. A load that yields few templates, or a change that skips most
  // patterns, fails here.
  EXPECT_GT(checked, 5000);
}

// Two checks in one pass. Each table row must parse to exactly its expected text, and every named
// command of the catalogue must be reached by at least one row.
TEST_F(ShippedPhrasingsTest, NaturalSentencesReachTheirCommandsWithCleanArguments) {
  // Holds the command names, meaning the text before the first "|", of rows that parsed exactly as
  // expected.
  std::set<std::string> reached;
  for (const Phrase& p : kPhrases) {
    std::string got = Parse(p.sentence);
    EXPECT_EQ(got, p.expected) << p.sentence;
    // Only exact matches count, and rows expecting "" are left out. When there is no "|", find
    // gives npos and substr keeps the whole text, so "OFF" is recorded as OFF.
    if (got == p.expected && !got.empty()) reached.insert(got.substr(0, got.find('|')));
  }
  // Every command of the catalogue is reached by some sentence of the table.
  for (int cmd = 0; cmd < vm::kNumCommands; ++cmd) {
    // Slots with an empty CommandName are not part of the catalogue and need no sentence.
    if (vm::g_Commands[cmd].CommandName[0] == '\0') continue;
    // The name comes from KeyToName with kCommandTypes. It has to equal the name Parse writes
    // before the first "|" for the command to count as reached.
    const char* name = vm::KeyToName(cmd, vm::kCommandTypes);
    // A set's count is 0 or 1, so this fails exactly when no matching row recorded the name.
    EXPECT_TRUE(reached.count(name)) << name << " is reached by no sentence";
  }
}

}  // namespace
