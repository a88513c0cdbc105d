/*
 * Tests CalcEvaluate, which reads an arithmetic text, writes the result (or "Calc error") into the
 * caller's bounded buffer and returns 1 or -1. Table tests go through Evaluate and ExpectCases,
 * which check both the text and the return code. The log tests raise the debug level and read each
 * failure's message through a ScopedLog. Further cases cover nesting depth, very long texts,
 * seeding of rnd, and how the output is cut to fit.
 */
#include "execution/calculator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/log.h"

namespace {

struct Case {
  const char* text;
  const char* out;  // "Calc error" for a failure
};

std::string Evaluate(const char* text, int* rc = nullptr) {
  char out[vm::kCalcOutMax];
  memset(out, 'x', sizeof out);
  int r = vm::CalcEvaluate(text, out, sizeof out);
  if (rc != nullptr) *rc = r;
  return out;
}

void ExpectCases(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    int rc = 0;
    EXPECT_EQ(Evaluate(c.text, &rc), c.out);
    // The expected code comes from the expected text: -1 exactly when a failure is expected, 1
    // otherwise.
    EXPECT_EQ(rc, strcmp(c.out, "Calc error") == 0 ? -1 : 1);
  }
}

TEST(CalculatorTest, OperatorsAndTheirPrecedence) {
  // The remainder takes the left operand's sign and keeps fractions (-7%3 is -1, 7%-3 is 1, -7.5%2
  // is -1.5); whole results print without decimals and others with six (6/2 gives "3", 7/2 gives
  // "3.500000").
  const Case cases[] = {
      {"2+3*4", "14"},         {"(2+3)*4", "20"},   {"10-4-3", "3"},     {"2*-3", "-6"},
      {"- -5", "5"},           {"7%3", "1"},        {"-7%3", "-1"},      {"7%-3", "1"},
      {"-7.5%2", "-1.500000"}, {"7/2", "3.500000"}, {"1/3", "0.333333"}, {"6/2", "3"},
      {"1/3*3", "1"},          {"8/2/2", "2"},      {"2-3*4", "-10"},    {"2*3+4*5", "26"},
      {" 2 + 3 ", "5"},        {"1 - -1", "2"},     {"--2", "2"},        {"+-+2", "-2"},
      {"2*--3", "6"},          {"2* 3", "6"},       {"-0", "0"},         {"-2*3", "-6"},
  };
  ExpectCases(cases, std::size(cases));
}

// A "+" or "-" hands the rest of the text to a new term and the terms are added
// from the right: 0.7 + (0.2 + 0.1) is exactly 1, (0.7 + 0.2) + 0.1 is not.
TEST(CalculatorTest, TermsAreAddedFromTheRight) {
  EXPECT_EQ(Evaluate("0.7+0.2+0.1"), "1");
  EXPECT_EQ(Evaluate("0.1+0.2+0.7"), "1.000000");
}

TEST(CalculatorTest, NumbersConstantsAndNotations) {
  // Hex and binary values are taken as 32-bit signed: 0xFFFFFFFF gives -1, 0x80000000 the lowest
  // int, and 0x1FFFFFFFF keeps only its low 32 bits. In hex, e is a digit (0x1e5 is 485); a bare
  // "0x" or "0b" gives 0, and "2e" gives 2.
  const Case cases[] = {
      {"1e3", "1000"},
      {"2.5E-1", "0.250000"},
      {"2e", "2"},
      {".5", "0.500000"},
      {"5.", "5"},
      {"pi", "3.141593"},
      {"PI*2", "6.283185"},
      {"pI", "3.141593"},
      {"e", "2.718282"},
      {"e*2", "5.436564"},
      {"0x1F+1", "32"},
      {"0X1f", "31"},
      {"0b101", "5"},
      {"0B11", "3"},
      {"0xFFFFFFFF", "-1"},
      {"0x7FFFFFFF", "2147483647"},
      {"0x80000000", "-2147483648"},
      {"0x1FFFFFFFF", "-1"},
      {"0x", "0"},
      {"0b", "0"},
      {"0x1e5", "485"},
      {"-12345.678901", "-12345.678901"},
  };
  ExpectCases(cases, std::size(cases));
}

TEST(CalculatorTest, Functions) {
  // Angles are in degrees (sin(30) is 0.5, asin(1) is 90); ! takes the factorial of the integer
  // part, so !(3.7) is 3! = 6; log is base 10, sqrn(16,2) is the second root, int cuts toward
  // zero, and tan(45) prints six decimals because its value is not exactly 1.
  const Case cases[] = {
      {"sin(30)", "0.500000"},
      {"SIN(30)", "0.500000"},
      {"asin(1)", "90"},
      {"acos(0)", "90"},
      {"atan(1)", "45"},
      {"cos(0)", "1"},
      {"tan(45)", "1.000000"},
      {"cosh(0)", "1"},
      {"sinh(0)", "0"},
      {"tanh(0)", "0"},
      {"exp(0)", "1"},
      {"ln(1)", "0"},
      {"log(10)", "1"},
      {"!(5)", "120"},
      {"!(3.7)", "6"},
      {"!(0)", "1"},
      {"!(0.5)", "1"},
      {"abs(-2.5)", "2.500000"},
      {"abs(-7)", "7"},
      {"abs(3)", "3"},
      {"int(-2.5)", "-2"},
      {"int(7.9)", "7"},
      {"int(-0.5)", "0"},
      {"max(3,5)", "5"},
      {"max(5,3)", "5"},
      {"min(3,5)", "3"},
      {"min(5,3)", "3"},
      {"sqrn(16,2)", "4"},
      {"sqr(2)", "1.414214"},
      {"pow(2,10)", "1024"},
      {"Pow(2, -1)", "0.500000"},
      {"max(sin(30),0x1F)", "31"},
      {"max(max(1,2),min(3,4))", "3"},
      {"pow((2),max(1,3))", "8"},
      {"((((7))))", "7"},
      {"2*(3+4)", "14"},
      {"-(2+3)", "-5"},
  };
  ExpectCases(cases, std::size(cases));
}

TEST(CalculatorTest, ResultsBeyondThe32BitRange) {
  // Whole results that fit a 64-bit signed integer print as integers, so -pow(2,63) comes out
  // exact while pow(2,63) needs the exponent form; overflow prints as inf or -inf.
  const Case cases[] = {
      {"!(20)", "2432902008176640000"},
      {"3000000000", "3000000000"},
      {"-3000000000", "-3000000000"},
      {"pow(2,62)", "4611686018427387904"},
      {"-pow(2,63)", "-9223372036854775808"},
      {"pow(2,63)", "9.223372036854776e+18"},
      {"pow(10,20)", "1e+20"},
      {"!(21)", "5.109094217170944e+19"},
      {"!(170)*0+1e300", "1e+300"},
      {"!(171)", "inf"},
      {"!(1e300)", "inf"},
      {"-1e999", "-inf"},
      {"ln(0)", "-inf"},
      {"sqrn(2,0)", "inf"},
  };
  ExpectCases(cases, std::size(cases));
}

TEST(CalculatorTest, DomainErrorsPassOnAsNotANumber) {
  // Only the substring is checked, so a sign in front of it does not matter.
  for (const char* text : {"sqr(-1)", "ln(-1)", "!(sqr(-1))"}) {
    int rc = 0;
    std::string out = Evaluate(text, &rc);
    EXPECT_EQ(rc, 1) << text;
    EXPECT_NE(out.find("nan"), std::string::npos) << text << " gave " << out;
  }
}

TEST(CalculatorTest, FailuresGiveCalcError) {
  const Case cases[] = {
      {"", "Calc error"},         {"   ", "Calc error"},    {"E*2", "Calc error"},        {"pi * 2", "Calc error"},
      {"2*- 3", "Calc error"},    {"!(-1)", "Calc error"},  {"1+foo", "Calc error"},      {"sin(", "Calc error"},
      {"abs(", "Calc error"},     {"5/0", "Calc error"},    {"5%0", "Calc error"},        {"5/-0", "Calc error"},
      {"2 3", "Calc error"},      {"2(3)", "Calc error"},   {"5!", "Calc error"},         {"1.2.3", "Calc error"},
      {"sin(1,2)", "Calc error"}, {"max(1)", "Calc error"}, {"max(1,2,3)", "Calc error"}, {"max(,2)", "Calc error"},
      {"(1", "Calc error"},       {"1)", "Calc error"},     {"()", "Calc error"},         {"e(", "Calc error"},
      {"pie", "Calc error"},      {".", "Calc error"},      {"%", "Calc error"},          {"*2", "Calc error"},
      {"1+", "Calc error"},       {"0x1g", "Calc error"},   {"1+(2/0)", "Calc error"},    {"max(1,1/0)", "Calc error"},
      {"2\t+3", "Calc error"},    {"sin 30", "Calc error"},
  };
  ExpectCases(cases, std::size(cases));
}

class CalculatorLogTest : public ::testing::Test {
 protected:
  // Level 3 lets every failure's message reach the log; TearDown sets the level back to 1.
  void SetUp() override { vm::SetDebugLevel(3); }
  void TearDown() override { vm::SetDebugLevel(1); }
  vmtest::ScopedLog log_;
};

// Every level the failure passes through logs it, all with the same message.
TEST_F(CalculatorLogTest, FailureLogsItsMessage) {
  struct LogCase {
    const char* text;
    const char* message;
  };
  const LogCase cases[] = {
      {"5/0", "Division by Zero"},
      {"5%0", "Division by Zero"},
      {"1+(2/0)", "Division by Zero"},
      {"1+foo", "Syntax Error"},
      {"2*- 3", "Syntax Error"},
      {"pi * 2", "Syntax Error"},
      {"", "Syntax Error"},
      {"2(3)", "What ??? '('"},
      {"sin(1,2)", "What ??? ','"},
      {"2 3", "What ??? '3'"},
      {"(1", "Missing ')'"},
      {"max(1)", " Missing ','"},
      {"!(-1)", "Unknown Error"},
      {"max(1,!(-2))", "Unknown Error"},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    log_.Clear();
    EXPECT_EQ(vm::CalcEvaluate(c.text, nullptr, 0), -1);
    std::vector<std::string> lines = log_.Lines();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line, std::string("Calc Error:  ") + c.message + "\n");
  }
}

TEST_F(CalculatorLogTest, SuccessLogsNothing) {
  log_.Clear();
  EXPECT_EQ(vm::CalcEvaluate("max(1,2)*sin(30)+0b1", nullptr, 0), 1);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(CalculatorLogTest, DeepNestingIsRefusedAsSyntaxError) {
  // A nesting 100000 brackets deep is refused with a message instead of being evaluated; the 100
  // levels tested below still work.
  const size_t depth = 100000;
  std::string nested = std::string(depth, '(') + "1" + std::string(depth, ')');
  log_.Clear();
  EXPECT_EQ(vm::CalcEvaluate(nested.c_str(), nullptr, 0), -1);
  ASSERT_FALSE(log_.Lines().empty());
  EXPECT_EQ(log_.Lines().front(), "Calc Error:  Syntax Error\n");

  std::string unclosed(depth, '(');
  log_.Clear();
  EXPECT_EQ(vm::CalcEvaluate(unclosed.c_str(), nullptr, 0), -1);
  ASSERT_FALSE(log_.Lines().empty());
  EXPECT_EQ(log_.Lines().front(), "Calc Error:  Missing ')'\n");
}

// Deeper than any typed sentence can nest.
TEST(CalculatorTest, NestingOfATypedSentenceWorks) {
  std::string nested = std::string(100, '(') + "7" + std::string(100, ')');
  EXPECT_EQ(Evaluate(nested.c_str()), "7");
  std::string functions;
  for (int i = 0; i < 30; ++i) functions += "max(1,";
  functions += "2" + std::string(30, ')');
  EXPECT_EQ(Evaluate(functions.c_str()), "2");
}

TEST(CalculatorTest, LongTextsStayWithinTheirRange) {
  std::string sum = "1";
  // 100000 terms; since each + hands the rest of the text to a new term, this also checks a long
  // chain of terms.
  for (int i = 0; i < 99999; ++i) sum += "+1";
  EXPECT_EQ(Evaluate(sum.c_str()), "100000");
  std::string digits(100000, '9');
  // 100000 nines overflow a double and print as inf; a name of 100000 letters matches no known
  // name and fails.
  EXPECT_EQ(Evaluate(digits.c_str()), "inf");
  std::string name(100000, 'q');
  EXPECT_EQ(Evaluate(name.c_str()), "Calc error");
}

// Each "rnd(" reseeds from the clock's seconds, so within one second all give the
// same number. The check is only made when the evaluation stayed inside one second.
TEST(CalculatorTest, RndRepeatsWithinTheSameSecond) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    time_t before = time(nullptr);
    std::string one = Evaluate("rnd(1)");
    std::string difference = Evaluate("rnd(2)-rnd(3)");
    std::string again = Evaluate("rnd(1)");
    // An attempt is worthless if a second boundary passes during its three calls; after five such
    // attempts the test is skipped.
    if (time(nullptr) != before) continue;
    EXPECT_EQ(difference, "0");
    EXPECT_EQ(one, again);
    int value = std::stoi(one);
    EXPECT_GE(value, 0);
    // rnd gives a whole number from 0 to 32767, printed as an integer.
    EXPECT_LE(value, 32767);
    EXPECT_EQ(std::to_string(value), one);
    return;
  }
  GTEST_SKIP() << "the clock's second changed during every attempt";
}

TEST(CalculatorTest, RndStillNeedsAValidArgument) {
  EXPECT_EQ(Evaluate("rnd()"), "Calc error");
  EXPECT_EQ(Evaluate("rnd(1/0)"), "Calc error");
}

TEST(CalculatorTest, OutputIsOptionalAndBounded) {
  // With no output buffer, only the return code reports the outcome; a null text fails.
  EXPECT_EQ(vm::CalcEvaluate("2+3", nullptr, 0), 1);
  EXPECT_EQ(vm::CalcEvaluate("2+", nullptr, 0), -1);
  EXPECT_EQ(vm::CalcEvaluate(nullptr, nullptr, 0), -1);

  char small[3];
  EXPECT_EQ(vm::CalcEvaluate("12345", small, sizeof small), 1);
  // Output is cut to size - 1 bytes and terminated: "12345" in 3 bytes is "12", the error text in
  // 5 bytes is "Calc", and size 0 writes nothing.
  EXPECT_STREQ(small, "12");
  char five[5];
  EXPECT_EQ(vm::CalcEvaluate("1/0", five, sizeof five), -1);
  EXPECT_STREQ(five, "Calc");
  char untouched[4] = {'a', 'b', 'c', '\0'};
  EXPECT_EQ(vm::CalcEvaluate("7", untouched, 0), 1);
  EXPECT_STREQ(untouched, "abc");
}

TEST(CalculatorTest, EveryResultFitsTheResultBuffer) {
  for (const char* text : {"-1e308*0.9", "-!(170)", "-0.000001", "-pow(2,62)*1.5", "-1/3", "-sqr(-1)"}) {
    // The byte beyond kCalcOutMax holds a terminator, so strlen always stops inside the array.
    char out[vm::kCalcOutMax + 1];
    memset(out, 'x', sizeof out);
    out[vm::kCalcOutMax] = '\0';
    vm::CalcEvaluate(text, out, vm::kCalcOutMax);
    size_t length = strlen(out);
    // These texts give the longest kinds of result (negative, large, small, or not-a-number), and
    // each must fit within kCalcOutMax together with its terminator.
    EXPECT_LT(length, vm::kCalcOutMax) << text;
    char wide[1024];
    vm::CalcEvaluate(text, wide, sizeof wide);
    EXPECT_STREQ(out, wide) << text;  // nothing was cut
  }
}

}  // namespace
