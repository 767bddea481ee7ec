/*
 * Reads one input line at a time for the interpreter. When standard input is a terminal and
 * libedit is built in, reading goes through readline, with a history of up to 1000 lines loaded
 * from a file in HOME at construction and written back after each remembered line. Otherwise the
 * prompt is printed only for a terminal, and lines come from plain_.
 */
#include "tenrek/line_editor.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "tenrek/interrupts.h"

#ifdef TENREK_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

namespace tenrek {
namespace {

// Set by the constructor and cleared by the destructor; a later editor replaces an earlier one
// here.
LineEditor* activeEditor = nullptr;

#ifdef TENREK_HAVE_LIBEDIT
constexpr int kHistoryLines = 1000;

std::string HistoryPathInHome() {
  const char* home = std::getenv("HOME");
  // An unset or empty HOME gives an empty path, which turns history reading and writing off.
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.tenrek_history";
}
#endif

}  // namespace

LineEditor* ActiveLineEditor() { return activeEditor; }

LineEditor::LineEditor() : interactive_(isatty(STDIN_FILENO) != 0), plain_(stdin) {
  activeEditor = this;
#ifdef TENREK_HAVE_LIBEDIT
  if (!interactive_) return;
  historyPath_ = HistoryPathInHome();
  using_history();
  stifle_history(kHistoryLines);
  if (!historyPath_.empty()) read_history(historyPath_.c_str());
#endif
}

LineEditor::~LineEditor() { activeEditor = nullptr; }

void LineEditor::SaveHistory() const {
#ifdef TENREK_HAVE_LIBEDIT
  // Written after every line, so a closed terminal loses nothing.
  if (!historyPath_.empty()) write_history(historyPath_.c_str());
#endif
}

LineResult LineEditor::Read(const char* prompt, std::string& line, bool remember) {
#ifdef TENREK_HAVE_LIBEDIT
  if (interactive_) {
    // Discards any interrupt pending from before the prompt, so that the check after readline sees
    // only a Ctrl-C typed while editing.
    TakeInterrupt();
    char* text = readline(prompt);
    // The editor gives up its line when Ctrl-C interrupts it; only a
    // Ctrl-D (or a closed terminal) is the end of the input.
    if (TakeInterrupt()) {
      std::free(text);
      std::fputc('\n', stdout);
      std::fflush(stdout);
      return LineResult::Interrupted;
    }
    if (text == nullptr) return LineResult::End;
    line = text;
    std::free(text);
    // Empty lines, and lines read with remember false, stay out of the history.
    if (remember && !line.empty()) {
      add_history(line.c_str());
      SaveHistory();
    }
    return LineResult::Line;
  }
#else
  if (interactive_) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
  }
  (void)remember;
#endif
  // Reached when input is not a terminal, or in builds without libedit; an over-long line is
  // reported as TooLong.
  switch (plain_.Next(line)) {
    case LineStatus::Line: return LineResult::Line;
    case LineStatus::TooLong: return LineResult::TooLong;
    case LineStatus::End: break;
  }
  return LineResult::End;
}

}  // namespace tenrek
