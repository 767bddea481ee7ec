// The instruction set of compiled lines: one table, read by the compiler
// for stack effects, by the run loop for dispatch and by the disassembler
// for names and operands.
//
// A stored line is compiled, the first time it runs, into one list of
// instructions (LineCode below). A machine runs them with two stacks, one
// of numbers and one of texts; a text is a view of a variable's value, of
// a literal in the line's tokens, or of a buffer the machine keeps.
// Between two statements both stacks are empty.
//
// Operands: `a` a small count, a token kind or a relation (the orders
// it accepts, as the operator table gives them); a 16-bit one, which is a
// statement's token index of the line (`at`), a jump's distance in
// instructions from the jump itself (`jump`), a text's length or an
// element; and one payload: a number, a variable, a text, a count or a
// kept target. A line number is kept in the Target slot after its jump.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "interp/token.h"

namespace tenrek {

struct ProgramLine;

// What an instruction's payload holds, for the disassembler.
enum class Payload : uint8_t { None, Number, Variable, Text, Line };

// INSTRUCTION(name, payload, numbers, texts, checked, what it does)
// `numbers` and `texts` are the change to each stack's height; a count
// written "a" depends on the operand a. `checked`: it may report or
// charge the memory budget, so the statement after the one holding it
// starts with a Statement check. Jumps and statement ends say where the
// run goes on.
#define TENREK_INSTRUCTIONS(INSTRUCTION) \
  /* ---- numbers ---- */ \
  INSTRUCTION(Number, Number, 1, 0, false, "push the number") \
  INSTRUCTION(Scalar, Variable, 1, 0, false, "push the numeric scalar") \
  INSTRUCTION(Subscript, Variable, 0, 0, true, \
              "the top, rounded, as subscript a of the array; -1 after \"Bad subscript\"") \
  INSTRUCTION(Element, Variable, 1 - a, 0, false, \
              "pop a subscripts, push the element (0 when one was bad)") \
  INSTRUCTION(ElementAt, Variable, 0, 0, true, \
              "the top as the subscript of the one-dimensional array: its element (0 after \"Bad " \
              "subscript\")") \
  INSTRUCTION(ElementOfNumber, Variable, 1, 0, false, \
              "push the element of the one-dimensional array: a subscript written as a number, " \
              "in range for the shape the code was compiled for") \
  INSTRUCTION( \
      ElementOfScalar, Variable, 1, 0, true, \
      "push the element of the one-dimensional array whose subscript is the next slot's scalar") \
  INSTRUCTION(Negate, None, 0, 0, false, "the top negated") \
  INSTRUCTION(Not, None, 0, 0, false, "the complement of the top rounded to a whole number") \
  INSTRUCTION(Add, None, -1, 0, false, "pop two, push their sum") \
  INSTRUCTION(Subtract, None, -1, 0, false, "pop two, push the difference") \
  INSTRUCTION(Multiply, None, -1, 0, false, "pop two, push the product") \
  INSTRUCTION(Divide, None, -1, 0, false, \
              "pop two, push the quotient (a zero divisor is no error)") \
  INSTRUCTION(Modulo, None, -1, 0, true, "pop two, push MOD (\"Divide by zero\" for 0)") \
  INSTRUCTION(Compare, None, -1, 0, false, \
              "pop two, push 1 when they stand in one of the orders a (a relation), else 0") \
  INSTRUCTION(And, None, -1, 0, false, "pop two, push the AND of their truncations") \
  INSTRUCTION(Or, None, -1, 0, false, "pop two, push the OR of their truncations") \
  INSTRUCTION(Binary, None, -1, 0, false, "pop two, push operator a (^ XOR) applied") \
  INSTRUCTION(AddNumber, Number, 0, 0, false, "the top plus the number") \
  INSTRUCTION(SubtractNumber, Number, 0, 0, false, "the top minus the number") \
  INSTRUCTION(MultiplyNumber, Number, 0, 0, false, "the top times the number") \
  INSTRUCTION(DivideNumber, Number, 0, 0, false, "the top divided by the number") \
  INSTRUCTION(ModuloNumber, Number, 0, 0, true, "the top MOD the number") \
  INSTRUCTION(RemainderNumber, Number, 0, 0, false, \
              "the top MOD the number, which does not round to 0: it cannot report") \
  INSTRUCTION(CompareNumber, Number, 0, 0, false, "relation a between the top and the number") \
  INSTRUCTION(AddScalars, Variable, 1, 0, false, "push the scalar plus the next slot's scalar") \
  INSTRUCTION(SubtractScalars, Variable, 1, 0, false, \
              "push the scalar minus the next slot's scalar") \
  INSTRUCTION(MultiplyScalars, Variable, 1, 0, false, \
              "push the scalar times the next slot's scalar") \
  INSTRUCTION(AddScalarAndNumber, Variable, 1, 0, false, \
              "push the scalar plus the next slot's number") \
  INSTRUCTION(SubtractScalarAndNumber, Variable, 1, 0, false, \
              "push the scalar minus the next slot's number") \
  INSTRUCTION(MultiplyScalarAndNumber, Variable, 1, 0, false, \
              "push the scalar times the next slot's number") \
  INSTRUCTION(DivideScalarAndNumber, Variable, 1, 0, false, \
              "push the scalar divided by the next slot's number") \
  INSTRUCTION( \
      CompareScalarAndNumber, Variable, 1, 0, false, \
      "push 1 when relation a holds between the scalar and the next slot's number, else 0") \
  INSTRUCTION(AddScalar, Variable, 0, 0, false, "the top plus the scalar") \
  INSTRUCTION(SubtractScalar, Variable, 0, 0, false, "the top minus the scalar") \
  INSTRUCTION(MultiplyScalar, Variable, 0, 0, false, "the top times the scalar") \
  INSTRUCTION(DivideScalar, Variable, 0, 0, false, "the top divided by the scalar") \
  INSTRUCTION(ModuloScalar, Variable, 0, 0, true, "the top MOD the scalar") \
  INSTRUCTION(CompareScalar, Variable, 0, 0, false, "relation a between the top and the scalar") \
  INSTRUCTION(Function, None, 0, 0, false, "numeric function a of the top") \
  /* ---- texts ---- */ \
  INSTRUCTION(Literal, Text, 0, 1, false, "push the text (of its length)") \
  INSTRUCTION(Text, Variable, 0, 1, true, \
              "push the string scalar (empty after \"Variable not created\")") \
  INSTRUCTION(TakeText, Variable, 0, 1, true, \
              "push the string scalar's own text, moved out to be built on") \
  INSTRUCTION(Join, None, 0, -1, false, "pop two texts, push them joined, cut at 1023 characters") \
  INSTRUCTION(CompareText, None, 1, -2, false, \
              "pop two texts, push 1 when relation a holds between them, else 0") \
  INSTRUCTION(Mid, None, 1 - a, 0, false, "MID$ of the text with a - 1 numbers") \
  INSTRUCTION(Left, None, -1, 0, false, "LEFT$ of the text with one number") \
  INSTRUCTION(Right, None, -1, 0, false, "RIGHT$ of the text with one number") \
  INSTRUCTION(Character, None, -1, 1, false, "CHR$ of the number") \
  INSTRUCTION(Format, None, -1, 1, false, "STR$ of the number") \
  INSTRUCTION(Code, None, 1, -1, false, "ASC of the text") \
  INSTRUCTION(Length, None, 1, -1, false, "LEN of the text") \
  INSTRUCTION(Transform, None, 0, 0, false, "text function a (LTRIM$ ... PROPER$) of the text") \
  /* ---- statements ---- */ \
  INSTRUCTION(Statement, None, 0, 0, false, \
              "a statement after a checked one starts at token at: leave for the general loop " \
              "when it must look") \
  INSTRUCTION(Store, Variable, -1, 0, false, "pop into the numeric scalar") \
  INSTRUCTION(StoreLast, Variable, -1, 0, false, "Store, then the EndLine in the next slot") \
  INSTRUCTION(StoreElement, Variable, -1 - a, 0, false, \
              "pop the value, then a checked subscripts; store when all were good") \
  INSTRUCTION(StoreElementAt, Variable, -2, 0, false, \
              "pop the value, then a checked subscript of the one-dimensional array; store when " \
              "it was good") \
  INSTRUCTION(StoreElementOfScalar, Variable, 0, 0, true, \
              "the next slot's scalar as subscript of the one-dimensional array, checked; store " \
              "the slot after's value") \
  INSTRUCTION(StoreElementOfScalarLast, Variable, 0, 0, true, \
              "StoreElementOfScalar, then the EndLine after its slots") \
  INSTRUCTION(AddToScalar, Variable, 0, 0, false, \
              "add the next slot's number to the numeric scalar") \
  INSTRUCTION(AddToScalarLast, Variable, 0, 0, false, \
              "AddToScalar, then the EndLine after its slot") \
  INSTRUCTION(SetScalar, Variable, 0, 0, false, \
              "put the next slot's number or scalar into the numeric scalar") \
  INSTRUCTION(SetScalarLast, Variable, 0, 0, false, "SetScalar, then the EndLine after its slot") \
  INSTRUCTION(StoreText, Variable, 0, -1, true, "pop the text into the string scalar") \
  INSTRUCTION(Jump, None, 0, 0, false, "go on at instruction jump") \
  INSTRUCTION(JumpUnless, None, -1, 0, false, "pop; go on at instruction jump when it is 0") \
  INSTRUCTION(JumpUnlessNumber, Number, -1, 0, false, \
              "pop; go on at instruction jump unless relation a holds between it and the number") \
  INSTRUCTION(JumpUnlessScalar, Variable, -1, 0, false, \
              "pop; go on at instruction jump unless relation a holds between it and the scalar") \
  INSTRUCTION(JumpUnlessScalarAndNumber, Variable, 0, 0, false, \
              "go on at instruction jump unless relation a holds between the scalar and the next " \
              "slot's number") \
  INSTRUCTION(GotoIfNumber, Number, -1, 0, false, \
              "pop; when relation a holds between it and the number go on at the line the next " \
              "slot names (kept as GOTO keeps it), else at instruction jump") \
  INSTRUCTION(GotoIfScalarAndNumber, Variable, 0, 0, false, \
              "when relation a holds between the scalar and the next slot's number go on at the " \
              "line the slot after names (kept as GOTO keeps it), else at instruction jump") \
  INSTRUCTION(Goto, Line, 0, 0, false, \
              "go on at the line its Target slot names (where, and in the slot which line, kept " \
              "once found)") \
  INSTRUCTION(GotoComputed, None, -1, 0, false, "pop a line number, go on at that line") \
  INSTRUCTION(On, None, -1, 0, true, \
              "pop the selector, rounded: go on at its entry among the count Goto entries after " \
              "this one, or past them all; a 1 first pushes a GOSUB frame resuming at token at") \
  INSTRUCTION( \
      Gosub, Line, 0, 0, true, \
      "push a GOSUB frame resuming at token at, go on at its line (kept as GOTO keeps it)") \
  INSTRUCTION(GosubComputed, None, -1, 0, true, "the same, the line number popped") \
  INSTRUCTION(Return, Line, 0, 0, false, \
              "back to the innermost GOSUB, or the handler of the statement at token at") \
  INSTRUCTION(For, Variable, -1 - a, 0, true, \
              "pop the limit (and the step when a is 1); enter the loop or pass over its body") \
  INSTRUCTION( \
      Next, Variable, 0, 0, false, \
      "step the innermost FOR loop of the scalar, or the handler of the statement at token at") \
  INSTRUCTION(While, None, 0, 0, true, "push a WHILE frame resuming at token at") \
  INSTRUCTION(WhileEnter, None, -1, 0, false, \
              "pop the condition: 0 drops the frame and passes over the body") \
  INSTRUCTION(WhileAgain, None, -1, 0, false, \
              "pop the condition: go on at jump, or drop the frame and go back after the WEND") \
  INSTRUCTION(WhileAgainLast, None, -1, 0, false, \
              "pop the condition: go on through the EndLine in the next slot, or drop the frame " \
              "and go back after the WEND (a body that starts on the next line)") \
  INSTRUCTION( \
      Wend, Line, 0, 0, false, \
      "ask the innermost WHILE's condition again, or the handler of the statement at token at") \
  INSTRUCTION(EndLine, Line, 0, 0, false, \
              "go on at the next line (where its code starts kept once found); a is " \
              "kLineEnd in the one the line's statements end in") \
  INSTRUCTION(Handler, None, 0, 0, true, \
              "run the handler of the statement at token at (a says why: HandlerReason)") \
  INSTRUCTION(Result, None, 0, 0, false, \
              "stop: an expression compiled alone has its value on top") \
  INSTRUCTION(OperandNumber, Number, 0, 0, false, \
              "never run: a number for the instruction before") \
  INSTRUCTION(OperandScalar, Variable, 0, 0, false, \
              "never run: a numeric scalar for the instruction before") \
  INSTRUCTION(Target, Line, 0, 0, false, \
              "never run: after GOTO and GOSUB one slot names the line gone to (lineNumber) and " \
              "keeps it once found; after a GotoIf two keep it as GOTO does (where, then which " \
              "line); after NEXT, RETURN and WEND two keep where they went last (the " \
              "instruction, a 1 when in the line after) and from where (line and token at, its " \
              "top bit set when the instruction starts the owner's own line)")

enum class Opcode : uint8_t {
#define TENREK_OPCODE_ENUMERATOR(name, payload, numbers, texts, checked, doc) name,
  TENREK_INSTRUCTIONS(TENREK_OPCODE_ENUMERATOR)
#undef TENREK_OPCODE_ENUMERATOR
};

#define TENREK_COUNT_OPCODE(name, payload, numbers, texts, checked, doc) +1
inline constexpr int kOpcodeCount = 0 TENREK_INSTRUCTIONS(TENREK_COUNT_OPCODE);
#undef TENREK_COUNT_OPCODE

// What an instruction with operand `a` does to the height of each stack.
struct StackEffect {
  int numbers = 0;
  int texts = 0;
};

constexpr StackEffect EffectOf(Opcode op, int a) {
  switch (op) {
#define TENREK_OPCODE_EFFECT(name, payload, numbers, texts, checked, doc) \
  case Opcode::name: return {numbers, texts};
    TENREK_INSTRUCTIONS(TENREK_OPCODE_EFFECT)
#undef TENREK_OPCODE_EFFECT
  }
  return {};
}

struct Variable;

// A payload value at a 4-byte boundary: read and written whole, never
// bound by reference (a `const double&` to it would be misaligned).
template <typename T>
class Unaligned {
 public:
  Unaligned() = default;
  Unaligned(T value) { *this = value; }  // NOLINT(google-explicit-constructor)
  operator T() const {                   // NOLINT(google-explicit-constructor)
    T value;
    std::memcpy(&value, bytes_, kBytes);
    return value;
  }
  Unaligned& operator=(T value) {
    std::memcpy(bytes_, &value, kBytes);
    return *this;
  }
  T operator->() const requires std::is_pointer_v<T> { return *this; }

 private:
  // The value's own bytes, a pointer's included.
  static constexpr std::size_t kBytes = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
  std::byte bytes_[kBytes];
};

// One instruction, 12 bytes: a head of four and one 8-byte payload at a
// 4-byte boundary, so that no instruction pads its payload out to 16 (x86
// reads an unaligned payload at full speed). An operand that has no room
// here lives in a slot of its own after the instruction.
struct alignas(4) Instruction {
  Opcode op = Opcode::EndLine;
  uint8_t a = 0;
  union {
    uint16_t at = 0;   // a statement's instructions: the token where it starts
    int16_t jump;      // a jump: its distance, in instructions
    uint16_t length;   // Literal: the text's characters
    uint16_t element;  // ElementOfNumber: the element read
  };
  union {
    Unaligned<double> number = 0.0;
    Unaligned<Variable*> variable;
    Unaligned<const char*> text;
    Unaligned<Instruction*> target;  // where a jump or line end goes on, once found
    Unaligned<ProgramLine*> line;    // the line of a kept target, or the line it came from
    Unaligned<int32_t> lineNumber;   // a kept jump's Target slot, until its line is found
    Unaligned<uint32_t> count;       // On: its entries
  };
};
static_assert(sizeof(Instruction) == 12 && alignof(Instruction) == 4);

// The slot after a GotoIf that keeps its line as a Goto does: past
// the operand slot that GotoIfScalarAndNumber reads its number from.
constexpr std::ptrdiff_t KeptLineSlot(Opcode gotoIf) {
  return gotoIf == Opcode::GotoIfScalarAndNumber ? 2 : 1;
}

// The line number a kept jump names, `keep` holding where its line's code
// starts once found and the slot after it which line: the slot's own
// number until then, the found line's after (its number while the code
// that keeps it is current).
int32_t KeptLineNumber(const Instruction* keep);

// Operand a of the EndLine that the line's statements end in, which a
// statement reaching the line's end goes on at: other EndLines end a THEN
// branch before its ELSE, or a WHILE condition asked again.
inline constexpr uint8_t kLineEnd = 1;

// The instruction an entry gives for a WHILE condition that does not
// compile: WEND asks it again through its handler, and need not try to
// compile it again on every pass.
inline constexpr uint16_t kNoCode = 0xFFFF;

// Why a statement runs through its handler, kept in a Handler's operand a.
enum class HandlerReason : uint8_t {
  NotExact,        // its text does not compile to the same reports and values
  NoCompiledForm,  // its keyword has none
};

// The token kind kept in operand a.
inline TokenKind KindOf(const Instruction& instruction) {
  return static_cast<TokenKind>(instruction.a);
}

// Where a statement of the line starts in its instructions, 4 bytes. A
// loop head is the WHILE condition asked again by WEND.
struct Entry {
  uint16_t token : 15 = 0;
  uint16_t loopHead : 1 = 0;
  uint16_t pc = 0;
};
static_assert(sizeof(Entry) == 4);

// The statement at `token` starts at instruction `pc`, or -1, in code
// holding `size` instructions and the entries given. One entry goes
// without saying and is not kept: a line's code starts with its first
// statement, compiled before any other, so token 0 is at instruction 0.
inline int64_t EntryIn(std::span<const Entry> entries, std::size_t size, std::size_t token,
                       bool loopHead) {
  if (token == 0 && !loopHead && size != 0) return 0;
  for (const Entry& entry : entries) {
    if (entry.token == token && entry.loopHead == loopHead) return entry.pc;
  }
  return -1;
}

class LineCode;

// Code being compiled: it grows freely, then becomes a line's code
// (LineCode) or runs as an expression.
class CodeBuilder {
 public:
  // The most instructions a line's code may hold. Each token of a line
  // (1023 characters at most) compiles to a few instructions, and each
  // statement start is compiled once, so no line comes near this.
  static constexpr std::size_t kMaxInstructions = 16000;

  explicit CodeBuilder(bool checkEvery = false) : checkEvery_(checkEvery) {}
  // The code of `code` so far, to compile more of.
  explicit CodeBuilder(const LineCode& code);

  // Every statement starts with a Statement check (a statement limit is
  // counted), not only those after a checked one.
  bool CheckEvery() const { return checkEvery_; }

  std::size_t size() const { return code_.size(); }
  Instruction* data() { return code_.data(); }
  const Instruction* data() const { return code_.data(); }
  Instruction* begin() { return data(); }
  Instruction* end() { return data() + size(); }
  const Instruction* begin() const { return data(); }
  const Instruction* end() const { return data() + size(); }
  Instruction& back() { return code_.back(); }
  Instruction& operator[](std::size_t pc) { return code_[pc]; }
  const Instruction& operator[](std::size_t pc) const { return code_[pc]; }

  void Append(const Instruction& instruction);
  // Drops the instructions from `size` on.
  void Truncate(std::size_t size) { code_.resize(size); }

  void AddEntry(Entry entry) { entries_.push_back(entry); }
  // The entries, the earliest first.
  std::span<const Entry> Entries() const { return entries_; }
  int64_t EntryAt(std::size_t token, bool loopHead = false) const {
    return EntryIn(entries_, size(), token, loopHead);
  }

 private:
  std::vector<Instruction> code_;
  std::vector<Entry> entries_;
  bool checkEvery_ = false;
};

static_assert(kNoCode > CodeBuilder::kMaxInstructions);

// A line compiled: valid while the interpreter's code stamp is the one it
// was made for (IsCurrent).
// Instruction 0 is the line's first statement; more statements are
// compiled on as the run first reaches them (the entries say where).
//
// The code is one heap block: an 8-byte header, the instructions, then
// the entries. A line compiled whole gets a block of just its size; code
// compiled on later, as the run reaches a statement, gets one with room
// to grow (twice what it holds, in powers of two), so that statement
// after statement compiled one by one keeps few blocks.
//
// Kept targets are the addresses of instructions, so an instruction never
// moves while its code is current: a block the code outgrows is kept, not
// freed, chained to the block that replaced it. What it holds stays right
// to run, since it is a prefix of the code and its jumps are relative.
class LineCode {
 public:
  static constexpr std::size_t kMaxInstructions = CodeBuilder::kMaxInstructions;

  LineCode() noexcept = default;
  // The code `built`, current under `stamp`.
  LineCode(const CodeBuilder& built, uint32_t stamp);
  // Empty code for the stamp, each statement checked when `checkEvery`.
  LineCode(uint32_t stamp, bool checkEvery) : LineCode(CodeBuilder(checkEvery), stamp) {}
  LineCode(LineCode&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  LineCode& operator=(LineCode&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  LineCode(const LineCode&) = delete;
  LineCode& operator=(const LineCode&) = delete;
  ~LineCode() { Free(block_); }

  bool IsCurrent(uint32_t stamp) const { return block_ != nullptr && block_->stamp == stamp; }
  // Current under no stamp from now on (the stamps have wrapped round).
  void Forget() {
    if (block_ != nullptr) block_->stamp = 0;
  }
  bool CheckEvery() const { return block_ != nullptr && block_->checkEvery != 0; }

  std::size_t size() const { return block_ == nullptr ? 0 : block_->size; }
  Instruction* data() { return block_ == nullptr ? nullptr : Code(block_); }
  const Instruction* data() const { return block_ == nullptr ? nullptr : Code(block_); }
  Instruction* begin() { return data(); }
  Instruction* end() { return data() + size(); }
  const Instruction* begin() const { return data(); }
  const Instruction* end() const { return data() + size(); }
  Instruction& back() { return data()[size() - 1]; }
  Instruction& operator[](std::size_t pc) { return data()[pc]; }
  const Instruction& operator[](std::size_t pc) const { return data()[pc]; }

  // Takes the code `built`, this code grown: the block it replaces is
  // kept when it holds instructions, which targets may have kept.
  void Replace(const CodeBuilder& built);

  // The entries, the latest first.
  std::span<const Entry> Entries() const;
  // The instruction where the statement at `token` starts, or -1.
  int64_t EntryAt(std::size_t token, bool loopHead = false) const {
    return EntryIn(Entries(), size(), token, loopHead);
  }

  // Frees the blocks outgrown and the room to grow: for code in which
  // nothing can have kept an address yet.
  void Trim();
  // What the line's code holds on the heap.
  std::size_t Bytes() const;

 private:
  // The header. A block that replaced another keeps the one it replaced,
  // its pointer after the room for entries (outgrown set). A roomy block
  // has room for the power of two at or above its instructions, and for
  // entries the one at or above their count and a quarter of that room;
  // its room is known from them, so the header need not keep it.
  struct Block {
    uint32_t stamp;
    uint16_t size;  // instructions
    uint16_t entries : 13;
    uint16_t checkEvery : 1;
    uint16_t outgrown : 1;
    uint16_t roomy : 1;
  };
  static_assert(sizeof(Block) == 8 && sizeof(Block) % alignof(Instruction) == 0);
  // More than the statements and loop heads of a 1023-character line.
  static constexpr std::size_t kMaxEntries = (1u << 13) - 1;

  static std::size_t Room(std::size_t count, std::size_t least, bool roomy) {
    return roomy ? std::bit_ceil(std::max(count, least)) : count;
  }
  static std::size_t InstructionRoom(const Block& block) {
    return Room(block.size, 8, block.roomy != 0);
  }
  // A statement takes an instruction or more, so a quarter of the room
  // for instructions seldom runs out before it.
  static std::size_t EntryRoom(const Block& block) {
    return Room(block.entries, InstructionRoom(block) / 4, block.roomy != 0);
  }

  static Instruction* Code(Block* block) { return reinterpret_cast<Instruction*>(block + 1); }
  static const Instruction* Code(const Block* block) {
    return reinterpret_cast<const Instruction*>(block + 1);
  }
  static Entry* EntriesOf(Block* block) {
    return reinterpret_cast<Entry*>(Code(block) + InstructionRoom(*block));
  }
  static const Entry* EntriesOf(const Block* block) { return EntriesOf(const_cast<Block*>(block)); }
  static std::byte* OutgrownPlace(const Block* block) {
    return reinterpret_cast<std::byte*>(const_cast<Entry*>(EntriesOf(block) + EntryRoom(*block)));
  }
  static std::size_t BytesOf(const Block& block) {
    return sizeof(Block) + InstructionRoom(block) * sizeof(Instruction) +
           EntryRoom(block) * sizeof(Entry) + (block.outgrown != 0 ? sizeof(std::uintptr_t) : 0);
  }
  static Block* OutgrownOf(const Block* block);
  // A block holding `built`, under `stamp`, keeping `outgrown` (or null),
  // with room to grow when `roomy`.
  static Block* Allocate(const CodeBuilder& built, uint32_t stamp, Block* outgrown, bool roomy);
  // Whether `built`, this block's code grown, fits in its room.
  static bool Fits(const Block& block, const CodeBuilder& built) {
    return block.roomy != 0 && built.size() <= InstructionRoom(block) &&
           built.Entries().size() <= EntryRoom(block);
  }
  // Writes `built` into `block`, where it fits, keeping what it kept.
  static void Fill(Block* block, const CodeBuilder& built);
  // Copies the instructions and entries of `built` into a block sized for them.
  static void PlaceCode(Block* block, const CodeBuilder& built);
  static void KeepOutgrown(Block* block, const Block* outgrown);
  static void Free(Block* block);

  Block* block_ = nullptr;
};

// Whether an instruction may report or charge the budget.
constexpr bool IsChecked(Opcode op) {
  switch (op) {
#define TENREK_OPCODE_CHECKED(name, payload, numbers, texts, checked, doc) \
  case Opcode::name: return checked;
    TENREK_INSTRUCTIONS(TENREK_OPCODE_CHECKED)
#undef TENREK_OPCODE_CHECKED
  }
  return true;
}

// The name, payload kind and description of an opcode.
std::string_view OpcodeName(Opcode op);
Payload OpcodePayload(Opcode op);
std::string_view OpcodeDescription(Opcode op);

}  // namespace tenrek
