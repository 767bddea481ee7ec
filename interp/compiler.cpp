// The compiler. Statements are compiled in the order the run meets them:
// from a start, each statement and then the one after it, until the end
// of the line or a statement already compiled; an IF's other way is
// compiled after. Every statement start is an entry of the line's code.
//
// A statement compiles only when every expression in it does and every
// keyword stands where its handler expects it; otherwise what was emitted
// for it is taken back and one Handler instruction stands in its place.
#include "interp/compiler.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "eval/builtins.h"
#include "eval/evaluator.h"
#include "eval/grammar.h"
#include "eval/variables.h"
#include "interp/cursor.h"
#include "interp/limits.h"

namespace tenrek {
namespace {

// What the run goes on with after a statement: the token where the next
// one is looked for, or none when the statement never falls through.
using Following = std::optional<std::size_t>;

class LineCompiler {
 public:
  LineCompiler(const TokenList& tokens, CodeBuilder& out) : tokens_(tokens), out_(out) {}

  // The statements from `start` on; answers where the first one starts.
  uint32_t Sequence(std::size_t start) {
    const uint32_t first = SequenceOnly(start, false);
    while (!pending_.empty()) {
      const Pending branch = pending_.back();
      pending_.pop_back();
      JumpFrom(branch.jump, BranchTo(branch));
    }
    return first;
  }

  // ---- as a reader of the grammar (eval/grammar.h): an operand read is
  // its type, its instructions emitted; none when it does not compile ----

  using Operand = std::optional<ValueType>;
  const Token* Current() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
  void Skip() { ++pos_; }
  Operand Factor(bool /*wantText*/) {
    if (depth_ >= kMaxCompiledNesting) return std::nullopt;
    ++depth_;
    const Operand read = grammar::Factor(*this, false);
    --depth_;
    return read;
  }
  void EnterNesting() { ++depth_; }
  void LeaveNesting() { --depth_; }
  static bool Stopped(const Operand& operand) { return !operand.has_value(); }
  static bool IsText(const Operand& operand) { return operand == ValueType::Text; }
  static bool TakesPlainText(TokenKind, Operand&) { return false; }
  void Apply(TokenKind op, Operand& left, Operand right) { left = Operation(op, *left, *right); }
  static Operand Missing(bool /*wantText*/) { return std::nullopt; }
  Operand Number(const Token& token) {
    out_[Emit(Opcode::Number)].number = token.Number();
    return ValueType::Number;
  }
  Operand Literal(const Token& token) {
    EmitLiteral(token.Text().substr(0, kMaxStringLength));
    return ValueType::Text;
  }
  static Operand Numeric(const Operand& operand) {
    return operand == ValueType::Number ? operand : std::nullopt;
  }
  Operand Negated(const Operand& operand) { return Unary(operand, Opcode::Negate); }
  Operand Complemented(const Operand& operand) { return Unary(operand, Opcode::Not); }
  void Close(Operand& inner) {
    if (inner && !Take(TokenKind::RightParen)) inner.reset();
  }

  // A scalar, or an element of a dimensioned numeric array in its present
  // shape; anything else (a name followed by "(" that is not yet
  // dimensioned, a string array) is left to the evaluator.
  Operand Name() {
    Variable* v = tokens_[pos_].Var();
    ++pos_;
    if (v == nullptr) return std::nullopt;
    if (!Is(TokenKind::LeftParen)) {
      if (v->extentCount != 0) return std::nullopt;
      if (v->isString) {
        EmitWith(Opcode::Text, v);
        return ValueType::Text;
      }
      EmitWith(Opcode::Scalar, v);
      return ValueType::Number;
    }
    if (v->isString || v->extentCount == 0) return std::nullopt;
    if (v->extentCount == 1) return ElementRead(v);
    if (!Subscripts(v)) return std::nullopt;
    EmitWith(Opcode::Element, v, v->extentCount);
    return ValueType::Number;
  }

  // An element of the one-dimensional numeric array `v`. The element read
  // checks its subscript itself; a subscript that is a scalar or a number
  // takes the form made for it.
  Operand ElementRead(Variable* v) {
    const std::size_t first = out_.size();
    if (!Subscripts(v)) return std::nullopt;
    out_.Truncate(out_.size() - 1);
    const bool plain = out_.size() == first + 1;
    int32_t element = 0;
    if (plain && out_[first].op == Opcode::Scalar) {
      // array(scalar): ElementOfScalar, the subscript in the next slot.
      Variable* const index = out_[first].variable;
      out_[first].variable = v;
      out_[first].op = Opcode::ElementOfScalar;
      EmitWith(Opcode::OperandScalar, index);
    } else if (plain && out_[first].op == Opcode::Number &&
               SubscriptInRange(out_[first].number, v->extents[0], element) &&
               element <= UINT16_MAX) {
      // array(number): in range while the code holds, since a change of
      // the array's shape makes new code. ElementOfNumber.
      out_.Truncate(first);
      --numbers_;
      EmitWith(Opcode::ElementOfNumber, v).element = static_cast<uint16_t>(element);
    } else {
      EmitWith(Opcode::ElementAt, v);
    }
    return ValueType::Number;
  }

  // A built-in function, as its row in the table says.
  Operand Function(TokenKind kind, bool /*wantText*/) {
    const FunctionInfo& info = FunctionOf(kind);
    if (!info.isFunction || info.instruction == Opcode::Handler) return std::nullopt;
    if (info.instruction == Opcode::Literal) {  // CRLF$
      EmitLiteral("\r\n");
      return info.result;
    }
    const int count = grammar::Arguments(*this, info);
    if (count < 0) return std::nullopt;
    // A list function's operand is its count of arguments, any other's its kind.
    Emit(info.instruction,
         static_cast<uint8_t>(info.form == ArgumentForm::List ? count : static_cast<int>(kind)));
    return info.result;
  }
  bool Argument(ValueType type, bool factor, int /*k*/) {
    return factor ? FactorOf(type) : ExpressionOf(type);
  }
  bool Require(TokenKind kind) { return Take(kind); }
  bool Accept(TokenKind kind) { return Take(kind); }
  // Subscript k of the array being read, checked.
  bool Subscript(int k) {
    if (!ExpressionOf(ValueType::Number)) return false;
    EmitWith(Opcode::Subscript, subscripted_, static_cast<uint8_t>(k));
    return true;
  }
  static bool Malformed() { return false; }

  // The expression at `start`, then Result: the token after it, or -1.
  int64_t LoneExpression(std::size_t start, bool& isText) {
    pos_ = start;
    const Operand read = grammar::Binary(*this, kOr, false);
    if (!read || !StacksFit()) return -1;
    isText = read == ValueType::Text;
    Emit(Opcode::Result);
    return static_cast<int64_t>(pos_);
  }

  // The condition of the WHILE just before `start`, asked again: -1 when
  // it does not compile.
  int64_t LoopHead(std::size_t start) {
    if (start == 0 || !KindAt(start - 1, TokenKind::While)) return -1;
    const std::size_t mark = out_.size();
    pos_ = start;
    if (!ExpressionOf(ValueType::Number) || !AtStatementEnd(pos_) || !StacksFit()) {
      out_.Truncate(mark);
      AddEntry(start, true, kNoCode);
      return -1;
    }
    if (pos_ >= tokens_.size()) {
      // The body starts on the next line: no jump to this line's end first.
      Emit(Opcode::WhileAgainLast);
      Emit(Opcode::EndLine);
      AddEntry(start, true, mark);
      return static_cast<int64_t>(mark);
    }
    const std::size_t again = Emit(Opcode::WhileAgain);
    AddEntry(start, true, mark);
    pending_.push_back({again, pos_, false, HoldsChecked(mark)});
    Sequence(pos_);
    return static_cast<int64_t>(mark);
  }

 private:
  // A jump whose target is compiled once the current sequence ends: the
  // statements at `pos`, or the line number written there.
  struct Pending {
    std::size_t jump;
    std::size_t pos;
    bool lineNumber;
    bool check = false;  // the statement that jumps holds a checked instruction
  };

  // ---- tokens ----

  bool KindAt(std::size_t pos, TokenKind kind) const {
    return pos < tokens_.size() && tokens_[pos].kind == kind;
  }
  bool Is(TokenKind kind) const { return KindAt(pos_, kind); }
  bool Take(TokenKind kind) {
    if (!Is(kind)) return false;
    ++pos_;
    return true;
  }
  // The line ends, or a ":" or ELSE ends the statement.
  bool AtStatementEnd(std::size_t pos) const {
    return pos >= tokens_.size() || KindAt(pos, TokenKind::Colon) || KindAt(pos, TokenKind::Else);
  }
  std::size_t StatementEndFrom(std::size_t pos) const {
    while (!AtStatementEnd(pos)) ++pos;
    return pos;
  }
  static uint16_t Token16(std::size_t pos) { return static_cast<uint16_t>(pos); }
  // The statement at token `at` starts at instruction `pc`. Token 0 at
  // instruction 0 goes without saying (EntryIn), and is not kept; nor is
  // the line's end, whose EndLine is marked instead (EntryAt).
  void AddEntry(std::size_t at, bool loopHead, std::size_t pc) {
    if (!loopHead && at == 0 && pc == 0) return;
    out_.AddEntry({static_cast<uint16_t>(at & 0x7FFF), loopHead, static_cast<uint16_t>(pc)});
  }
  // Where the statement at `pos` starts in the code so far, or -1. The
  // line's end is the EndLine its statements end in, marked kLineEnd.
  int64_t EntryAt(std::size_t pos) const {
    if (pos < tokens_.size()) return out_.EntryAt(pos);
    const auto end = std::find_if(out_.begin(), out_.end(), [](const Instruction& i) {
      return i.op == Opcode::EndLine && i.a == kLineEnd;
    });
    return end == out_.end() ? -1 : end - out_.begin();
  }

  // A numeric scalar named at `pos`, with no subscript after it.
  Variable* NumericScalarAt(std::size_t pos) const {
    if (!KindAt(pos, TokenKind::Identifier)) return nullptr;
    Variable* v = tokens_[pos].Var();
    const bool plain = v != nullptr && !v->isString && v->extentCount == 0;
    return plain && !KindAt(pos + 1, TokenKind::LeftParen) ? v : nullptr;
  }

  // ---- emitting ----

  // Appends an instruction, its stack effect counted.
  std::size_t Emit(Opcode op, uint8_t a = 0) {
    Instruction instruction;
    instruction.op = op;
    instruction.a = a;
    out_.Append(instruction);
    const StackEffect effect = EffectOf(op, a);
    numbers_ += effect.numbers;
    texts_ += effect.texts;
    deepestNumbers_ = std::max(deepestNumbers_, numbers_);
    deepestTexts_ = std::max(deepestTexts_, texts_);
    return out_.size() - 1;
  }
  Instruction& EmitWith(Opcode op, Variable* variable, uint8_t a = 0) {
    Instruction& made = out_[Emit(op, a)];
    made.variable = variable;
    return made;
  }
  bool StacksFit() const {
    return deepestNumbers_ <= kMaxCompiledNumbers && deepestTexts_ <= kMaxCompiledTexts;
  }
  // Whether the code from `from` on holds an instruction that may report
  // or charge the budget.
  bool HoldsChecked(std::size_t from) const {
    return std::any_of(out_.begin() + static_cast<std::ptrdiff_t>(from), out_.end(),
                       [](const Instruction& i) { return IsChecked(i.op); });
  }

  // The end of the line. The statement before it, when it ends in a
  // store, takes the form that goes straight on into the EndLine. (The
  // code before a sequence ends in a jump, so a store just before is this
  // sequence's own.)
  void EmitEndLine() {
    const std::size_t size = out_.size();
    if (size >= 1 && out_[size - 1].op == Opcode::Store) {
      out_[size - 1].op = Opcode::StoreLast;
    } else if (size >= 2 && out_[size - 2].op == Opcode::AddToScalar) {
      out_[size - 2].op = Opcode::AddToScalarLast;
    } else if (size >= 2 && out_[size - 2].op == Opcode::SetScalar) {
      out_[size - 2].op = Opcode::SetScalarLast;
    } else if (size >= 3 && out_[size - 3].op == Opcode::StoreElementOfScalar) {
      out_[size - 3].op = Opcode::StoreElementOfScalarLast;
    }
    Emit(Opcode::EndLine);
  }

  // The two Target slots after a NEXT, RETURN or WEND.
  void EmitTargetSlots() {
    Emit(Opcode::Target);
    Emit(Opcode::Target);
  }

  // ---- statements ----

  // The statements from `start` on, the first with a Statement check when
  // `check` says that what comes before it may have reported.
  uint32_t SequenceOnly(std::size_t start, bool check) {
    check = check || out_.CheckEvery();
    std::size_t pos = NextStatementStart(tokens_, start);
    const int64_t known = EntryAt(pos);
    if (known >= 0 && !check) return static_cast<uint32_t>(known);
    const auto first = static_cast<uint32_t>(out_.size());
    for (;;) {
      const int64_t existing = EntryAt(pos);
      if (existing >= 0) {
        if (check && pos < tokens_.size()) EmitCheck(pos);  // EndLine checks for itself
        JumpFrom(Emit(Opcode::Jump), static_cast<uint32_t>(existing));
        return first;
      }
      if (pos >= tokens_.size()) {
        EmitEndLine();
        out_.back().a = kLineEnd;
        return first;
      }
      const Following next = Statement(pos, check);
      if (!next) return first;
      check = checked_ || out_.CheckEvery();
      pos = NextStatementStart(tokens_, *next);
    }
  }

  // Points the jump at instruction `jump` to instruction `to`.
  void JumpFrom(std::size_t jump, uint32_t to) {
    out_[jump].jump = static_cast<int16_t>(static_cast<int64_t>(to) - static_cast<int64_t>(jump));
  }

  void EmitCheck(std::size_t at) { out_[Emit(Opcode::Statement)].at = Token16(at); }

  // Where an IF's way goes: its statements, or the line number there
  // (known to compile).
  uint32_t BranchTo(const Pending& branch) {
    if (!branch.lineNumber) return SequenceOnly(branch.pos, branch.check);
    const auto start = static_cast<uint32_t>(out_.size());
    LineJump(branch.pos, Opcode::Goto, 0);
    return start;
  }

  // One statement at `at`, an entry of the line, with a Statement check
  // first when `check`; `checked_` then says whether it holds a checked
  // instruction itself.
  Following Statement(std::size_t at, bool check) {
    const std::size_t entry = out_.size();
    AddEntry(at, false, entry);
    if (check) EmitCheck(at);
    const std::size_t mark = out_.size();
    const std::size_t pendingMark = pending_.size();
    numbers_ = texts_ = deepestNumbers_ = deepestTexts_ = 0;
    depth_ = 0;
    noCompiledForm_ = false;
    std::optional<Following> compiled = Compiled(at);
    if (!compiled || !StacksFit()) {
      out_.Truncate(mark);
      pending_.resize(pendingMark);
      const HandlerReason reason =
          noCompiledForm_ ? HandlerReason::NoCompiledForm : HandlerReason::NotExact;
      out_[Emit(Opcode::Handler, static_cast<uint8_t>(reason))].at = Token16(at);
      compiled = HandlerFollowing(at);
    }
    checked_ = HoldsChecked(mark);
    for (std::size_t k = pendingMark; k < pending_.size(); ++k) pending_[k].check = checked_;
    return *compiled;
  }

  // Where a statement run by its handler is expected to end: at the next
  // ":" or ELSE (an IF, whose THEN goes on at its branch, is looked up
  // where it went).
  Following HandlerFollowing(std::size_t at) const {
    if (KindAt(at, TokenKind::If)) return std::nullopt;
    return StatementEndFrom(at + 1);
  }

  // The compiled form of the statement at `at`, or none.
  std::optional<Following> Compiled(std::size_t at) {
    switch (tokens_[at].kind) {
      case TokenKind::Identifier: return Assignment(at);
      case TokenKind::Let: return Assignment(at + 1);
      case TokenKind::If: return If(at + 1);
      case TokenKind::Goto: return LineJump(at + 1, Opcode::Goto, 0);
      case TokenKind::Gosub: return Gosub(at + 1);
      case TokenKind::On: return On(at + 1);
      case TokenKind::Return: {
        out_[Emit(Opcode::Return)].at = Token16(at);
        EmitTargetSlots();
        return Following();
      }
      case TokenKind::Next: return Next(at + 1);
      case TokenKind::For: return For(at + 1);
      case TokenKind::While: return While(at + 1);
      case TokenKind::Wend: return Wend(at + 1);
      case TokenKind::Else: EmitEndLine(); return Following();
      case TokenKind::Rem:
      case TokenKind::Fmem:
      case TokenKind::Larray:
      case TokenKind::Sarray:
        if (AtStatementEnd(at + 1)) return Following(at + 1);
        return std::nullopt;
      default: noCompiledForm_ = true; return std::nullopt;
    }
  }

  // [LET] name = value | name(i, ...) = value
  std::optional<Following> Assignment(std::size_t at) {
    if (!KindAt(at, TokenKind::Identifier)) return std::nullopt;
    Variable* v = tokens_[at].Var();
    if (v == nullptr) return std::nullopt;
    if (KindAt(at + 1, TokenKind::Equal) && v->extentCount == 0) {
      pos_ = at + 2;
      if (v->isString) return TextAssignment(v);
      const std::size_t first = out_.size();
      if (!ExpressionOf(ValueType::Number) || !AtStatementEnd(pos_)) return std::nullopt;
      if (!AddsToItself(first, v) && !SetsPlainValue(first, v)) EmitWith(Opcode::Store, v);
      return Following(pos_);
    }
    if (v->isString || !KindAt(at + 1, TokenKind::LeftParen) || v->extentCount == 0) {
      return std::nullopt;
    }
    pos_ = at + 1;
    const std::size_t first = out_.size();
    if (!Subscripts(v) || !Take(TokenKind::Equal)) return std::nullopt;
    if (!ExpressionOf(ValueType::Number) || !AtStatementEnd(pos_)) return std::nullopt;
    if (v->extentCount == 1) {
      if (!StoresPlainValue(first, v)) EmitWith(Opcode::StoreElementAt, v);
    } else {
      EmitWith(Opcode::StoreElement, v, v->extentCount);
    }
    return Following(pos_);
  }

  // ---- specialised forms: the few shapes most statements take, each one
  // instruction where the general form takes three or four ----

  // name = name + number, its code from `first` on: AddToScalar.
  bool AddsToItself(std::size_t first, Variable* v) {
    if (out_.size() != first + 2 || out_[first].op != Opcode::AddScalarAndNumber ||
        out_[first].variable != v) {
      return false;
    }
    out_[first].op = Opcode::AddToScalar;
    numbers_ = 0;
    return true;
  }

  // A Number or Scalar push as the slot that gives its value to the
  // instruction before it.
  static Instruction AsOperandSlot(Instruction push) {
    push.op = push.op == Opcode::Number ? Opcode::OperandNumber : Opcode::OperandScalar;
    return push;
  }

  // name = number or scalar, its code from `first` on: SetScalar.
  bool SetsPlainValue(std::size_t first, Variable* v) {
    if (out_.size() != first + 1 ||
        (out_[first].op != Opcode::Number && out_[first].op != Opcode::Scalar)) {
      return false;
    }
    const Instruction value = AsOperandSlot(out_[first]);
    out_[first] = Instruction();
    out_[first].op = Opcode::SetScalar;
    out_[first].variable = v;
    out_.Append(value);
    numbers_ = 0;
    return true;
  }

  // array(scalar) = number or scalar, its code from `first` on: the
  // subscript is checked before the value is read, which reports nothing,
  // as before. StoreElementOfScalar.
  bool StoresPlainValue(std::size_t first, Variable* array) {
    if (out_.size() != first + 3 || out_[first].op != Opcode::Scalar ||
        out_[first + 1].op != Opcode::Subscript ||
        (out_[first + 2].op != Opcode::Number && out_[first + 2].op != Opcode::Scalar)) {
      return false;
    }
    Variable* const index = out_[first].variable;
    const Instruction value = AsOperandSlot(out_[first + 2]);
    out_[first] = Instruction();
    out_[first].op = Opcode::StoreElementOfScalar;
    out_[first].variable = array;
    out_[first + 1] = Instruction();
    out_[first + 1].op = Opcode::OperandScalar;
    out_[first + 1].variable = index;
    out_[first + 2] = value;
    numbers_ = 0;
    return true;
  }

  // name$ = text. When the value starts with the target's own text and
  // reads it nowhere else, that text is built on where it lies.
  std::optional<Following> TextAssignment(Variable* target) {
    const std::size_t first = out_.size();
    if (!ExpressionOf(ValueType::Text) || !AtStatementEnd(pos_)) return std::nullopt;
    if (out_[first].op == Opcode::Text && out_[first].variable == target &&
        !ReadsAfter(first + 1, target)) {
      out_[first].op = Opcode::TakeText;
    }
    EmitWith(Opcode::StoreText, target);
    return Following(pos_);
  }

  bool ReadsAfter(std::size_t from, const Variable* v) const {
    return std::any_of(out_.begin() + static_cast<std::ptrdiff_t>(from), out_.end(),
                       [v](const Instruction& i) {
                         return OpcodePayload(i.op) == Payload::Variable && i.variable == v;
                       });
  }

  // "(" subscripts ")" of a dimensioned numeric array, each checked as
  // soon as it is read.
  bool Subscripts(Variable* v) {
    Variable* const outer = std::exchange(subscripted_, v);
    const bool read = grammar::Subscripts(*this, v->extentCount);
    subscripted_ = outer;
    return read;
  }

  // IF condition THEN (statement | line) [ELSE (statement | line)]
  std::optional<Following> If(std::size_t at) {
    pos_ = at;
    if (!ExpressionOf(ValueType::Number) || !Take(TokenKind::Then)) return std::nullopt;
    const std::size_t thenAt = pos_;
    const std::size_t elseAt = AfterFalseBranch(tokens_, thenAt);
    if (KindAt(elseAt, TokenKind::Number) && !LineNumberCompiles(elseAt)) return std::nullopt;
    const std::size_t unless = JumpUnlessCondition();
    pending_.push_back({unless, elseAt, KindAt(elseAt, TokenKind::Number)});
    if (KindAt(thenAt, TokenKind::Number)) return ThenLine(unless, thenAt);
    return Following(thenAt);
  }

  // THEN line. A relation with a number fused with the IF's jump goes to
  // a line written as a number itself: one instruction for the loop test
  // of a GOTO loop (IF K<1000 THEN 60).
  std::optional<Following> ThenLine(std::size_t unless, std::size_t at) {
    std::optional<double> written;
    if (!LineNumberAt(at, written)) return std::nullopt;
    const std::optional<Opcode> fused = GotoIfOf(out_[unless].op);
    if (written && fused) {
      out_[unless].op = *fused;
      EmitKeptLine(*written);
    } else {
      EmitLineJump(written, Opcode::Goto, 0);
    }
    return Following();
  }
  static std::optional<Opcode> GotoIfOf(Opcode jumpUnless) {
    switch (jumpUnless) {
      case Opcode::JumpUnlessNumber: return Opcode::GotoIfNumber;
      case Opcode::JumpUnlessScalarAndNumber: return Opcode::GotoIfScalarAndNumber;
      default: return std::nullopt;
    }
  }

  // The jump past an IF's true way: fused with the condition's last
  // relation when it reads a number or a scalar in.
  std::size_t JumpUnlessCondition() {
    std::size_t at = out_.size() - 1;
    switch (out_[at].op) {
      case Opcode::CompareNumber: out_[at].op = Opcode::JumpUnlessNumber; break;
      case Opcode::CompareScalar: out_[at].op = Opcode::JumpUnlessScalar; break;
      case Opcode::OperandNumber:
        if (out_[--at].op != Opcode::CompareScalarAndNumber) return Emit(Opcode::JumpUnless);
        out_[at].op = Opcode::JumpUnlessScalarAndNumber;
        break;
      default: return Emit(Opcode::JumpUnless);
    }
    --numbers_;
    return at;
  }

  bool LineNumberCompiles(std::size_t at) {
    CodeBuilder scratch;
    LineCompiler trial(tokens_, scratch);
    trial.pos_ = at;
    return trial.ExpressionOf(ValueType::Number) && trial.StacksFit();
  }

  // A Goto or Gosub to the line `number` names, rounded, and the Target
  // slot that keeps the line once found.
  void EmitKeptJump(Opcode op, double number, uint16_t resume) {
    Instruction& jump = out_[Emit(op)];
    jump.target = nullptr;
    jump.at = resume;
    out_[Emit(Opcode::Target)].lineNumber = RoundToInt(number);
  }
  // The two slots after a GotoIf, which keep its line as a Goto and its
  // Target slot do.
  void EmitKeptLine(double number) { EmitKeptJump(Opcode::Target, number, 0); }

  // The line number expression at `at`: a number written alone gives its
  // value in `written`, and no instruction; any other is compiled. False
  // when it does not compile.
  bool LineNumberAt(std::size_t at, std::optional<double>& written) {
    pos_ = at;
    const std::size_t first = out_.size();
    if (!ExpressionOf(ValueType::Number)) return false;
    if (out_.size() == first + 1 && out_[first].op == Opcode::Number) {
      written = out_[first].number;
      out_.Truncate(first);
    }
    return true;
  }
  // A jump to the line just read: `fixed` to a number written alone (the
  // line found is kept), its computed form otherwise.
  void EmitLineJump(std::optional<double> written, Opcode fixed, uint16_t resume) {
    if (written) {
      EmitKeptJump(fixed, *written, resume);
      return;
    }
    const Opcode computed = fixed == Opcode::Goto ? Opcode::GotoComputed : Opcode::GosubComputed;
    out_[Emit(computed)].at = resume;
  }
  std::optional<Following> LineJump(std::size_t at, Opcode fixed, uint16_t resume) {
    std::optional<double> written;
    if (!LineNumberAt(at, written)) return std::nullopt;
    EmitLineJump(written, fixed, resume);
    return Following();
  }

  // GOSUB line: its frame resumes after the keyword; the statement after
  // it is where RETURN comes back to.
  std::optional<Following> Gosub(std::size_t at) {
    if (!LineJump(at, Opcode::Gosub, Token16(at))) return std::nullopt;
    return Following(StatementEndFrom(at));
  }

  // ON selector GOTO|GOSUB line {"," line}, every line written as a
  // number: each entry a Goto that keeps its line.
  std::optional<Following> On(std::size_t at) {
    pos_ = at;
    if (!ExpressionOf(ValueType::Number)) return std::nullopt;
    const bool gosub = Is(TokenKind::Gosub);
    if (!gosub && !Is(TokenKind::Goto)) return std::nullopt;
    const std::size_t keyword = pos_++;
    const std::size_t firstEntry = pos_;
    for (;;) {
      if (!Is(TokenKind::Number)) return std::nullopt;
      ++pos_;
      if (AtStatementEnd(pos_)) break;
      if (!Take(TokenKind::Comma)) return std::nullopt;
    }
    const std::size_t end = pos_;
    const std::size_t on = Emit(Opcode::On, gosub ? 1 : 0);
    out_[on].at = Token16(keyword);
    uint32_t entries = 0;
    for (std::size_t entry = firstEntry; entry < end; entry += 2, ++entries) {
      EmitKeptJump(Opcode::Goto, tokens_[entry].Number(), 0);
    }
    out_[on].count = entries;
    return Following(end);
  }

  // NEXT name
  std::optional<Following> Next(std::size_t at) {
    Variable* v = NumericScalarAt(at);
    if (v == nullptr || !AtStatementEnd(at + 1)) return std::nullopt;
    EmitWith(Opcode::Next, v).at = Token16(at - 1);
    EmitTargetSlots();
    return Following(at + 1);
  }

  // FOR name = start TO limit [STEP step]
  std::optional<Following> For(std::size_t at) {
    Variable* v = NumericScalarAt(at);
    if (v == nullptr || !KindAt(at + 1, TokenKind::Equal)) return std::nullopt;
    pos_ = at + 2;
    const std::size_t first = out_.size();
    if (!ExpressionOf(ValueType::Number) || !Take(TokenKind::To)) return std::nullopt;
    if (!SetsPlainValue(first, v)) EmitWith(Opcode::Store, v);
    if (!ExpressionOf(ValueType::Number)) return std::nullopt;
    const bool stepped = Take(TokenKind::Step);
    if (stepped && !ExpressionOf(ValueType::Number)) return std::nullopt;
    if (!AtStatementEnd(pos_)) return std::nullopt;
    EmitWith(Opcode::For, v, stepped ? 1 : 0).at = Token16(pos_);
    return Following(pos_);
  }

  // WHILE condition
  std::optional<Following> While(std::size_t at) {
    out_[Emit(Opcode::While)].at = Token16(at);
    pos_ = at;
    if (!ExpressionOf(ValueType::Number) || !AtStatementEnd(pos_)) return std::nullopt;
    out_[Emit(Opcode::WhileEnter)].at = Token16(pos_);
    return Following(pos_);
  }

  // WEND, without an exit condition.
  std::optional<Following> Wend(std::size_t at) {
    if (!AtStatementEnd(at)) return std::nullopt;
    out_[Emit(Opcode::Wend)].at = Token16(at - 1);
    EmitTargetSlots();
    return Following(at);
  }

  // ---- expressions: the evaluator's descent, typed ----

  bool ExpressionOf(ValueType want) { return grammar::Binary(*this, kOr, false) == want; }
  bool FactorOf(ValueType want) { return Factor(false) == want; }

  // `left` op `right`, both read: the type of the result.
  Operand Operation(TokenKind op, ValueType left, ValueType right) {
    const OperatorInfo& info = OperatorOf(op);
    if (left == ValueType::Number && right == ValueType::Number) {
      Arithmetic(op, info);
      return ValueType::Number;
    }
    if (left != ValueType::Text || right != ValueType::Text || !info.takesText) return std::nullopt;
    if (op == TokenKind::Plus) {
      Emit(Opcode::Join);
      return ValueType::Text;
    }
    Emit(Opcode::CompareText, info.orders);
    return ValueType::Number;
  }

  // An operation on two numbers; one whose right operand is a number or a
  // scalar standing alone reads it in, and one whose left operand is a
  // scalar standing alone too reads both. (An operand whose code ends in
  // a Scalar is that scalar alone: any longer code ends in an operation.)
  void Arithmetic(TokenKind op, const OperatorInfo& info) {
    const uint8_t a = info.orders != kUnordered ? info.orders : static_cast<uint8_t>(op);
    Instruction& right = out_.back();
    const bool number = right.op == Opcode::Number && info.withNumber != Opcode::Binary;
    const bool scalar = right.op == Opcode::Scalar && info.withScalar != Opcode::Binary;
    if (!number && !scalar) {
      Emit(info.onNumbers, a);
      return;
    }
    --numbers_;
    right.a = a;
    Instruction& left = out_[out_.size() - 2];
    const Opcode both = scalar ? info.ofScalars : info.ofScalarAndNumber;
    if (both != Opcode::Binary && left.op == Opcode::Scalar) {
      left.op = both;
      left.a = a;
      right.op = scalar ? Opcode::OperandScalar : Opcode::OperandNumber;
      return;
    }
    if (scalar && info.commutes && left.op == Opcode::Number) {
      // number op scalar, read as scalar op number: the same value exactly.
      const double number = left.number;
      left.op = info.ofScalarAndNumber;
      left.a = a;
      left.variable = right.variable;
      right.op = Opcode::OperandNumber;
      right.number = number;
      return;
    }
    right.op = number ? info.withNumber : info.withScalar;
    // MOD by a number that does not round to 0 never reports.
    if (right.op == Opcode::ModuloNumber && !(right.number >= -0.5 && right.number < 0.5)) {
      right.op = Opcode::RemainderNumber;
    }
  }

  // "-" or NOT before a number factor.
  Operand Unary(const Operand& operand, Opcode op) {
    if (operand != ValueType::Number) return std::nullopt;
    Emit(op);
    return operand;
  }

  void EmitLiteral(std::string_view text) {
    Instruction& literal = out_[Emit(Opcode::Literal)];
    literal.text = text.data();
    literal.length = static_cast<uint16_t>(text.size());
  }

  const TokenList& tokens_;
  CodeBuilder& out_;
  std::vector<Pending> pending_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int numbers_ = 0;
  int texts_ = 0;
  int deepestNumbers_ = 0;
  int deepestTexts_ = 0;
  bool checked_ = false;
  bool noCompiledForm_ = false;
  Variable* subscripted_ = nullptr;  // the array whose subscripts are being read  // the statement
                                     // just read has a keyword with no compiled form
};

}  // namespace

std::size_t NextStatementStart(const TokenList& tokens, std::size_t pos) {
  while (pos < tokens.size() && tokens[pos].kind == TokenKind::Colon) ++pos;
  return std::min(pos, tokens.size());
}

void CompileLoopHeads(const TokenList& tokens, CodeBuilder& code) {
  std::vector<std::size_t> conditions;
  for (const Instruction& instruction : code) {
    if (instruction.op == Opcode::While) conditions.push_back(instruction.at);
  }
  for (const std::size_t at : conditions) {
    if (code.EntryAt(at, true) < 0) CompileFrom(tokens, code, at, true);
  }
}

int64_t CompileExpression(const TokenList& tokens, CodeBuilder& code, std::size_t start,
                          bool& isText) {
  return LineCompiler(tokens, code).LoneExpression(start, isText);
}

uint32_t CompileFrom(const TokenList& tokens, CodeBuilder& code, std::size_t start, bool loopHead) {
  LineCompiler compiler(tokens, code);
  if (!loopHead) return compiler.Sequence(start);
  const int64_t head = compiler.LoopHead(start);
  return head < 0 ? UINT32_MAX : static_cast<uint32_t>(head);
}

uint32_t CompileFrom(const TokenList& tokens, LineCode& code, std::size_t start, bool loopHead) {
  CodeBuilder grown(code);
  const uint32_t pc = CompileFrom(tokens, grown, start, loopHead);
  if (grown.size() != code.size() || grown.Entries().size() != code.Entries().size()) {
    code.Replace(grown);
  }
  return pc;
}

}  // namespace tenrek
