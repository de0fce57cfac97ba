#pragma once

#include <string>
#include <vector>

namespace bench {

// What one child process cost, as the kernel counted it.
struct ChildUsage {
  bool ok = false;          // it started and exited with status 0
  double cpuSeconds = 0.0;  // user and system time
  long maxResidentKb = 0;   // its largest resident set
};

// Runs argv[0] with `argv` to its end, standard input and output on /dev/null (standard error
// stays), and answers what it cost.
ChildUsage runChild(std::vector<std::string> argv);

}  // namespace bench
