/*
 * Turns host requests into interpreter command lines and submits them. SubmitCommand runs one
 * line, keeps its error number and raises the command-done event only after an error-free command.
 * SubmitProgramText clears the program with NEW, then feeds a text line by line through
 * ForEachTextLine. The builder functions only compose command strings. A false answer from
 * SubmitCommand means the Interpreter is gone, so no further command may be sent through that run.
 */
#include "host/command_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "eval/number_format.h"
#include "interp/interpreter.h"

namespace tenrek::host {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The value as an expression that LET reads back to it: FormatNumber's
// "INF" and "NAN" would read as variables of those names.
std::string FloatValueText(double value) {
  if (std::isnan(value)) return "0/0";
  if (std::isinf(value)) return value < 0 ? "-1E309" : "1E309";
  return FormatNumber(value);
}

std::string Joined(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

}  // namespace

void GenerateEvent(RunData& run, int32_t code) {
  RunHost* host = run.header.runHost;
  if (host != nullptr && host->generateEvent != nullptr) host->generateEvent(&run, code, 0);
}

bool SubmitCommand(RunData& run, std::string_view line) {
  Interpreter* interp = run.interpreter;
  if (interp == nullptr) return true;
  // Both are cleared first so that a value left by an earlier command is not read as this
  // command's result.
  interp->host.returnNumber = 0.0;
  interp->errorNumber = 0;
  interp->ExecuteCommand(line);
  if (interp->Abandoned()) {
    // DestroyRunObject ran inside this command and left the Interpreter to
    // the outermost command, which frees it now that nothing runs on it.
    if (interp->CommandDepth() == 0) std::unique_ptr<Interpreter> release(interp);
    return false;
  }
  run.lastErrorNumber = interp->errorNumber;
  if (run.lastErrorNumber != 0) return true;
  run.lastErrorText[0] = '\0';
  GenerateEvent(run, kEventCommandDone);
  return true;
}

void ForEachTextLine(std::string_view text, LineEnds ends,
                     const std::function<void(std::string_view)>& line) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    while (pos < text.size() && !IsLineEnd(text[pos])) ++pos;
    const std::string_view current = text.substr(start, pos - start);
    // OnePerLine takes at most one "\r" and one "\n", so "A\r\n\r\nB" gives "A", "", "B"; the
    // other mode folds each run of line ends, giving only "A", "B". A final line end never adds an
    // empty line, because the loop stops at the text's end.
    if (ends == LineEnds::OnePerLine) {
      if (pos < text.size() && text[pos] == '\r') ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else {
      while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
    }
    line(current);
  }
}

bool SubmitProgramText(RunData& run, std::string_view text, LineEnds ends) {
  bool alive = SubmitCommand(run, "NEW");
  ForEachTextLine(text, ends, [&run, &alive](std::string_view line) {
    // Once a command reports the Interpreter gone, the remaining lines are skipped.
    if (alive) alive = SubmitCommand(run, line);
  });
  return alive;
}

std::string RunFromLineCommand(int32_t line) { return "RUN " + std::to_string(line); }

std::string RerunFromLineCommand(int32_t line) { return "RERUN " + std::to_string(line); }

std::string SetIntegerCommand(std::string_view name, int32_t value) {
  return Joined(Joined("LET ", name), "=") + FormatNumber(static_cast<double>(value));
}

std::string SetStringCommand(std::string_view name, std::string_view value) {
  return Joined(Joined("LET ", name), "=") + std::string(value);
}

std::string SetFloatCommand(std::string_view name, uint32_t floatBits) {
  float value;
  // The argument is the raw bit pattern of a 32-bit float, so its bits are copied rather than
  // converted.
  std::memcpy(&value, &floatBits, sizeof value);
  return Joined(Joined("LET ", name), "=") + FloatValueText(static_cast<double>(value));
}

std::string LoadFileCommand(std::string_view name) { return Joined("LOAD ", name); }

std::string GetCommand(std::string_view expression) { return Joined("GET ", expression); }

std::string GosubCommand(int32_t line) { return "GOTO " + std::to_string(line); }

}  // namespace tenrek::host
