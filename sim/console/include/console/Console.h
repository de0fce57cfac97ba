#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/Owner.h"
#include "pluginsdk/Backend.h"

namespace sim {

// What an argument of a command is, so that whoever offers words for it (the prompt's
// completion) asks the console rather than knowing the commands.
enum class ArgumentKind {
  Text,      // anything: a label, a number, every argument of a plug-in's own command
  Name,      // a command or variable name
  Variable,  // a variable name
  Key,       // a host key name
  Plugin,    // a loaded plug-in's type name
  File,      // a file name
  Verb,      // one of the command's verbs, which picks what the command does
  Line,      // this word and every one after it make a console line of their own
};

// The kinds of a command's arguments by position, Text past the last (a Line takes the rest of
// the line). A command whose first argument is a verb (`plugin load PATH`) lists its verbs
// instead, each with the kinds of the arguments after it.
struct ArgumentKinds {
  std::vector<ArgumentKind> positions = {};
  std::vector<std::pair<std::string, std::vector<ArgumentKind>>> verbs = {};
};

// The arguments of a console line: the words after the command's name.
using CommandArgs = std::vector<std::string>;

// The host console: variables with bounds and change callbacks, commands, key binds, and the
// running of console lines. Everything it prints goes to two streams: the console itself (log
// lines and the host's `sim: ` replies) and errors.
class Console {
 public:
  // Takes the line's arguments (the words after the command's name) to keep: a handler that
  // passes them on by value moves them instead of copying.
  using CommandHandler = std::function<void(CommandArgs&& args)>;
  // Called after each change of a variable's value, with the value it had before.
  using ChangeCallback = std::function<void(const std::string& oldValue)>;

  struct Command {
    std::string usage;  // the command's words as `help` shows them, e.g. "press KEY"
    std::string description;
    CommandHandler handler;
    Owner owner;
    ArgumentKinds arguments;
  };

  struct Variable {
    pluginsdk::CVarDefinition definition;
    std::string value;
    // Numeric variables are those with a bound; their values are numbers, clamped to the bounds.
    bool numeric() const { return definition.hasMin || definition.hasMax; }
    Owner owner = kHostOwner;
  };

  // A key's bind: the line it runs, and who bound it (the host for the console's `bind`).
  struct Bind {
    std::string line;
    Owner owner = kHostOwner;
  };

  Console(std::ostream& out, std::ostream& err);

  // ---- Output
  // A console line exactly as given, alone on its line: the plug-in's log lines are verbatim.
  void log(std::string_view line);
  // A reply of the host: `sim: ` and the text, its control characters escaped
  // (text::escaped) so that a value can never print as a line of its own.
  void reply(std::string_view text);
  // An error message on the error stream, escaped as a reply is (a NUL never cuts it short);
  // the line being run counts as failed. Called by the
  // line runner for what a command threw, and by the host where a plug-in's call is refused.
  void error(std::string_view text);
  // How many errors error() has printed since the console was made, those printed outside any
  // line (while the plug-in loads or unloads at the end of the run) included.
  int errorCount() const { return errors_; }
  // Where the line being run comes from ("demo.sim:12"), put in front of error messages.
  // A crash in the plug-in's code names it too, through the hook setLocationHook sets.
  void setLocation(std::string location);
  // Called with each location setLocation is given: the simulator hands it to the crash report,
  // which the console does not know.
  using LocationHook = std::function<void(std::string_view location)>;
  void setLocationHook(LocationHook hook) { locationHook_ = std::move(hook); }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // ---- Printed lines, for a script's expectations (expect_line)
  // The most lines printed() keeps: past that the oldest go, so a long run with no mark holds
  // a bounded log.
  static constexpr std::size_t kKeptLines = 10000;
  // Whether the console keeps the lines it prints, for printed(): off until the command line
  // turns it on for its run, so that a simulator made by a check, the fuzzer or a test keeps
  // none and pays nothing per line.
  void setKeepsPrinted(bool keeps) { keepsPrinted_ = keeps; }
  bool keepsPrinted() const { return keepsPrinted_; }
  // The lines log() and reply() printed since the last markPrinted() (or since keeping was
  // turned on), as printed; the last kKeptLines of them. The lines a plug-in's trace prints are
  // not among them.
  const std::deque<std::string>& printed() const { return printed_; }
  // How many lines printed since the mark were dropped from printed() past kKeptLines.
  std::size_t droppedPrinted() const { return droppedPrinted_; }
  // Starts printed() afresh: the lines printed from now on.
  void markPrinted() {
    printed_.clear();
    droppedPrinted_ = 0;
  }

  // ---- Owners
  // The name a plug-in's load goes by (its type name) in help, binds and refusals, from its
  // load to its unload.
  void nameOwner(Owner owner, std::string name) { ownerNames_[owner] = std::move(name); }
  // The plug-in of that load is gone: its name is forgotten and its variables are left to the
  // host (kLeftOwner).
  void releaseOwner(Owner owner);
  // The name of a loaded plug-in's load; "the host" for the host; empty for any other.
  std::string ownerName(Owner owner) const;
  // The loaded plug-ins' names, by load.
  const std::map<Owner, std::string>& ownerNames() const { return ownerNames_; }

  // ---- Commands
  // False (and nothing changes) when a command or variable of that name exists. `usage` is
  // what `help` shows for it; empty means the bare name. `arguments` are the kinds of its
  // arguments; by default each is text.
  bool addCommand(const std::string& name, std::string description, CommandHandler handler,
                  Owner owner, std::string usage = {}, ArgumentKinds arguments = {});
  void removeCommands(Owner owner);
  bool hasCommand(const std::string& name) const { return commands_.contains(name); }
  // The command of that name; null when there is none. Valid until commands are removed.
  const Command* findCommand(const std::string& name) const;
  // Every command by name, sorted.
  const std::map<std::string, Command>& commands() const { return commands_; }
  // Names of the commands that `owner` registered, sorted.
  std::vector<std::string> commandsOf(Owner owner) const;

  // The kind of the argument that follows `args`, the arguments of command `name` typed so far:
  // what its command declared, Text where it declared nothing or there is no such command.
  ArgumentKind argumentKind(const std::string& name, std::span<const std::string_view> args) const;
  // The names of `kind` that exist now, sorted: commands and variables, variables, key names,
  // loaded plug-ins' names, or command `name`'s verbs; none for Text, File and Line.
  std::vector<std::string> argumentNames(ArgumentKind kind, const std::string& name = {}) const;

  // ---- Variables
  // The variable of that name, registered now for `owner` with its default value if it did not
  // exist; an existing variable keeps its value and definition, and one left by an unloaded
  // plug-in becomes `owner`'s. Null when the name is a command's, another plug-in's variable
  // or not a name at all.
  Variable* registerVariable(const pluginsdk::CVarDefinition& definition, Owner owner = kHostOwner);
  Variable* findVariable(const std::string& name);
  // The same, for a line that names it: throws Error (`no variable "X"`, with the nearest names)
  // when there is none.
  Variable& requireVariable(const std::string& name);
  // Every variable, sorted by name.
  std::vector<const Variable*> variableList() const;
  // Sets the value from text, as typed in the console: a numeric variable refuses text that is
  // not a number and clamps a number to its bounds. Calls the change callbacks after the value
  // is stored. Throws Error, changing nothing, when there is no such variable, the text is
  // refused, or the callbacks would nest deeper than lines may (a callback that sets its own
  // variable); a callback's own failure (PluginError) comes out after the value is stored.
  void setVariable(const std::string& name, std::string_view text);
  // The same for a variable already found (findVariable, registerVariable).
  void setVariable(Variable& variable, std::string_view text);
  void addChangeCallback(const std::string& name, Owner owner, ChangeCallback callback);
  void removeChangeCallbacks(Owner owner);
  // Value as a bool: a number other than zero. Text that is no number is false.
  static bool boolValue(const Variable& variable);

  // ---- Binds (key name -> console line). Key names and lines are data: binding runs nothing.
  // Binds are one table, whoever made them: a plug-in binding or removing a key that another
  // plug-in bound says so in a reply, once for that key and pair of plug-ins while both stay
  // loaded. Throws Error, changing nothing, when `key` is not a host key name.
  void setBind(const std::string& key, const std::string& line, Owner owner = kHostOwner);
  // Removes the bind of `key`; nothing happens for a key without one or a name that is no key.
  void removeBind(const std::string& key, Owner owner = kHostOwner);
  const std::map<std::string, Bind>& binds() const { return binds_; }

  // ---- Running lines
  // Runs one line typed by the user or read from a script. False when the line, or anything
  // it ran in turn, failed (each failure has printed its message).
  bool runLine(std::string_view line);
  // Called at the end of each line runLine runs, before it tells whether the line failed: an
  // error reported there fails the line. The simulator reports there the calls the plug-in
  // made on threads of its own meanwhile.
  void setLineEnd(std::function<void()> atEnd) { lineEnd_ = std::move(atEnd); }
  // Runs a line from inside another: a bound key's line, a command the plug-in asks for. A
  // failure is reported here and fails the line being run; nothing is thrown.
  void execute(std::string_view line);
  void execute(const std::vector<std::string>& words);

 private:
  struct Callback {
    Owner owner;
    ChangeCallback callback;
  };

  // Runs the command or variable line `words`; throws what fails.
  void run(const std::vector<std::string>& words);
  void store(Variable& variable, std::string value);
  // Keeps `line` among the lines printed().
  void keepPrinted(std::string line);
  // Whether `owner` binding over or removing `bind` of `key` takes another loaded plug-in's bind
  // and is to be told: the first time for that key, from that plug-in to this one.
  bool tellsTakeover(const std::string& key, const Bind& bind, Owner owner);

  std::ostream& out_;
  std::ostream& err_;
  std::string location_;
  LocationHook locationHook_;
  std::map<std::string, Command> commands_;
  std::map<std::string, Variable> variables_;
  // The same variables by name, hashed: the host looks one up for each handle it hands out.
  std::unordered_map<std::string_view, Variable*> variableIndex_;
  std::map<std::string, std::vector<Callback>> callbacks_;
  std::map<std::string, Bind> binds_;
  // The bind removed last, kept for a setBind of the same key.
  std::map<std::string, Bind>::node_type removedBind_;
  std::map<Owner, std::string> ownerNames_;
  // The takeovers told (key, from, to), while both plug-ins stay loaded.
  std::set<std::tuple<std::string, Owner, Owner>> toldTakeovers_;
  std::function<void()> lineEnd_;
  std::deque<std::string> printed_;
  std::size_t droppedPrinted_ = 0;
  bool keepsPrinted_ = false;
  bool failed_ = false;
  int errors_ = 0;
  int depth_ = 0;
};

// A number as console text: the whole number "1" or the shortest float text "0.25".
std::string numberText(float value);
// The text as a finite number; nothing when it is not entirely one.
std::optional<float> parseNumber(std::string_view text);

}  // namespace sim
