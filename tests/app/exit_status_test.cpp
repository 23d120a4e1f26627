// The one table of ends: the exit status, the page's word and the line of each way a run ends.
#include "app/exit_status.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>

namespace tervanok {
namespace {

TEST(ExitStatus, EachEndHasItsStatusWordAndLine) {
  struct Case {
    ProgramEnd end;
    int status;
    std::string name;
    bool has_line;
  };
  const Case cases[] = {
      {{EndReason::Stopped}, 0, "stopped", false},
      {{EndReason::Overflow}, 0, "overflow", false},
      {{EndReason::IllegalFunctionCall}, 1, "illegal-function-call", true},
      {{EndReason::InputEnded}, 0, "input-ended", true},
      {{EndReason::DisplayClosed}, 0, "closed", false},
      {{EndReason::DisplayLost}, 1, "display-lost", true},
      {{EndReason::Signalled, SIGHUP}, 129, "signalled", false},
      {{EndReason::Signalled, SIGINT}, 130, "signalled", false},
      {{EndReason::Signalled, SIGTERM}, 143, "signalled", false},
      {{EndReason::Signalled, SIGUSR1}, 128 + SIGUSR1, "signalled", false},
  };
  std::set<std::string> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(exit_status(c.end), c.status);
    EXPECT_EQ(end_name(c.end.reason), c.name);
    names.insert(std::string(end_name(c.end.reason)));
    const std::string line(end_line(c.end.reason));
    EXPECT_EQ(!line.empty(), c.has_line);
    // A line stands alone on standard error: the program's name first, no newline of its own.
    if (!line.empty()) {
      EXPECT_EQ(line.rfind("tervanok: ", 0), 0U);
    }
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  EXPECT_EQ(names.size(), 7U);  // every reason is in the table, each with a word of its own
}

}  // namespace
}  // namespace tervanok
