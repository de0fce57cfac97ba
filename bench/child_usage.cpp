// child_usage PROGRAM [ARG...]: runs the program with its output discarded and prints its CPU
// time in seconds (user and system, to the microsecond) and its maximum resident set in KB.
// Exits 1 when the program failed.
#include <cstdio>
#include <string>
#include <vector>

#include "ChildProcess.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: child_usage PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  const bench::ChildUsage usage = bench::runChild(std::vector<std::string>(argv + 1, argv + argc));
  std::printf("%.6f %ld\n", usage.cpuSeconds, usage.maxResidentKb);
  return usage.ok ? 0 : 1;
}
