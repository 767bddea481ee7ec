/*
 * Renders a line's compiled code as readable text: a header with counts and byte sizes, then one
 * row per instruction giving its index, opcode name and operands. Before each row go "; token N"
 * notes for every statement or WHILE condition whose entry points at that instruction. Operands
 * prints the payload by the kind the opcode table gives it, then whatever the opcode keeps in a,
 * jump, element or the slots after it. DisassembleProgram joins every line's listing and adds up
 * the byte totals.
 */
#include "interp/disassembler.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "eval/builtins.h"
#include "eval/number_format.h"
#include "eval/variables.h"
#include "interp/interpreter.h"
#include "interp/vm.h"
#include "text/keywords.h"

namespace tenrek {
namespace {

// The keyword or operator a kind operand names, without its spaces.
std::string KindText(TokenKind kind) {
  // Both ends are stripped, so the name sits between the other operands with exactly one space on
  // each side.
  std::string_view text = ListingText(kind);
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return std::string(text);
}

// Opcodes whose operand a is a token kind (an operator or a function) rather than a count.
bool NamesKind(Opcode op) {
  switch (op) {
    case Opcode::Binary:
    case Opcode::Function:
    case Opcode::Transform: return true;
    default: return false;
  }
}

// Opcodes whose operand a is a relation; it is printed as the operator text RelationOf gives for
// it.
bool NamesRelation(Opcode op) {
  switch (op) {
    case Opcode::Compare:
    case Opcode::CompareNumber:
    case Opcode::CompareScalar:
    case Opcode::CompareText:
    case Opcode::CompareScalarAndNumber:
    case Opcode::JumpUnlessNumber:
    case Opcode::JumpUnlessScalar:
    case Opcode::JumpUnlessScalarAndNumber:
    case Opcode::GotoIfNumber:
    case Opcode::GotoIfScalarAndNumber: return true;
    default: return false;
  }
}

// Why a statement is left to its handler, as the compiler recorded it.
std::string ReasonText(const ProgramLine& line, const Instruction& handler) {
  // Operand a holds a HandlerReason. NotExact gets a fixed text; the other reason names the
  // keyword at the statement's start token.
  if (static_cast<HandlerReason>(handler.a) == HandlerReason::NotExact) {
    return "its text does not compile exactly (an error, a type, a shape or a function left to "
           "the evaluator)";
  }
  // When `at` lies past the last token, Colon is named, so the token list is never read out of
  // range.
  const std::size_t at = handler.at;
  return KindText(at < line.tokens.size() ? line.tokens[at].kind : TokenKind::Colon) +
         " has no compiled form";
}

std::string Operands(const ProgramLine& line, const Instruction& i, std::size_t pc) {
  std::string text;
  // Joins the parts with single spaces and puts none before the first.
  const auto add = [&text](const std::string& part) {
    if (!text.empty()) text += ' ';
    text += part;
  };
  // Line and None add nothing here: a kept line is printed by the jump cases below, which read it
  // from the Target slot.
  switch (OpcodePayload(i.op)) {
    case Payload::Number: add(FormatNumber(i.number)); break;
    case Payload::Variable: add(i.variable->name); break;
    case Payload::Text: add('"' + std::string(i.text, i.length) + '"'); break;
    case Payload::Line: break;
    case Payload::None: break;
  }
  if (NamesKind(i.op)) add(KindText(KindOf(i)));
  if (NamesRelation(i.op)) add(KindText(RelationOf(i.a)));
  switch (i.op) {
    case Opcode::Subscript: add("dimension " + std::to_string(i.a)); break;
    case Opcode::ElementOfNumber: add("(" + std::to_string(i.element) + ")"); break;
    case Opcode::Element:
    case Opcode::StoreElement: add(std::to_string(i.a) + " subscripts"); break;
    case Opcode::Mid: add(std::to_string(i.a) + " arguments"); break;
    case Opcode::For: add(i.a != 0 ? "with STEP" : "step 1"); break;
    case Opcode::On:
      add((i.a != 0 ? "GOSUB, " : "GOTO, ") + std::to_string(i.count) + " entries");
      break;
    case Opcode::Jump:
    case Opcode::JumpUnless:
    case Opcode::JumpUnlessNumber:
    case Opcode::JumpUnlessScalar:
    case Opcode::JumpUnlessScalarAndNumber:
    // A jump's distance is counted from the jump itself, so a jump at pc 5 with jump -3 prints "to
    // 2". The sum is taken in int64_t so that a negative distance cannot wrap in size_t.
    case Opcode::WhileAgain: add("to " + std::to_string(static_cast<int64_t>(pc) + i.jump)); break;
    case Opcode::GotoIfNumber:
    case Opcode::GotoIfScalarAndNumber: {
      // The kept line sits one slot after GotoIfNumber, but two after GotoIfScalarAndNumber, whose
      // first slot holds its number.
      const Instruction& keep = (&i)[KeptLineSlot(i.op)];
      add("line " + std::to_string(KeptLineNumber(&keep)) + ", else to " +
          std::to_string(static_cast<int64_t>(pc) + i.jump));
      break;
    }
    case Opcode::Goto:
    case Opcode::Gosub: add("line " + std::to_string(KeptLineNumber(&i))); break;
    case Opcode::Handler: add(ReasonText(line, i)); break;
    default: break;
  }
  return text;
}

}  // namespace

// Each instruction gets its row, preceded by every entry that starts there; entries with kNoCode
// have no instruction and are listed after all the rows.
std::string DisassembleLine(Interpreter& interp, ProgramLine& line) {
  const LineCode& code = CodeOf(interp, line);
  std::string text = "line " + std::to_string(line.number) + " (" +
                     std::to_string(line.tokens.size()) + " tokens, " +
                     std::to_string(code.size()) + " instructions; " +
                     std::to_string(line.tokens.HeapBytes()) + " bytes of tokens, " +
                     std::to_string(code.Bytes()) + " compiled)\n";
  const std::span<const Entry> entries = code.Entries();
  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    // Two entries go without saying: the first statement's, and the line
    // end's, its EndLine marked.
    const auto explicitAt = [pc](const Entry& e) { return e.pc == pc && !e.loopHead; };
    // Token 0's entry is implied and not kept, so it is printed at pc 0 only when no kept
    // non-loop-head entry already names instruction 0.
    if (pc == 0 && std::none_of(entries.begin(), entries.end(), explicitAt)) {
      text += "  ; token 0: statement\n";
    }
    // Only the EndLine that has a == kLineEnd marks where a statement at the line's end goes on:
    // token N, where N is the token count.
    if (code[pc].op == Opcode::EndLine && code[pc].a == kLineEnd) {
      text += "  ; token " + std::to_string(line.tokens.size()) + ": statement\n";
    }
    // In the order they were made, the latest being first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->pc == pc) {
        text += "  ; token " + std::to_string(entry->token) +
                (entry->loopHead ? ": WHILE condition again\n" : ": statement\n");
      }
    }
    const Instruction& i = code[pc];
    std::string row = "  " + std::to_string(pc);
    // Indices fill an 8-column field. Operands start at column 24, or one space after a name too
    // long for that.
    row.resize(8, ' ');
    row += OpcodeName(i.op);
    const std::string operands = Operands(line, i, pc);
    if (!operands.empty()) {
      row.resize(std::max<std::size_t>(row.size() + 1, 24), ' ');
      row += operands;
    }
    text += row + '\n';
  }
  for (const Entry& entry : entries) {
    // No pc can equal kNoCode, because kNoCode is above kMaxInstructions, so these entries appear
    // only here.
    if (entry.pc == kNoCode) {
      text += "  ; token " + std::to_string(entry.token) +
              ": WHILE condition again, through the WEND's handler\n";
    }
  }
  return text;
}

// The totals add up the same HeapBytes and Bytes figures that the per-line headers show.
std::string DisassembleProgram(Interpreter& interp) {
  std::string text;
  std::size_t tokenBytes = 0;
  std::size_t codeBytes = 0;
  for (ProgramLine* line = interp.program.First(); line != nullptr; line = line->next) {
    text += DisassembleLine(interp, *line);
    tokenBytes += line->tokens.HeapBytes();
    codeBytes += CodeOf(interp, *line).Bytes();
  }
  text += "; " + std::to_string(interp.program.Size()) + " lines: " + std::to_string(tokenBytes) +
          " bytes of tokens, " + std::to_string(codeBytes) + " bytes compiled\n";
  return text;
}

}  // namespace tenrek
