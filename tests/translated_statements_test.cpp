// Whole programs run with their lines translated and with every statement
// going through its handler: both must print the same, report the same
// errors in the same order, end in the same state and leave the same
// variables. The programs exercise each translated statement on its plain
// path, on the paths where its translated form steps aside, and with the
// errors and odd texts that keep a statement from translating at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "interp/interpreter.h"
#include "platform/native/recording_platform.h"
#include "test_support.h"

namespace tenrek {
namespace {

struct Outcome {
  std::string printed;
  std::vector<std::pair<int32_t, std::string>> reports;
  std::string variables;
  std::size_t frames = 0;
  int32_t errorNumber = 0;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "printed [" << o.printed << "] variables [" << o.variables << "] frames " << o.frames
      << " error " << o.errorNumber << " reports";
  for (const auto& [number, text] : o.reports) out << " (" << number << " " << text << ")";
  return out;
}

class Run : public testing::BasicTest {
 public:
  explicit Run(bool translate) {
    interp.compileLines = translate;
    // A program that runs away is broken off in both runs alike.
    interp.SetStatementLimit(100000);
    // The culprit the console shows is part of the report too.
    interp.onError = [this](int32_t number, std::string_view text) {
      seen.reports.emplace_back(number, std::string(text) + " | " + interp.errorCulprit);
    };
  }

  // Enters the program, then runs each command (RUN by default) in turn.
  Outcome Play(const std::vector<std::string>& program, const std::vector<std::string>& commands) {
    for (const std::string& line : program) Command(line);
    for (const std::string& command : commands) Command(command);
    seen.printed = Printed();
    seen.frames = interp.controlStack.size();
    seen.errorNumber = interp.errorNumber;
    std::ostringstream all;
    for (const auto& variable : interp.variables) {
      all << variable->name << '=';
      if (variable->isString) {
        all << variable->text.text;
      } else {
        all << variable->number;
      }
      for (double element : variable->numbers) all << ',' << element;
      all << ' ';
    }
    seen.variables = all.str();
    return seen;
  }

 private:
  Outcome seen;
};

void ExpectBothWaysAgree(const std::vector<std::string>& program,
                         const std::vector<std::string>& commands = {"RUN", "RUN"}) {
  const Outcome handled = Run(false).Play(program, commands);
  const Outcome translated = Run(true).Play(program, commands);
  std::string listing;
  for (const std::string& line : program) listing += line + " / ";
  EXPECT_EQ(translated, handled) << listing;
}

using Program = std::vector<std::string>;

TEST(TranslatedStatements, AssignmentsAgreeWithTheirHandlers) {
  const std::vector<Program> programs = {
      {"10 DIM A(3,2): B=2", "20 A(1,2)=5: A(B,1)=A(1,2)*B: K=K+1", "30 PRINT A(1,2);A(2,1);K"},
      {"10 DIM D(3)", "20 D(4)=1: D(-1)=2: D(B MOD 0)=3: PRINT D(0)"},
      {"10 Z=1 2", "20 PRINT Z"},  // extra information after the value
      {"10 Z=", "20 LET Z=Z+1: LET Y = 3", "30 PRINT Z;Y"},
      {"10 Z=C$", "20 Z=1/0: Z=N MOD 3: PRINT Z"},
      {"10 Z=1: PRINT Z", "20 DIM Z(2): Z=2: Z(1)=3: PRINT Z(1)"},  // shape changes between runs
      {"10 D(1)=5: PRINT D(1)"},                                    // dimensioned by its first use
      // subscripts written as numbers, in range and out of it
      {"10 DIM A(5): A(5)=7: A(2)=4: X=A(5)+A(0.4)+A(4.6)+A(2.49)+A(-0.5)",
       "20 PRINT X: X=A(-0.51): Y=A(6): PRINT X;Y"},
      {"10 DIM A(70000): A(70000)=7: A(65535)=2: A(65536)=3: A(4464)=1",
       "20 W=A(70000): X=A(65535): Y=A(65536): Z=A(4464): PRINT W;X;Y;Z"},
      // plain values set, a number before a scalar read the other way round
      {"10 N=0/0: B=2: A=B: C=7: D=2*B+1: E=3*N: F=N", "20 G=1+B: H=0: A=A+1",
       "30 PRINT A;C;D;E;F;G;H"},
      // variables read in place, their shapes changed while the run goes on
      {"10 K=K+1: M(K)=K: IF K<3 THEN 10", "20 IF L=0 THEN L=1: DIM N(2): K=0: GOTO 10",
       "30 PRINT K;M(3);L"},
      {"10 A(1,1)=1: A(1)=2: A(1,1,1)=3: A(1,1 =4: PRINT A(1,1)"},
      // subscripts at the edges of rounding and of the range
      {"10 DIM D(3)", "20 D(-0.5)=1: D(2.5)=2: D(3.49)=3: D(3.5)=4: D(-0.51)=5: D(1E10)=6",
       "30 I=3.5: J=-0.5: PRINT D(0);D(3);D(J);D(3.49);D(I);D(-1E10);D(I-0.01)"},
  };
  for (const Program& program : programs) ExpectBothWaysAgree(program);
}

TEST(TranslatedStatements, BranchesAndJumpsAgreeWithTheirHandlers) {
  const std::vector<Program> programs = {
      {"10 I=I+1: IF I<3 THEN 10", "20 IF I=3 THEN PRINT 3: PRINT 4 ELSE PRINT 5: PRINT 6"},
      {"10 IF 0 THEN 30 ELSE 40", "30 PRINT 30", "40 PRINT 40: IF 1 THEN 60 ELSE 30",
       "60 PRINT 60"},
      {"10 IF 1 THEN IF 0 THEN PRINT 1 ELSE PRINT 2 ELSE PRINT 3", "20 IF 0 THEN 99 ELSE"},
      {"10 IF 1 PRINT 1", "20 IF 1 THEN 99", "30 PRINT 30"},  // no THEN; undefined line
      {"10 IF C$ THEN 20", "20 IF A(0)=0 THEN 30", "30 GOTO 10+30", "40 GOTO 50 60", "50 END"},
      // a condition that reports, then each way on
      {"10 DIM A(2)", "20 IF A(5)=1 THEN 40 ELSE PRINT 20: PRINT 21", "30 PRINT 30", "40 PRINT 40"},
      {"10 DIM A(2)", "20 IF A(5)=0 THEN 40 ELSE PRINT 20", "30 PRINT 30", "40 PRINT 40"},
      {"10 DIM A(2)", "20 IF A(5) THEN PRINT 1 ELSE PRINT 2: PRINT 3", "30 PRINT 30"},
      {"10 GOSUB 100: PRINT 1: GOSUB 200", "20 END", "100 PRINT 100: RETURN",
       "200 GOSUB 100: RETURN 7"},
      {"10 RETURN", "20 GOSUB 30 X", "30 PRINT 30"},  // RETURN without GOSUB
      {"10 FOR I=1 TO 2: GOSUB 30: NEXT I: END", "30 FOR J=1 TO 3: RETURN"},
      // ON: each entry, selectors out of range (a GOSUB frame is left), rounding
      {"10 FOR K=-1 TO 4: ON K GOTO 20, 30, 40: PRINT \"none\";K: NEXT K: END",
       "20 PRINT 20: NEXT K: END", "30 PRINT 30: NEXT K: END", "40 PRINT 40: NEXT K: END"},
      {"10 FOR K=-1 TO 3: ON K/2+0.5 GOSUB 100, 200: PRINT K: NEXT K", "20 END",
       "100 PRINT 100: RETURN", "200 PRINT 200: RETURN"},
      // an undefined line, a selector that reports or is no number, odd lists
      {"10 ON 2 GOTO 20, 99", "20 PRINT 20"},
      {"10 ON A(0)+1.6 GOSUB 20, 30: PRINT 10: END", "20 PRINT 20: RETURN", "30 PRINT 30: RETURN"},
      {"10 ON 0/0 GOTO 20: ON 1E10 GOSUB 20: ON 1 GOTO 20 X", "20 PRINT 20"},
      {"10 ON C$ GOTO 20: ON 1 GOTO 20,: ON 1 GOTO 20, X: ON 1 PRINT", "20 PRINT 20"},
  };
  for (const Program& program : programs) ExpectBothWaysAgree(program);
}

TEST(TranslatedStatements, LoopsAgreeWithTheirHandlers) {
  const std::vector<Program> programs = {
      {"10 FOR I=1 TO 3: FOR J=I TO 1 STEP -1: S=S+I*J: NEXT J: NEXT I: PRINT S;I;J"},
      {"10 FOR I=3 TO 1: PRINT I: NEXT I: PRINT 9", "20 FOR K=1 TO 0", "30 NEXT J",
       "40 NEXT K: PRINT 40"},
      {"10 FOR I=1 TO 3 STEP 0: I=3: NEXT I: PRINT I"},
      {"10 FOR I=1 TO 2: FOR J=1 TO 2: NEXT I: PRINT J"},  // NEXT of an outer loop
      {"10 FOR I=1 TO 2: NEXT: NEXT I", "20 NEXT I 5", "30 FOR C$=1 TO 2", "40 FOR I=1 2"},
      {"10 FOR I=1 TO 9", "20 IF I=2 THEN 40", "30 NEXT I", "40 PRINT I"},  // a frame left
      // loops resuming where the end-of-statement check reports
      {"10 FOR I=1 TO 2 X", "20 NEXT I: PRINT I"},
      {"10 GOSUB 30 X: PRINT 10: END", "30 RETURN"},
      {"10 WHILE I<3: I=I+1: WEND: PRINT I", "20 WHILE I>9: PRINT 99: WEND: PRINT 20"},
      {"10 WHILE J<2: J=J+1: I=0", "20 WHILE I<2: I=I+1: WEND", "30 WEND: PRINT I;J"},
      {"10 WEND", "20 WHILE 0", "30 PRINT 30"},  // WEND without WHILE, WHILE without WEND
      {"10 WHILE I<5: I=I+1: WEND I>2: PRINT I", "20 WHILE: END"},
      {"10 WHILE 1: GOSUB 30: WEND", "30 I=I+1: IF I>3 THEN END", "40 RETURN"},
      // a condition that does not compile, asked again through WEND's handler
      {"10 DIM B$(3): B$(1)=\"X\": B$(2)=\"Y\": B$(3)=\"\": FOR K=1 TO 3: I=1: J=0",
       "20 WHILE B$(I)<>\"\" AND J<9: I=I+1: J=J+1: WEND: NEXT K: PRINT I;J"},
  };
  for (const Program& program : programs) ExpectBothWaysAgree(program);
}

// A statement that goes on to different places (an IF either way, a NEXT
// or RETURN to different loops and callers, a jump to a computed line)
// must take the right way each time, not the one it took before.
TEST(TranslatedStatements, EachWayOnIsTakenAsItComes) {
  const std::vector<Program> programs = {
      {"10 FOR I=1 TO 5: IF I MOD 2 THEN A=A+I ELSE B=B+I", "20 NEXT I: PRINT A;B"},
      {"10 FOR I=1 TO 4: IF I<3 THEN 30", "20 B=B+I: GOTO 40", "30 A=A+I", "40 NEXT I: PRINT A;B"},
      {"10 FOR I=1 TO 2", "20 S=S+I: GOTO 50", "30 FOR I=10 TO 11", "40 T=T+I",
       "50 NEXT I: IF P=0 THEN P=1: GOTO 30", "60 PRINT S;T;I"},
      {"10 GOSUB 100: A=A+C: GOSUB 100: B=B+C", "20 GOSUB 100: PRINT A;B;C: END",
       "100 C=C+1: RETURN"},
      {"10 FOR I=1 TO 3: GOTO 20+I*10", "30 A=A+1: GOTO 60", "40 B=B+1: GOTO 60", "50 C=C+1",
       "60 NEXT I: PRINT A;B;C"},
      {"10 WHILE I<4: I=I+1: IF I=2 THEN WEND", "20 J=J+I: WEND: PRINT I;J"},
      // a condition asked again at the line's end, one that reports
      {"10 DIM A(2): WHILE A(I)<5 AND I<9", "20 I=I+1: A(I-1)=9: WEND: PRINT I", "30 PRINT 30"},
      {"10 WHILE I<3", "20 I=I+1: WEND: WHILE J<2", "30 J=J+1", "40 WEND: PRINT I;J"},
      // Each relation fused with its jump, against a number and a scalar,
      // a NaN among them.
      {"10 N=0/0: B=2: FOR I=1 TO 3", "20 IF I<B THEN A=A+1", "30 IF I>=N THEN A=A+10",
       "40 IF N<>I THEN A=A+100 ELSE A=A+200", "50 IF I=2 THEN 70", "60 IF I<=1 THEN A=A+1000",
       "70 IF I>B THEN A=A+5000", "80 IF I<>B THEN C=C+I*I-B*B+I+B", "90 NEXT I: PRINT A;C"},
      // A relation with a number that goes to its THEN line itself: each
      // relation, a NaN, ELSE lines and statements, a line number to round
      // and one that is not there.
      {"10 N=0/0: DIM F(3): F(2)=1: FOR I=0 TO 3", "20 IF F(I)=0 THEN 40 ELSE 50",
       "30 PRINT \"never\"", "40 A=A+1: IF I*2<>N THEN 60", "50 B=B+1",
       "60 IF I>=2 THEN 70.4 ELSE IF I<1 THEN 80 ELSE D=D+1", "70 C=C+1: IF N<=1 THEN 80",
       "80 IF N>1 THEN 99", "90 IF F(I)<>1 THEN 95", "92 PRINT \"two\"",
       "95 NEXT I: PRINT A;B;C;D: IF I>3 THEN 99 ELSE 10"},
  };
  for (const Program& program : programs) ExpectBothWaysAgree(program);
}

// Lines changed between commands: a translation must never run in place
// of the line's new text or its new shapes.
TEST(TranslatedStatements, EditsBetweenCommandsAreFollowed) {
  ExpectBothWaysAgree({"10 Z=Z+1: IF Z<3 THEN 10", "20 PRINT Z"},
                      {"RUN", "10 Z=Z+2: IF Z<9 THEN 10", "RUN", "DIM Z(1)", "GOTO 20",
                       "RENUM 100,10", "RUN", "DEL 110", "RUN"});
  ExpectBothWaysAgree({"10 FOR I=1 TO 2", "20 NEXT I"},
                      {"RUN", "GOTO 20", "15 PRINT I", "RUN", "CLEAR", "GOTO 20"});
  // An element read by a subscript written as a number, then the array
  // made smaller: the read must check again.
  ExpectBothWaysAgree({"10 IF L=0 THEN DIM A(5) ELSE DIM A(2)", "20 A(2)=4: X=A(5)+A(2): PRINT X"},
                      {"RUN", "CLEAR", "L=1", "GOTO 10", "PRINT A(5)"});
}

// A line's translation is made piece by piece as its parts first run and
// kept in place: a long line outgrows the room first made for it, and an
// expression translated again after a change of shapes may need room for
// more operations, or give up its string parts. Jumps by ON remember
// their lines like the others.
TEST(TranslatedStatements, LongLinesAndTranslationsMadeAgainAgreeWithTheirHandlers) {
  std::string longLine = "10 FOR J=1 TO 3: S=0";
  for (int k = 1; k <= 40; ++k) longLine += ": S=(S*3+" + std::to_string(k) + ") MOD 7";
  longLine += ": T=T+S: NEXT J";
  const std::vector<Program> programs = {
      {longLine, "20 PRINT S;T"},
      {"10 X=Q(1)+Q(2)*2: PRINT X: IF R=0 THEN R=1: Q(1)=4: GOTO 10"},
      {"10 A$=B$+\"X\": B$=A$: N=LEN(A$)+1: PRINT A$;N", "20 IF R=0 THEN R=1: DIM Z(1): GOTO 10",
       "30 IF R=1 THEN R=2: DIM Y(1): GOTO 10"},
      {"10 FOR I=1 TO 4: ON I GOTO 20, 30, 40", "15 D=D+1: GOTO 50", "20 A=A+1: GOTO 50",
       "30 B=B+1: GOTO 50", "40 C=C+1: ON 2 GOSUB 60, 70", "50 NEXT I: PRINT A;B;C;D;E: END",
       "60 E=E+1: RETURN", "70 E=E+10: RETURN"},
  };
  for (const Program& program : programs) ExpectBothWaysAgree(program);
}

// Small versions of the kernels the interpreter is measured on.
TEST(TranslatedStatements, BenchmarkKernelsAgreeWithTheirHandlers) {
  const std::vector<Program> programs = {
      {"20 DIM M(5): S=0", "40 FOR R=1 TO 3", "50 K=0", "60 K=K+1", "70 A=K/2*3+4-5",
       "80 GOSUB 200", "90 FOR L=1 TO 5", "100 M(L)=A", "110 NEXT L", "120 S=S+M(5)*2+R",
       "130 IF S>=99 THEN S=S-99", "140 IF K<20 THEN 60", "150 NEXT R", "160 PRINT S", "170 END",
       "200 RETURN"},
      {"20 Z=100: DIM F(100)", "60 C=0", "70 FOR I=0 TO Z: F(I)=1: NEXT I", "100 FOR I=0 TO Z",
       "110 IF F(I)=0 THEN 150", "120 P=I+I+3", "125 IF I+P>Z THEN 140",
       "130 FOR K=I+P TO Z STEP P: F(K)=0: NEXT K", "140 C=C+1", "150 NEXT I", "190 PRINT C;P"},
      {"40 FOR Y=0 TO 3: B=Y*0.1-1.2", "60 FOR X=0 TO 5: A=X*0.08-2.1", "80 U=0: V=0: T=0: J=0",
       "90 WHILE J<40 AND T<=4", "100 W=U*U-V*V+A", "110 V=2*U*V+B", "120 U=W: T=U*U+V*V: J=J+1",
       "150 WEND", "160 S=S+J: NEXT X: NEXT Y: PRINT S"},
      {"40 I=0", "50 WHILE I<50", "60 I=I+1: GOSUB 200: GOSUB 300", "90 WEND", "110 PRINT S: END",
       "200 X=I MOD 13", "210 IF X<5 THEN GOSUB 400", "220 RETURN",
       "300 S=S+X+INT(SQRT(I)): RETURN", "400 S=S+INT(100*SIN(I)+100): RETURN"},
      {"40 A$=\"START\": FOR I=1 TO 30", "60 A$=A$+CHR$(65+I MOD 26)",
       "70 B$=MID$(A$,I MOD 7+1,5): C=C+ASC(B$)+LEN(B$)", "90 IF LEFT$(B$,2)=\"BC\" THEN C=C+7",
       "100 D$=A$+B$+A$+A$", "110 C=C+LEN(D$)+ASC(RIGHT$(D$,3))",
       "120 IF LEN(A$)>=20 THEN A$=MID$(A$,4,10)", "130 NEXT I: PRINT C"},
  };
  for (const Program& program : programs) ExpectBothWaysAgree(program);
}

}  // namespace
}  // namespace tenrek

namespace tenrek {
namespace {

struct Fallbacks {
  uint64_t handlers = 0;
  uint64_t targetsFound = 0;
};

// How often compiled code fell back when the benchmark program NAME ran
// `passes` passes, compiled or not: statements of stored lines run
// through their handlers, and targets looked for instead of kept.
Fallbacks CountFallbacks(const std::string& name, int passes, bool translate) {
  testing::BasicTest basic;
  basic.interp.compileLines = translate;
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / "bench_programs" / (name + ".bas");
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("5 N=")) line = "5 N=" + std::to_string(passes);
    basic.Command(line);
  }
  basic.Command("RUN");
  EXPECT_EQ(basic.interp.errorNumber, 0) << name << ": " << basic.interp.errorText;
  return {basic.interp.statementsByHandler, basic.interp.targetsFound};
}

uint64_t HandlerStatements(const std::string& name, int passes, bool translate) {
  return CountFallbacks(name, passes, translate).handlers;
}

// The loops of the benchmark programs run translated: a second pass adds
// no statement run through a handler. Untranslated, it does (so the count
// is watched where it matters).
TEST(TranslatedLoops, BenchmarkLoopsNeverFallBackToHandlers) {
  for (const char* name : {"bm7", "sieve", "mandel", "strings", "gosub", "lines"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(HandlerStatements(name, 2, true), HandlerStatements(name, 1, true));
    EXPECT_GT(HandlerStatements(name, 2, false), HandlerStatements(name, 1, false));
  }
}

}  // namespace
}  // namespace tenrek

namespace tenrek {
namespace {

// NEXT, RETURN, WEND, GOTO, GOSUB and line ends keep where they went: a
// third pass of a benchmark
// program looks for no target the second one did not (the first pass
// never loops back to a second).
TEST(TranslatedLoops, BenchmarkLoopsKeepTheirTargets) {
  for (const char* name : {"bm7", "sieve", "mandel", "strings", "gosub", "lines"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CountFallbacks(name, 3, true).targetsFound,
              CountFallbacks(name, 2, true).targetsFound);
  }
  EXPECT_GT(CountFallbacks("gosub", 1, true).targetsFound, 0u);
}

// ON keeps the line of each entry too, and runs no handler once compiled.
TEST(TranslatedLoops, OnKeepsTheLinesOfItsEntries) {
  const auto run = [](int passes) {
    testing::BasicTest basic;
    basic.Enter({"10 FOR K=1 TO " + std::to_string(passes) + ": FOR J=1 TO 3",
                 "20 ON J GOSUB 100, 200, 300: ON J GOTO 30, 30", "30 NEXT J: NEXT K: END",
                 "100 S=S+1: RETURN", "200 S=S+2: RETURN", "300 S=S+3: RETURN"});
    basic.Command("RUN");
    EXPECT_EQ(basic.interp.errorNumber, 0) << basic.interp.errorText;
    return Fallbacks{basic.interp.statementsByHandler, basic.interp.targetsFound};
  };
  const Fallbacks twice = run(2);
  const Fallbacks thrice = run(3);
  EXPECT_EQ(thrice.handlers, twice.handlers);
  EXPECT_EQ(thrice.targetsFound, twice.targetsFound);
}

// A loop whose body is all on its NEXT's line goes back to the start of
// that line, marked so that each pass looks for a break: it still takes
// its target where it kept it, and runs no handler.
TEST(TranslatedLoops, ALoopRoundItsNextsOwnLineKeepsItsTarget) {
  const auto run = [](int passes) {
    testing::BasicTest basic;
    basic.Enter({"10 FOR I=1 TO " + std::to_string(passes), "20 S=S+I: NEXT I", "30 END"});
    basic.Command("RUN");
    EXPECT_EQ(basic.Number("S"), passes * (passes + 1) / 2);
    return Fallbacks{basic.interp.statementsByHandler, basic.interp.targetsFound};
  };
  const Fallbacks few = run(3);
  const Fallbacks many = run(300);
  EXPECT_EQ(many.handlers, few.handlers);
  EXPECT_EQ(many.targetsFound, few.targetsFound);
}

}  // namespace
}  // namespace tenrek
