/*
 * Classifies and names signals by looking each number up in the platform's signalTable(), and
 * falls back to the real-time range where the system has one. The lists of crash and run-ending
 * signals come from the same table, in its order. Names and descriptions are put together by a
 * TextWriter in a fixed-size SignalText, so describedSignal() needs no heap, while signalName()
 * copies the result into a std::string.
 */
#include "base/SignalUse.h"

#include <csignal>
#include <cstring>
#include <string_view>

#include "SignalTable.h"

namespace sim {

namespace {

const NamedSignal* named(int signal) {
  for (const NamedSignal& entry : signalTable()) {
    if (entry.number == signal) return &entry;
  }
  return nullptr;
}

// glibc works out SIGRTMIN and SIGRTMAX at run time, so the range is compared on each call.
bool realTime([[maybe_unused]] int signal) {
#if defined(SIGRTMIN)
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
#else
  return false;
#endif
}

// Text put together in a SignalText, cut at its size, with no allocation.
struct TextWriter {
  SignalText& out;
  std::size_t size = 0;

  void add(std::string_view piece) {
    // One byte is kept for the terminating null: `size` stays at most 63 of the 64, so the
    // subtraction cannot wrap.
    const std::size_t room = sizeof out.text - 1 - size;
    const std::size_t count = piece.size() < room ? piece.size() : room;
    std::memcpy(out.text + size, piece.data(), count);
    size += count;
    out.text[size] = '\0';
  }
  void add(int number) {
    char digits[16];
    std::size_t count = 0;
    // Negating as unsigned also holds for the lowest int, which has no positive counterpart.
    // Digits fill the array from its end: 34 puts '4' in digits[15], then '3' in digits[14].
    unsigned value =
        number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
      digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    if (number < 0) digits[sizeof digits - 1 - count++] = '-';
    add({digits + sizeof digits - count, count});
  }
};

// The one place a signal's name is written: "SIGSEGV", "SIGRTMIN+2", "signal N".
void writeName(TextWriter& out, int signal) {
  if (const NamedSignal* entry = named(signal)) return out.add(entry->name);
#if defined(SIGRTMIN)
  if (realTime(signal)) {
    // Tested first, so that with a range of 34 to 64, signal 64 is "SIGRTMAX" and not
    // "SIGRTMIN+30", while 36 is "SIGRTMIN+2".
    if (signal == SIGRTMAX) return out.add("SIGRTMAX");
    out.add("SIGRTMIN");
    if (signal != SIGRTMIN) {
      out.add("+");
      out.add(signal - SIGRTMIN);
    }
    return;
  }
#endif
  out.add("signal ");
  out.add(signal);
}

void writeMeaning(TextWriter& out, int signal) {
  if (const NamedSignal* entry = named(signal)) return out.add(entry->meaning);
#if defined(SIGRTMIN)
  if (realTime(signal)) {
    out.add("real-time signal ");
    return out.add(signal - SIGRTMIN);
  }
#endif
  out.add("unknown signal");
}

}  // namespace

SignalUse signalUse(int signal) {
  if (const NamedSignal* entry = named(signal)) return entry->use;
  return realTime(signal) ? SignalUse::EndsRun : SignalUse::Other;
}

bool hostKeepsSignal(int signal) {
  const SignalUse use = signalUse(signal);
  return use == SignalUse::Crash || use == SignalUse::Stop || use == SignalUse::BrokenPipe;
}

std::vector<int> crashSignals() {
  std::vector<int> signals;
  for (const NamedSignal& entry : signalTable()) {
    if (entry.use == SignalUse::Crash) signals.push_back(entry.number);
  }
  return signals;
}

std::vector<int> runEndingSignals() {
  std::vector<int> signals;
  for (const NamedSignal& entry : signalTable()) {
    if (entry.use == SignalUse::EndsRun) signals.push_back(entry.number);
  }
#if defined(SIGRTMIN)
  // Matches signalUse(), which gives EndsRun for a real-time signal the table does not list.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
  return signals;
}

std::string signalName(int signal) {
  SignalText name;
  TextWriter out{name};
  writeName(out, signal);
  return name.text;
}

SignalText describedSignal(int signal) {
  SignalText described;
  TextWriter out{described};
  writeName(out, signal);
  out.add(" (");
  writeMeaning(out, signal);
  out.add(")");
  return described;
}

}  // namespace sim
