// The calculator: a small recursive-descent evaluator over the typed text.
//
// Precedence is deliberately flat: "*", "/" and "%" bind operands left to right,
// while a "+" or "-" ends a term and hands the rest of the text, sign included, to a
// new term. The terms are then added from the right, so "a - b - c" is
// a + ((-b) + (-c)), which keeps the rounding the command bar has always shown.
// Angles are always degrees. Every read stays inside the (text, length) range it
// was handed; a function's argument is such a range, cut at its own ")" or ",".
//
// A failure travels as an empty std::optional with the message kept for the log,
// never as a special value, so every double is a possible result.
#include "execution/calculator.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ascii.h"
#include "support/log.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;

// Nesting of groups and function calls allowed before the text is refused. A typed
// sentence (200 characters) nests at most 100 deep; this keeps the stack small
// whatever text arrives.
constexpr int kMaxDepth = 128;

constexpr size_t kMessageMax = 64;

const char kUnknownError[] = "Unknown Error";
const char kDivisionByZero[] = "Division by Zero";
const char kSyntaxError[] = "Syntax Error";
const char kMissingParen[] = "Missing ')'";
const char kMissingComma[] = " Missing ','";

enum class Fn {
  Group,
  Factorial,
  Abs,
  Asin,
  Acos,
  Atan,
  Cos,
  Cosh,
  Exp,
  Int,
  Ln,
  Log10,
  Max,
  Min,
  Pow,
  Rnd,
  Sqr,
  Sin,
  Sqrn,
  Sinh,
  Tan,
  Tanh,
};

struct FunctionName {
  const char* name;  // lower case, with its "("
  size_t length;
  int arguments;
  Fn fn;
};

// Tried in this order; only names sharing the text's first letter can match.
constexpr FunctionName kFunctions[] = {
    {"!(", 2, 1, Fn::Factorial}, {"(", 1, 1, Fn::Group},    {"abs(", 4, 1, Fn::Abs},   {"asin(", 5, 1, Fn::Asin},
    {"acos(", 5, 1, Fn::Acos},   {"atan(", 5, 1, Fn::Atan}, {"cos(", 4, 1, Fn::Cos},   {"cosh(", 5, 1, Fn::Cosh},
    {"exp(", 4, 1, Fn::Exp},     {"int(", 4, 1, Fn::Int},   {"ln(", 3, 1, Fn::Ln},     {"log(", 4, 1, Fn::Log10},
    {"max(", 4, 2, Fn::Max},     {"min(", 4, 2, Fn::Min},   {"pow(", 4, 2, Fn::Pow},   {"rnd(", 4, 1, Fn::Rnd},
    {"sqr(", 4, 1, Fn::Sqr},     {"sin(", 4, 1, Fn::Sin},   {"sqrn(", 5, 2, Fn::Sqrn}, {"sinh(", 5, 1, Fn::Sinh},
    {"tan(", 4, 1, Fn::Tan},     {"tanh(", 5, 1, Fn::Tanh},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  char l = FoldAscii(c);
  return IsDigit(c) || (l >= 'a' && l <= 'f');
}

// What may follow "pi" or "e" for them to be read as the constants.
bool IsTerminator(char c) {
  return c == '\0' || c == '%' || c == ')' || c == '*' || c == '+' || c == ',' || c == '-' || c == '/';
}

// True when the range ends at i or the character there is a terminator.
bool TerminatedAt(const char* text, size_t length, size_t i) { return i >= length || IsTerminator(text[i]); }

class Calculator {
 public:
  std::optional<double> Expression(const char* text, size_t length);
  const char* error() const { return error_; }

 private:
  std::optional<double> Primary(const char* text, size_t length, size_t& used);
  std::optional<double> Function(const FunctionName& f, const char* text, size_t length, size_t& used);
  bool ArgumentList(const char* text, size_t length, int count, double args[2], size_t& used);
  std::optional<double> Decimal(const char* text, size_t length, size_t& used);
  std::optional<double> Fail(const char* message) {
    error_ = message;
    return std::nullopt;
  }
  std::optional<double> LogFailure() {
    Log(3, LOG_FILE_AND_DEBUGGER, "Calc Error:  %s\n", error_);
    return std::nullopt;
  }
  void StartLevel() {
    error_ = kUnknownError;
    // Seeded anew at every level from the clock's seconds: every "rnd(" evaluated
    // within one second gives the same number.
    srand(static_cast<unsigned>(time(nullptr)));
  }

  const char* error_ = kUnknownError;
  char message_[kMessageMax] = {};
  int depth_ = 0;
};

std::optional<double> Calculator::Expression(const char* text, size_t length) {
  if (depth_ >= kMaxDepth) {
    error_ = kSyntaxError;
    return LogFailure();
  }
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);

  std::vector<double> terms;
  size_t pos = 0;
  for (;;) {
    StartLevel();
    // A run of signs and blanks in front of the first operand.
    bool negative = false;
    while (pos < length && (text[pos] == '+' || text[pos] == '-' || text[pos] == ' ')) {
      if (text[pos] == '-') negative = !negative;
      ++pos;
    }
    size_t used = 0;
    std::optional<double> operand = Primary(text + pos, length - pos, used);
    if (!operand) return LogFailure();
    double value = negative ? -*operand : *operand;
    pos += used;

    bool anotherTerm = false;
    while (pos < length && !anotherTerm) {
      char c = text[pos];
      switch (c) {
        case ' ':
          ++pos;
          break;
        case '+':
        case '-':
          // The sign stays in the text: it belongs to the next term.
          anotherTerm = true;
          break;
        case '*':
        case '/':
        case '%': {
          ++pos;
          while (pos < length && text[pos] == ' ') ++pos;
          bool negate = false;
          while (pos < length && (text[pos] == '+' || text[pos] == '-')) {
            if (text[pos] == '-') negate = !negate;
            ++pos;
          }
          std::optional<double> right = Primary(text + pos, length - pos, used);
          if (!right) return LogFailure();
          double w = negate ? -*right : *right;
          pos += used;
          if (c == '*') {
            value *= w;
          } else if (w == 0) {
            error_ = kDivisionByZero;
            return LogFailure();
          } else if (c == '/') {
            value /= w;
          } else {
            value = std::fmod(value, w);
          }
          break;
        }
        default:
          snprintf(message_, sizeof message_, "What ??? '%c'", c);
          error_ = message_;
          return LogFailure();
      }
    }
    terms.push_back(value);
    if (!anotherTerm) break;
  }

  double sum = terms.back();
  for (size_t i = terms.size() - 1; i-- > 0;) sum = terms[i] + sum;
  return sum;
}

std::optional<double> Calculator::Primary(const char* text, size_t length, size_t& used) {
  used = 0;
  for (const FunctionName& f : kFunctions) {
    if (StartsWithNoCase(std::string_view(text, length), std::string_view(f.name, f.length))) {
      return Function(f, text + f.length, length - f.length, used);
    }
  }

  if (length >= 2 && text[0] == '0' && FoldAscii(text[1]) == 'x') {
    // Hexadecimal is a 32-bit pattern: 0xFFFFFFFF is -1. Digits beyond eight
    // push the high ones out.
    uint32_t bits = 0;
    size_t i = 2;
    for (; i < length && IsHexDigit(text[i]); ++i) {
      char l = FoldAscii(text[i]);
      bits = (bits << 4) | static_cast<uint32_t>(IsDigit(l) ? l - '0' : l - 'a' + 10);
    }
    used = i;
    return static_cast<double>(static_cast<int32_t>(bits));
  }
  if (length >= 2 && text[0] == '0' && FoldAscii(text[1]) == 'b') {
    uint32_t bits = 0;
    size_t i = 2;
    for (; i < length && (text[i] == '0' || text[i] == '1'); ++i) {
      bits = (bits << 1) | static_cast<uint32_t>(text[i] - '0');
    }
    used = i;
    return static_cast<double>(static_cast<int32_t>(bits));
  }

  if (length == 0 || (!IsDigit(text[0]) && text[0] != '.')) {
    if (StartsWithNoCase(std::string_view(text, length), "pi") && TerminatedAt(text, length, 2)) {
      used = 2;
      return kPi;
    }
    if (length >= 1 && text[0] == 'e' && TerminatedAt(text, length, 1)) {
      used = 1;
      return kE;
    }
    return Fail(kSyntaxError);
  }
  return Decimal(text, length, used);
}

// Digits, an optional ".", digits, and an optional exponent ("e" or "E", a sign,
// digits). An "e" without digits is taken along and means nothing: "2e" is 2.
std::optional<double> Calculator::Decimal(const char* text, size_t length, size_t& used) {
  size_t i = 0;
  size_t digits = 0;
  for (; i < length && IsDigit(text[i]); ++i) ++digits;
  if (i < length && text[i] == '.') ++i;
  for (; i < length && IsDigit(text[i]); ++i) ++digits;
  if (digits == 0) return Fail(kSyntaxError);  // a lone "."
  if (i < length && FoldAscii(text[i]) == 'e') {
    ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < length && IsDigit(text[i])) ++i;
  }
  used = i;
  // strtod wants a terminated text; the range is not.
  std::string number(text, i);
  return strtod(number.c_str(), nullptr);
}

std::optional<double> Calculator::Function(const FunctionName& f, const char* text, size_t length, size_t& used) {
  double args[2] = {0, 0};
  size_t listUsed = 0;
  if (!ArgumentList(text, length, f.arguments, args, listUsed)) return std::nullopt;
  used = f.length + listUsed;
  double x = args[0];
  double y = args[1];
  switch (f.fn) {
    case Fn::Group:
      return x;
    case Fn::Factorial: {
      if (x < 0) return Fail(kUnknownError);
      if (std::isnan(x)) return x;
      // Counting stops once the product is infinite (from 171 on), so a huge
      // argument costs no more than that.
      double n = std::trunc(x);
      double product = 1;
      for (double i = 2; i <= n && std::isfinite(product); i += 1) product *= i;
      return product;
    }
    case Fn::Abs:
      return std::fabs(x);
    case Fn::Asin:
      return std::asin(x) * 360.0 / kTwoPi;
    case Fn::Acos:
      return std::acos(x) * 360.0 / kTwoPi;
    case Fn::Atan:
      return std::atan(x) * 360.0 / kTwoPi;
    case Fn::Cos:
      return std::cos(x * kDegToRad);
    case Fn::Cosh:
      return std::cosh(x * kDegToRad);
    case Fn::Exp:
      return std::exp(x);
    case Fn::Int:
      return std::trunc(x);
    case Fn::Ln:
      return std::log(x);
    case Fn::Log10:
      return std::log10(x);
    case Fn::Max:
      return y <= x ? x : y;
    case Fn::Min:
      return y < x ? y : x;
    case Fn::Pow:
      return std::pow(x, y);
    case Fn::Rnd:
      // The Windows runtime's generator gives 0 … 32767; other runtimes are cut
      // to the same range.
      return static_cast<double>(rand() % 32768);
    case Fn::Sqr:
      return std::sqrt(x);
    case Fn::Sin:
      return std::sin(x * kDegToRad);
    case Fn::Sqrn:
      return std::pow(x, 1.0 / y);
    case Fn::Sinh:
      return std::sinh(x * kDegToRad);
    case Fn::Tan:
      return std::tan(x * kDegToRad);
    case Fn::Tanh:
      return std::tanh(x * kDegToRad);
  }
  return Fail(kUnknownError);
}

// text starts behind the function's "("; used counts up to and including its ")".
bool Calculator::ArgumentList(const char* text, size_t length, int count, double args[2], size_t& used) {
  size_t close = 0;
  size_t depth = 1;
  for (; close < length; ++close) {
    if (text[close] == '(') {
      ++depth;
    } else if (text[close] == ')' && --depth == 0) {
      break;
    }
  }
  if (close >= length) {
    Fail(kMissingParen);
    return false;
  }

  if (count == 1) {
    std::optional<double> x = Expression(text, close);
    if (!x) return false;
    args[0] = *x;
  } else {
    size_t comma = 0;
    size_t nested = 0;
    for (; comma < close; ++comma) {
      char c = text[comma];
      if (c == '(') {
        ++nested;
      } else if (c == ')') {
        --nested;  // never below zero: the list's own ")" is at close
      } else if (c == ',' && nested == 0) {
        break;
      }
    }
    if (comma >= close) {
      Fail(kMissingComma);
      return false;
    }
    std::optional<double> x = Expression(text, comma);
    if (!x) return false;
    std::optional<double> y = Expression(text + comma + 1, close - comma - 1);
    if (!y) return false;
    args[0] = *x;
    args[1] = *y;
  }
  used = close + 1;
  return true;
}

// Whole numbers print without decimals as long as a 64-bit integer holds them
// exactly; larger ones print in the shortest scientific form that reads back to
// the same value ("1e+20"), which fits the result buffer and can be typed on with.
// Everything else, infinities and not-a-number included, prints with "%f".
void FormatResult(double r, char* buf, size_t cap) {
  double whole = 0;
  if (std::isfinite(r) && std::modf(r, &whole) == 0.0) {
    if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0) {
      snprintf(buf, cap, "%lld", static_cast<long long>(whole));
      return;
    }
    std::to_chars_result res = std::to_chars(buf, buf + cap - 1, whole, std::chars_format::scientific);
    if (res.ec == std::errc()) {
      *res.ptr = '\0';
      return;
    }
  }
  snprintf(buf, cap, "%f", r);
}

}  // namespace

int CalcEvaluate(const char* text, char* out, size_t capacity) {
  Calculator calc;
  std::optional<double> r;
  try {
    r = calc.Expression(text != nullptr ? text : "", text != nullptr ? strlen(text) : 0);
  } catch (...) {
    Log(3, LOG_FILE_AND_DEBUGGER, "Unknonw Execption %s\n", calc.error());
    r.reset();
  }
  char result[kCalcOutMax];
  if (!r) {
    snprintf(result, sizeof result, "%s", "Calc error");
    CopyBounded(out, capacity, result);
    return -1;
  }
  FormatResult(*r, result, sizeof result);
  CopyBounded(out, capacity, result);
  return 1;
}

}  // namespace vm
