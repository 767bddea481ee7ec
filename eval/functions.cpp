// The built-in functions. Their arguments are read by the grammar, in the
// form the function table gives each.
#include "eval/functions.h"
#include "eval/number_format.h"
#include "eval/string_search.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "eval/evaluator.h"
#include "eval/grammar.h"
#include "interp/interpreter.h"
#include "interp/limits.h"
#include "text/characters.h"
#include "text/tokenizer.h"

namespace tenrek {
namespace {

// ---- numbers ----

double Sign(double x) {
  if (x > 0) return 1.0;
  return x < 0 ? -1.0 : 0.0;  // 0 for a NaN too
}

}  // namespace

double NumericFunction(TokenKind f, double x) {
  switch (f) {
    case TokenKind::Sqr: return x * x;  // the square, not the root
    case TokenKind::Sqrt: return std::sqrt(x);
    case TokenKind::Sin: return std::sin(x);
    case TokenKind::Cos: return std::cos(x);
    case TokenKind::Tan: return std::sin(x) / std::cos(x);
    case TokenKind::Arctan: return std::atan(x);
    case TokenKind::Log: return std::log(x);
    case TokenKind::Exp: return std::exp(x);
    case TokenKind::Abs: return std::fabs(x);
    case TokenKind::Sgn: return Sign(x);
    case TokenKind::Int: return TruncateToInt(x);
    case TokenKind::Ceiling: return TruncateToInt(std::ceil(x));
    default: return TruncateToInt(std::floor(x));  // FLOOR
  }
}

namespace {

// ---- one string factor ----

void TrimLeft(std::string& s) {
  std::size_t start = 0;
  while (start < s.size() && IsWhitespace(s[start])) ++start;
  s.erase(0, start);
}

void TrimRight(std::string& s) {
  while (!s.empty() && IsWhitespace(s.back())) s.pop_back();
}

// Lower case, then a capital at the start and after every blank.
void Proper(std::string& s) {
  bool capitalNext = true;
  for (char& c : s) {
    c = LowerAscii(c);
    if (capitalNext) c = UpperAscii(c);
    capitalNext = c == ' ';
  }
}

}  // namespace

void TransformText(TokenKind f, std::string& s) {
  switch (f) {
    case TokenKind::Ltrim: TrimLeft(s); return;
    case TokenKind::Rtrim: TrimRight(s); return;
    case TokenKind::Lower:
      for (char& c : s) c = LowerAscii(c);
      return;
    case TokenKind::Upper:
      for (char& c : s) c = UpperAscii(c);
      return;
    default: Proper(s); return;
  }
}

namespace {

// The arguments of one call: numbers, and texts as views (of a string
// variable read in place, or of `held`).
struct Arguments {
  std::array<double, 3> numbers{};
  std::array<std::string_view, 3> texts{};
  std::array<std::string, 3> held;
  int count = 0;

  int32_t Integer(std::size_t k) const { return RoundToInt(numbers[k]); }
};

// The evaluator as the grammar's reader of a function's arguments: a
// missing "(", "," or ")" is reported and passed, as everywhere.
class ArgumentReader {
 public:
  ArgumentReader(Interpreter& interp, StatementCursor& cursor, Arguments& into)
      : interp_(interp), cursor_(cursor), into_(into) {}

  bool Argument(ValueType type, bool factor, int k) {
    const auto slot = static_cast<std::size_t>(k);
    if (type == ValueType::Number) {
      into_.numbers[slot] =
          factor ? NumericFactor(interp_, cursor_) : NumericExpression(interp_, cursor_);
      return true;
    }
    std::string_view& text = into_.texts[slot];
    const bool inPlace = factor ? StringFactorInPlace(interp_, cursor_, text)
                                : StringExpressionInPlace(interp_, cursor_, text);
    if (!inPlace) {
      std::string& held = into_.held[slot];
      held = factor ? StringFactor(interp_, cursor_) : StringExpression(interp_, cursor_);
      text = held;
    }
    return true;
  }
  bool Require(TokenKind kind) {
    ExpectToken(interp_, cursor_, kind);
    return true;
  }
  bool Accept(TokenKind kind) {
    if (!cursor_.Is(kind)) return false;
    cursor_.Advance();
    return true;
  }

 private:
  Interpreter& interp_;
  StatementCursor& cursor_;
  Arguments& into_;
};

// VAL s: s tokenized and evaluated as an expression, of whatever type it
// yields; tokens after the expression are ignored, no tokens give 0.
Value Val(Interpreter& interp, StatementCursor& cursor, std::string_view text) {
  TokenList tokens;
  Tokenize(interp, std::string(text), tokens);
  if (tokens.empty()) return Value::Number(0.0);
  const TokenList* const list = cursor.list;
  const std::size_t pos = cursor.pos;
  cursor.Point(&tokens, 0);
  Value value = EvaluateExpression(interp, cursor);
  cursor.Point(list, pos);
  return value;
}

// CHR$ n: the character n modulo 256; code 0 gives the empty string.
Value Chr(int32_t code) {
  const auto c = static_cast<char>(static_cast<unsigned char>(code & 0xFF));
  return Value::Text(c == '\0' ? std::string() : std::string(1, c));
}

// PEEK n: a byte of the interpreter's own memory block, as signed 8-bit.
double Peek(const Interpreter& interp, int32_t address) {
  if (address < 0 || static_cast<std::size_t>(address) >= interp.memory.size()) return 0.0;
  return static_cast<int8_t>(interp.memory[static_cast<std::size_t>(address)]);
}

// A count that is negative or above the length means the whole length.
std::size_t ClampCount(int32_t count, std::size_t length) {
  const auto unsignedCount = static_cast<uint32_t>(count);
  return unsignedCount > length ? length : unsignedCount;
}

// OCCUR(s, t): occurrences of t in s, overlapping ones included.
double Occurrences(std::string_view s, std::string_view t) {
  int32_t count = 0;
  for (int32_t p = FindFrom(s, t, 1); p != 0; p = FindFrom(s, t, p + 1)) ++count;
  return count;
}

// MIN(x, y [, z]) and MAX(x, y [, z]): a later argument replaces the
// result only when strictly smaller (MIN) or greater (MAX).
double Extreme(const Arguments& args, bool minimum) {
  double result = args.numbers[0];
  for (std::size_t k = 1; k < static_cast<std::size_t>(args.count); ++k) {
    const double next = args.numbers[k];
    if (minimum ? next < result : next > result) result = next;
  }
  return result;
}

// ---- no argument ----

int TwoDigits(int n) { return ((n % 100) + 100) % 100; }

Value DateOrTime(Interpreter& interp, bool date) {
  const LocalTime now = interp.platform.Now();
  char text[16];
  if (date) {
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", TwoDigits(now.month), TwoDigits(now.day),
                  TwoDigits(now.year));
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", TwoDigits(now.hour), TwoDigits(now.minute),
                  TwoDigits(now.second));
  }
  return Value::Text(text);
}

Value Text(std::string_view text) { return Value::Text(std::string(text)); }

// The value of function `f` of the arguments read.
Value Called(Interpreter& interp, StatementCursor& cursor, TokenKind f, const Arguments& args) {
  const std::string_view s = args.texts[0];
  switch (f) {
    case TokenKind::Str: return Value::Text(FormatNumber(args.numbers[0]));
    case TokenKind::Val: return Val(interp, cursor, s);
    case TokenKind::Chr: return Chr(args.Integer(0));
    case TokenKind::Asc: return Value::Number(CodeOfText(s));
    case TokenKind::Len: return Value::Number(static_cast<double>(s.size()));
    case TokenKind::Peek: return Value::Number(Peek(interp, args.Integer(0)));
    case TokenKind::Mid:
      return Text(
          MidOf(s, args.Integer(1),
                args.count == 3 ? args.Integer(2) : static_cast<int32_t>(kMaxStringLength)));
    case TokenKind::Left: return Text(LeftOf(s, args.Integer(1)));
    case TokenKind::Right: return Text(RightOf(s, args.Integer(1)));
    case TokenKind::Occur: return Value::Number(Occurrences(s, args.texts[1]));
    case TokenKind::Atc: return Value::Number(FindOccurrence(s, args.texts[1], args.Integer(2)));
    case TokenKind::Min: return Value::Number(Extreme(args, true));
    case TokenKind::Max: return Value::Number(Extreme(args, false));
    case TokenKind::Random:
      return Value::Number(RandomBetween(interp.random, args.Integer(0), args.Integer(1)));
    case TokenKind::Date: return DateOrTime(interp, true);
    case TokenKind::Time: return DateOrTime(interp, false);
    default: return Value::Text("\r\n");  // CRLF$
  }
}

}  // namespace

Value EvaluateFunction(Interpreter& interp, StatementCursor& cursor, TokenKind function) {
  Arguments args;
  ArgumentReader reader(interp, cursor, args);
  args.count = grammar::Arguments(reader, FunctionOf(function));
  if (IsNumericFunctionKind(function)) {
    return Value::Number(NumericFunction(function, args.numbers[0]));
  }
  if (IsTextFunctionKind(function)) {
    std::string text(args.texts[0]);
    TransformText(function, text);
    return Value::Text(std::move(text));
  }
  return Called(interp, cursor, function, args);
}

std::string_view MidOf(std::string_view s, int32_t start, int32_t count) {
  if (start < 1) start = 1;
  const auto from = static_cast<std::size_t>(start) - 1;
  if (from >= s.size()) return std::string_view();
  return s.substr(from, ClampCount(count, s.size() - from));
}

std::string_view LeftOf(std::string_view s, int32_t count) {
  return s.substr(0, ClampCount(count, s.size()));
}

std::string_view RightOf(std::string_view s, int32_t count) {
  return s.substr(s.size() - ClampCount(count, s.size()));
}

int32_t RandomBetween(RandomGenerator& generator, int32_t a, int32_t b) {
  const double r = generator.Next();
  const double span = static_cast<double>(a) - static_cast<double>(b);
  return TruncateToInt(r / 32768.0 * span + static_cast<double>(b));
}

}  // namespace tenrek
