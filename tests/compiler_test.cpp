// The compiled form of lines: every instruction list keeps both stacks
// as its table says (empty between statements, never below empty), and
// the disassembler names what each line became and why a statement runs
// through its handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "interp/compiler.h"
#include "interp/disassembler.h"
#include "interp/instructions.h"
#include "interp/vm.h"
#include "test_support.h"

namespace tenrek {
namespace {

// Instructions after which the run leaves the statement: both stacks
// must be empty there.
bool EndsStatement(Opcode op) {
  switch (op) {
    case Opcode::Statement:
    case Opcode::Store:
    case Opcode::StoreElement:
    case Opcode::StoreElementAt:
    case Opcode::StoreElementOfScalar:
    case Opcode::AddToScalar:
    case Opcode::StoreText:
    case Opcode::Jump:
    case Opcode::GotoIfNumber:
    case Opcode::GotoIfScalarAndNumber:
    case Opcode::Goto:
    case Opcode::GotoComputed:
    case Opcode::Gosub:
    case Opcode::GosubComputed:
    case Opcode::Return:
    case Opcode::For:
    case Opcode::Next:
    case Opcode::WhileEnter:
    case Opcode::WhileAgain:
    case Opcode::WhileAgainLast:
    case Opcode::Wend:
    case Opcode::EndLine:
    case Opcode::Handler: return true;
    default: return false;
  }
}

// Walks the code in order, each entry starting with empty stacks, and
// checks the heights the table's stack effects give.
void ExpectBalancedStacks(const LineCode& code, const std::string& line) {
  int numbers = 0;
  int texts = 0;
  bool inStatement = false;
  for (std::size_t pc = 0; pc < code.size(); ++pc) {
    for (const Entry& entry : code.Entries()) {
      if (entry.pc == pc) {
        EXPECT_FALSE(inStatement && (numbers != 0 || texts != 0)) << line << " at " << pc;
        numbers = texts = 0;
      }
    }
    const Instruction& i = code[pc];
    if (i.op == Opcode::Target) continue;
    const StackEffect effect = EffectOf(i.op, i.a);
    numbers += effect.numbers;
    texts += effect.texts;
    inStatement = true;
    ASSERT_GE(numbers, 0) << line << " at " << pc << " " << OpcodeName(i.op);
    ASSERT_GE(texts, 0) << line << " at " << pc << " " << OpcodeName(i.op);
    EXPECT_LE(numbers, kMaxCompiledNumbers) << line;
    EXPECT_LE(texts, kMaxCompiledTexts) << line;
    if (EndsStatement(i.op)) {
      EXPECT_EQ(numbers, 0) << line << " at " << pc << " " << OpcodeName(i.op);
      EXPECT_EQ(texts, 0) << line << " at " << pc << " " << OpcodeName(i.op);
    }
  }
}

std::vector<std::string> BenchmarkLines() {
  std::vector<std::string> lines;
  const std::filesystem::path folder =
      std::filesystem::path(__FILE__).parent_path() / "bench_programs";
  for (const char* name : {"bm7", "sieve", "mandel", "strings", "gosub", "lines"}) {
    std::ifstream in(folder / (std::string(name) + ".bas"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

TEST(Compiler, EveryLineKeepsItsStacksAsTheTableSays) {
  std::vector<std::string> lines = BenchmarkLines();
  for (const char* line :
       {"10 IF A$=\"X\" THEN B$=MID$(A$+C$,2,3): X=LEN(B$) ELSE 30",
        "20 WHILE A<3 AND LEFT$(A$,1)<>\"Q\": A=A+1: A$=A$+STR$(A): WEND",
        "30 FOR I=1 TO 3 STEP 2: D(I)=I^2: E(I,1)=D(I) MOD 2: NEXT I: GOSUB 10*I",
        "40 ON A GOTO 10, 20: PRINT A: IF A THEN IF B THEN 10 ELSE 20 ELSE GOTO 30",
        "50 A$=UPPER$(A$)+CHR$(65)+CRLF$: B=ASC(A$)+-A+NOT B: RETURN"}) {
    lines.emplace_back(line);
  }
  testing::BasicTest basic;
  basic.Command("DIM D(5), E(5,2), F(8190), M(5)");
  for (const std::string& line : lines) {
    basic.Command("NEW");
    basic.Command("DIM D(5), E(5,2), F(8190), M(5)");
    basic.Command(line);
    ProgramLine* stored = basic.interp.program.First();
    ASSERT_NE(stored, nullptr) << line;
    LineCode& code = CodeOf(basic.interp, *stored);
    // Every statement start the run may come back to, compiled too.
    for (std::size_t token = 0; token <= stored->tokens.size(); ++token) {
      if (code.EntryAt(token) < 0) CompileFrom(stored->tokens, code, token);
    }
    ExpectBalancedStacks(code, line);
  }
}

TEST(Compiler, TheListingNamesEachInstructionAndWhyAHandlerRuns) {
  testing::BasicTest basic;
  basic.Enter({"DIM F(9)", "10 S=(S*3+1) MOD 1000003: GOTO 20", "20 F(I)=1: PRINT S",
               "30 Z=C$: NEXT I", "40 X=Q(1)", "50 X=-S*3: IF K<1000 THEN X=S*3"});
  const std::string listing = DisassembleProgram(basic.interp);
  // The specialised forms: a scalar and a number read by one instruction,
  // an IF on a relation fused with its jump, a store that ends the line.
  for (const char* expected : {"MultiplyScalarAndNumber S", "OperandNumber   3",
                               "JumpUnlessScalarAndNumber K <", "StoreLast       X"}) {
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  }
  for (const char* expected :
       {"line 10 (", "Scalar          S", "MultiplyNumber  3", "RemainderNumber 1000003",
        "Store           S", "Goto            line 20", "StoreElementOfScalar F",
        "OperandScalar   I", "Handler         PRINT has no compiled form", "Next            I",
        "EndLine"}) {
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  }
  // A number assigned a string, an array used before DIM: left to their
  // handlers, which report.
  const std::string line30 = listing.substr(listing.find("line 30"));
  EXPECT_NE(line30.find("Handler         its text does not compile exactly"), std::string::npos)
      << line30;
  const std::string line40 = listing.substr(listing.find("line 40"));
  EXPECT_NE(line40.find("Handler         its text does not compile exactly"), std::string::npos)
      << line40;
}

// ON ... GOTO and ON ... GOSUB with their lines written as numbers: each
// entry a Goto that keeps its line; any other list is left to the handler.
TEST(Compiler, OnCompilesToOneGotoPerEntry) {
  testing::BasicTest basic;
  basic.Enter({"10 ON K GOSUB 20, 30: PRINT", "20 ON K-1 GOTO 10", "30 ON K GOTO 20, X"});
  const std::string listing = DisassembleProgram(basic.interp);
  for (const char* expected : {"On              GOSUB, 2 entries", "Goto            line 30",
                               "On              GOTO, 1 entries", "Goto            line 10"}) {
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  }
  const std::string line30 = listing.substr(listing.find("line 30"));
  EXPECT_NE(line30.find("Handler         its text does not compile exactly"), std::string::npos)
      << line30;
}

// The benchmark kernels take the specialised forms they were made for: a
// test that fails when the compiler stops choosing them (the agreement
// tests only show that they give the same results).
TEST(Compiler, BenchmarkKernelsTakeTheirSpecialisedForms) {
  struct Case {
    const char* line;
    const char* form;
  };
  const Case cases[] = {
      {"100 W=U*U-V*V+A", "MultiplyScalars U"},
      {"110 V=2*U*V+B", "MultiplyScalarAndNumber U"},
      {"120 U=W", "SetScalarLast   U"},
      {"80 U=0: V=0", "SetScalar       U"},
      {"140 J=J+1", "AddToScalarLast J"},
      {"90 WHILE J<40 AND T<=4", "And"},
      {"134 F(K)=0", "StoreElementOfScalarLast F"},
      {"125 IF I+P>Z THEN 140", "JumpUnlessScalar Z >"},
      {"125 IF I+P>Z THEN 140", "AddScalars      I"},
      {"130 A=K/2*3", "DivideScalarAndNumber K"},
      {"140 IF K<1000 THEN 60", "GotoIfScalarAndNumber K < line 60, else to 4"},
      {"120 S=S+F(5)*2+R", "ElementOfNumber F (5)"},
      {"90 FOR L=1 TO 5", "SetScalar       L"},
      {"110 IF F(I)=0 THEN 150", "GotoIfNumber    0 = line 150, else to 5"},
      // an ELSE branch ends in its own EndLine, not a jump to the THEN one's
      {"10 IF A THEN B=1 ELSE C=2", "SetScalarLast   C"},
  };
  for (const Case& c : cases) {
    testing::BasicTest basic;
    basic.Enter({"DIM F(9)", c.line});
    const std::string listing = DisassembleProgram(basic.interp);
    EXPECT_NE(listing.find(c.form), std::string::npos) << c.line << "\n" << listing;
  }
}

// A WHILE condition asked again goes on through an EndLine of its own
// when the body starts on the next line, and by a jump otherwise.
TEST(Compiler, AWhileAskedAgainGoesStraightOnToItsBody) {
  testing::BasicTest basic;
  basic.Enter({"10 WHILE J<3 AND T<=4", "20 J=J+1: WEND", "30 WHILE K<2: K=K+1: WEND"});
  basic.Command("RUN");
  const std::string listing = DisassembleProgram(basic.interp);
  const std::size_t line30 = listing.find("line 30");
  const std::string first = listing.substr(0, line30);
  EXPECT_NE(first.find("WHILE condition again"), std::string::npos) << listing;
  EXPECT_NE(first.find("WhileAgainLast\n"), std::string::npos) << listing;
  const std::string second = listing.substr(line30);
  EXPECT_NE(second.find("WhileAgain      to "), std::string::npos) << listing;
}

// A line compiled holds its WHILE conditions as WEND asks them again, so
// that its code does not grow (keeping the block it outgrew) once the
// loops run.
TEST(Compiler, AWhileLineHoldsItsConditionBeforeTheLoopRuns) {
  const std::initializer_list<std::string_view> programs[] = {
      {"10 WHILE K<3: K=K+1: WEND"},
      {"10 WHILE K<3 AND J<5", "20 K=K+1: WEND"},
      {"10 WHILE K<3: WHILE J<2: J=J+1: WEND: J=0: K=K+1: WEND"},
      {"10 X=1: WHILE K<3: K=K+1: WEND: WHILE J<2", "20 J=J+1: WEND"},
  };
  for (const auto& program : programs) {
    testing::BasicTest basic;
    basic.Enter(program);
    ProgramLine* first = basic.interp.program.First();
    SCOPED_TRACE(*program.begin());
    const std::size_t compiled = CodeOf(basic.interp, *first).Bytes();
    basic.Command("RUN");
    ASSERT_EQ(basic.interp.errorNumber, 0) << basic.interp.errorText;
    EXPECT_EQ(basic.Number("K"), 3);
    ASSERT_TRUE(first->code.IsCurrent(basic.interp.CodeStamp()));
    EXPECT_EQ(first->code.Bytes(), compiled);
  }
}

constexpr std::size_t kLineCodeHeaderBytes = 8;

// A line compiles to no more than about twice the bytes its tokens take.
TEST(Compiler, CompiledLinesStaySmall) {
  testing::BasicTest basic;
  basic.Enter({"DIM M(5)", "100 S=(S*3+1) MOD 1000003: GOTO 2990", "70 A=K/2*3+4-5",
               "120 S=S+M(5)*2+R", "110 V=2*U*V+B"});
  for (ProgramLine* line = basic.interp.program.First(); line != nullptr; line = line->next) {
    LineCode& code = CodeOf(basic.interp, *line);
    const std::size_t instructions = code.size() * sizeof(Instruction);
    EXPECT_LE(instructions, 3 * line->tokens.HeapBytes()) << line->number;
    // A line just compiled keeps neither spare room nor the blocks it
    // outgrew while compiling.
    EXPECT_EQ(code.Bytes(), kLineCodeHeaderBytes + instructions + code.Entries().size() * 4)
        << line->number;
  }
}

// What the compiled lines of a program hold, against its tokens.
struct ProgramBytes {
  std::size_t tokens = 0;
  std::size_t code = 0;
};

ProgramBytes BytesOf(Interpreter& interp) {
  ProgramBytes bytes;
  for (ProgramLine* line = interp.program.First(); line != nullptr; line = line->next) {
    bytes.tokens += line->tokens.HeapBytes();
    bytes.code += CodeOf(interp, *line).Bytes();
  }
  return bytes;
}

// The benchmark programs' lines compile to at most twice their tokens'
// bytes, all told: when first compiled, and after one pass, by when DIM
// has shaped the arrays and their statements are compiled again.
TEST(Compiler, BenchmarkProgramsTakeAtMostTwiceTheirTokensBytes) {
  const std::filesystem::path folder =
      std::filesystem::path(__FILE__).parent_path() / "bench_programs";
  for (const char* name : {"bm7", "sieve", "mandel", "strings", "gosub", "lines"}) {
    SCOPED_TRACE(name);
    testing::BasicTest basic;
    std::ifstream in(folder / (std::string(name) + ".bas"));
    for (std::string line; std::getline(in, line);) {
      basic.Command(line.starts_with("5 N=") ? "5 N=1" : line);
    }
    const ProgramBytes compiled = BytesOf(basic.interp);
    EXPECT_LE(compiled.code, 2 * compiled.tokens) << compiled.code << " / " << compiled.tokens;
    basic.Command("RUN");
    ASSERT_EQ(basic.interp.errorNumber, 0) << basic.interp.errorText;
    const ProgramBytes run = BytesOf(basic.interp);
    EXPECT_LE(run.code, 2 * run.tokens) << run.code << " / " << run.tokens;
  }
}

// Two statement starts are known without an entry kept for them: the
// first statement, at instruction 0, and the line's end, where any EndLine
// goes on. Compiling on from either adds nothing, and a branch to the end
// shares the EndLine already there.
TEST(Compiler, TheFirstStatementAndTheLineEndNeedNoEntry) {
  testing::BasicTest basic;
  basic.Enter({"10 IF X<3 THEN Y=1: Z=2", "20 GOTO 10", "30 :: X=1"});
  for (ProgramLine* line = basic.interp.program.First(); line != nullptr; line = line->next) {
    SCOPED_TRACE(line->number);
    LineCode& code = CodeOf(basic.interp, *line);
    const std::size_t size = code.size();
    const std::size_t endLines = static_cast<std::size_t>(std::count_if(
        code.begin(), code.end(), [](const Instruction& i) { return i.op == Opcode::EndLine; }));
    EXPECT_LE(endLines, 1u);
    for (const Entry& entry : code.Entries()) {
      EXPECT_NE(entry.token, 0u);
      EXPECT_LT(entry.token, line->tokens.size());
    }
    EXPECT_EQ(code.EntryAt(0), 0);
    EXPECT_EQ(CompileFrom(line->tokens, code, 0), 0u);
    const uint32_t end = CompileFrom(line->tokens, code, line->tokens.size());
    EXPECT_EQ(code[end].op, Opcode::EndLine);
    EXPECT_EQ(code.size(), size + (endLines == 0 ? 1 : 0));
  }
}

// Each line's code keeps the 32 bits of the stamp it was made under. When
// the stamps wrap round, all code is forgotten: code made under a stamp
// does not pass for current when a later one comes round to its number.
TEST(Compiler, CodeIsForgottenWhenTheStampsWrapRound) {
  testing::BasicTest basic;
  basic.Enter({"10 X=A(1)+1"});
  basic.Command("DIM A(2): A(1)=5");
  ProgramLine* const first = basic.interp.program.First();
  CodeOf(basic.interp, *first);
  const uint32_t stamp = basic.interp.CodeStamp();
  ASSERT_TRUE(first->code.IsCurrent(stamp));
  basic.Command("CLEAR");  // A goes: code that still read it would read a freed array
  basic.interp.SkipCodeStampsTo(UINT32_MAX);
  basic.interp.CodeChanged();
  EXPECT_EQ(basic.interp.CodeStamp(), 1u);
  basic.interp.SkipCodeStampsTo(stamp - 1);
  basic.interp.CodeChanged();
  ASSERT_EQ(basic.interp.CodeStamp(), stamp);
  EXPECT_FALSE(first->code.IsCurrent(stamp));
  basic.Command("RUN");
  EXPECT_EQ(basic.interp.errorNumber, 0) << basic.interp.errorText;
  EXPECT_EQ(basic.Number("X"), 1);
}

// A WHILE condition that does not compile is asked again through the
// WEND's handler. The run tries to compile it once, not at every WEND:
// fifty passes of the loop compile no more on the way than two do.
TEST(Compiler, AConditionThatDoesNotCompileIsTriedOnce) {
  uint64_t tried[2] = {};
  for (int run = 0; run < 2; ++run) {
    testing::BasicTest basic;
    basic.Enter({"5 DIM B$(3): B$(1)=\"X\": B$(2)=\"Y\": B$(3)=\"\""});
    basic.Command(run == 0 ? "10 FOR K=1 TO 2" : "10 FOR K=1 TO 50");
    basic.Enter({"20 I=1: J=0", "30 WHILE B$(I)<>\"\" AND J<9: I=I+1: J=J+1: WEND", "40 NEXT K"});
    basic.Command("RUN");
    ASSERT_EQ(basic.interp.errorNumber, 0) << basic.interp.errorText;
    EXPECT_EQ(basic.Number("J"), 2);
    tried[run] = basic.interp.compiledOnTheWay;
  }
  EXPECT_GT(tried[0], 0u);
  EXPECT_EQ(tried[1], tried[0]);
}

// Appends `count` jumps to `code` one by one, as the run compiles a line
// statement by statement: jump k going k on, each followed by the entry
// `entryFor(k)` gives, if any. Answers where each was made.
template <typename EntryFor>
std::vector<const Instruction*> AppendOneByOne(LineCode& code, uint16_t count, EntryFor entryFor) {
  std::vector<const Instruction*> made;
  for (uint16_t k = 0; k < count; ++k) {
    Instruction instruction;
    instruction.op = Opcode::Jump;
    instruction.jump = static_cast<int16_t>(k);
    CodeBuilder grown(code);
    grown.Append(instruction);
    if (const std::optional<Entry> entry = entryFor(k)) grown.AddEntry(*entry);
    code.Replace(grown);
    made.push_back(&code.back());
  }
  return made;
}

// Code compiled on statement by statement grows into blocks with room to
// spare, twice as large each time, so that it keeps few blocks: a block of
// just its size each time would hold the square of the code.
TEST(Compiler, CodeGrownOneByOneKeepsFewBlocks) {
  LineCode code(7, false);
  const std::vector<const Instruction*> made =
      AppendOneByOne(code, 1000, [](uint16_t k) -> std::optional<Entry> {
        if (k % 10 != 0) return std::nullopt;
        return Entry{static_cast<uint16_t>(k + 1), false, k};
      });
  const std::size_t exact = kLineCodeHeaderBytes + 1000 * sizeof(Instruction) + 100 * 4;
  EXPECT_LE(code.Bytes(), 3 * exact);
  for (uint16_t k = 0; k < 1000; ++k) {
    EXPECT_EQ(made[k]->jump, k);  // never moved
    EXPECT_EQ(code.EntryAt(k + 1u), k % 10 == 0 ? k : -1);
  }
  code.Trim();
  EXPECT_EQ(code.Bytes(), exact);
}

// Code that grows moves to larger blocks; the instructions already run
// stay where they were, and every instruction and entry is kept.
TEST(Compiler, LineCodeKeepsWhatItHeldAsItGrows) {
  LineCode code(7, false);
  const std::vector<const Instruction*> first =
      AppendOneByOne(code, 300, [](uint16_t k) -> std::optional<Entry> {
        if (k % 3 != 0) return std::nullopt;
        return Entry{k, k % 2 == 1, k};
      });
  ASSERT_EQ(code.size(), 300u);
  for (uint16_t k = 0; k < 300; ++k) {
    EXPECT_EQ(code[k].jump, k);
    EXPECT_EQ(first[k]->jump, k);  // read from the block it was made in
    EXPECT_EQ(code.EntryAt(k, k % 2 == 1), k % 3 == 0 ? k : -1);
  }
  EXPECT_TRUE(code.IsCurrent(7));
  EXPECT_GT(code.Bytes(), kLineCodeHeaderBytes + 300 * sizeof(Instruction) + 100 * 4);
  code.Trim();
  EXPECT_EQ(code.Bytes(), kLineCodeHeaderBytes + 300 * sizeof(Instruction) + 100 * 4);
  EXPECT_EQ(code.EntryAt(297, true), 297);
}

}  // namespace
}  // namespace tenrek
