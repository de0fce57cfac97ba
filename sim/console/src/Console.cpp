#include "console/Console.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

#include "base/MessagePrefix.h"
#include "base/Suggest.h"
#include "console/Keys.h"
#include "console/LineParser.h"
#include "text/Escape.h"

namespace sim {

namespace {
// Deeper than any sensible chain of binds and commands; stops a key bound to press itself.
constexpr int kMaxDepth = 16;

// The names of a map's entries, for the suggestions of an error message.
template <typename Map>
std::vector<std::string_view> namesOf(const Map& map) {
  std::vector<std::string_view> names;
  names.reserve(map.size());
  for (const auto& entry : map) names.emplace_back(entry.first);
  return names;
}

// A number as a numeric variable stores it: within the variable's bounds.
float clampToBounds(float number, const pluginsdk::CVarDefinition& definition) {
  if (definition.hasMin) number = std::max(number, definition.min);
  if (definition.hasMax) number = std::min(number, definition.max);
  return number;
}
}  // namespace

std::string numberText(float value) { return fmt::format("{}", value); }

std::optional<float> parseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0.0f;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

Console::Console(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

void Console::log(std::string_view line) {
  out_ << line << '\n';
  if (!keepsPrinted_) return;
  // A logged text holding line breaks shows as one line for each: each is kept as it shows.
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find('\n', start);
    keepPrinted(std::string(line.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void Console::reply(std::string_view text) {
  std::string line = "sim: " + text::escaped(text);
  out_ << line << '\n';
  keepPrinted(std::move(line));
}

void Console::keepPrinted(std::string line) {
  if (!keepsPrinted_) return;
  if (printed_.size() == kKeptLines) {
    printed_.pop_front();
    ++droppedPrinted_;
  }
  printed_.push_back(std::move(line));
}

void Console::error(std::string_view text) {
  failed_ = true;
  ++errors_;
  out_ << std::flush;
  err_ << kMessagePrefix;
  if (!location_.empty()) err_ << text::escaped(location_) << ": ";
  err_ << text::escaped(text) << '\n' << std::flush;
}

void Console::setLocation(std::string location) {
  location_ = std::move(location);
  if (locationHook_) locationHook_(location_);
}

void Console::releaseOwner(Owner owner) {
  ownerNames_.erase(owner);
  std::erase_if(toldTakeovers_, [owner](const auto& told) {
    return std::get<1>(told) == owner || std::get<2>(told) == owner;
  });
  for (auto& [name, variable] : variables_) {
    if (variable.owner == owner) variable.owner = kLeftOwner;
  }
}

std::string Console::ownerName(Owner owner) const {
  if (owner == kHostOwner) return "the host";
  auto found = ownerNames_.find(owner);
  return found == ownerNames_.end() ? std::string() : found->second;
}

bool Console::addCommand(const std::string& name, std::string description, CommandHandler handler,
                         Owner owner, std::string usage, ArgumentKinds arguments) {
  if (name.empty() || commands_.contains(name) || variables_.contains(name)) return false;
  if (usage.empty()) usage = name;
  commands_.emplace(name, Command{std::move(usage), std::move(description), std::move(handler),
                                  owner, std::move(arguments)});
  return true;
}

void Console::removeCommands(Owner owner) {
  std::erase_if(commands_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

const Console::Command* Console::findCommand(const std::string& name) const {
  auto found = commands_.find(name);
  return found == commands_.end() ? nullptr : &found->second;
}

std::vector<std::string> Console::commandsOf(Owner owner) const {
  std::vector<std::string> names;
  for (const auto& [name, command] : commands_) {
    if (command.owner == owner) names.push_back(name);
  }
  return names;
}

namespace {
// The kind of argument `index` of a list of kinds: Text past the last, unless the last is a Line,
// which takes every word after it.
ArgumentKind kindAt(const std::vector<ArgumentKind>& kinds, std::size_t index) {
  if (index < kinds.size()) return kinds[index];
  return !kinds.empty() && kinds.back() == ArgumentKind::Line ? ArgumentKind::Line
                                                              : ArgumentKind::Text;
}
}  // namespace

ArgumentKind Console::argumentKind(const std::string& name,
                                   std::span<const std::string_view> args) const {
  const Command* command = findCommand(name);
  if (command == nullptr) return ArgumentKind::Text;
  const ArgumentKinds& kinds = command->arguments;
  if (kinds.verbs.empty()) return kindAt(kinds.positions, args.size());
  if (args.empty()) return ArgumentKind::Verb;
  for (const auto& [verb, after] : kinds.verbs) {
    if (verb == args[0]) return kindAt(after, args.size() - 1);
  }
  return ArgumentKind::Text;
}

std::vector<std::string> Console::argumentNames(ArgumentKind kind, const std::string& name) const {
  std::vector<std::string> names;
  if (kind == ArgumentKind::Name) {
    for (const auto& entry : commands_) names.push_back(entry.first);
  }
  if (kind == ArgumentKind::Name || kind == ArgumentKind::Variable) {
    for (const auto& entry : variables_) names.push_back(entry.first);
  } else if (kind == ArgumentKind::Key) {
    names.assign(keyNames().begin(), keyNames().end());
  } else if (kind == ArgumentKind::Plugin) {
    for (const auto& entry : ownerNames_) names.push_back(entry.second);
  } else if (const Command* command = findCommand(name); kind == ArgumentKind::Verb && command) {
    for (const auto& entry : command->arguments.verbs) names.push_back(entry.first);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Console::Variable* Console::registerVariable(const pluginsdk::CVarDefinition& definition,
                                             Owner owner) {
  const std::string& name = definition.name;
  // A name must read back as one bare word of a console line.
  if (commands_.contains(name) || quoteWord(name) != name) return nullptr;
  auto found = variables_.find(name);
  if (found != variables_.end()) {
    Variable& existing = found->second;
    if (existing.owner == kLeftOwner) existing.owner = owner;
    // The host's own variables answer every plug-in; another plug-in's are its alone.
    if (existing.owner != owner && existing.owner != kHostOwner) return nullptr;
    return &existing;
  }
  auto [added, inserted] = variables_.try_emplace(name);
  Variable& variable = added->second;
  variableIndex_.emplace(added->first, &variable);
  variable.owner = owner;
  variable.definition = definition;
  variable.value = definition.defaultValue;
  // A numeric default is kept as the console would store it, within the bounds.
  if (variable.numeric()) {
    variable.value =
        numberText(clampToBounds(parseNumber(definition.defaultValue).value_or(0.0f), definition));
  }
  return &variable;
}

Console::Variable* Console::findVariable(const std::string& name) {
  auto found = variableIndex_.find(name);
  return found == variableIndex_.end() ? nullptr : found->second;
}

std::vector<const Console::Variable*> Console::variableList() const {
  std::vector<const Variable*> list;
  for (const auto& [name, variable] : variables_) list.push_back(&variable);
  return list;
}

Console::Variable& Console::requireVariable(const std::string& name) {
  Variable* variable = findVariable(name);
  if (variable == nullptr) {
    throw Error(
        fmt::format("no variable {}{}", text::quoted(name), didYouMean(name, namesOf(variables_))));
  }
  return *variable;
}

void Console::setVariable(const std::string& name, std::string_view text) {
  setVariable(requireVariable(name), text);
}

void Console::setVariable(Variable& found, std::string_view text) {
  Variable* variable = &found;
  const std::string& name = variable->definition.name;
  if (!variable->numeric()) {
    // An unchanged text with no callback to tell is a write with nothing to do.
    if (variable->value == text && !callbacks_.contains(name)) return;
    store(*variable, std::string(text));
    return;
  }
  std::optional<float> number = parseNumber(text);
  if (!number) {
    throw Error(fmt::format("{} takes a number, not {}", name, text::quoted(text)));
  }
  const float clamped = clampToBounds(*number, variable->definition);
  if (clamped != *number) {
    reply(fmt::format("{} = {} (clamped from {})", name, numberText(clamped), numberText(*number)));
  }
  store(*variable, numberText(clamped));
}

void Console::store(Variable& variable, std::string value) {
  std::string name = variable.definition.name;
  auto found = callbacks_.find(name);
  // A change callback that sets a variable runs callbacks in turn: they count toward the same
  // limit as nested lines, so one that sets its own variable ends here.
  if (found != callbacks_.end() && !found->second.empty() && depth_ >= kMaxDepth) {
    throw Error(fmt::format("{}: change callbacks nested too deeply", name));
  }
  std::string old = std::exchange(variable.value, std::move(value));
  if (found == callbacks_.end()) return;
  // A copy: a callback may add or remove callbacks.
  std::vector<Callback> callbacks = found->second;
  ++depth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  for (const Callback& entry : callbacks) entry.callback(old);
}

void Console::addChangeCallback(const std::string& name, Owner owner, ChangeCallback callback) {
  callbacks_[name].push_back({owner, std::move(callback)});
}

void Console::removeChangeCallbacks(Owner owner) {
  for (auto& [name, list] : callbacks_) {
    std::erase_if(list, [owner](const Callback& entry) { return entry.owner == owner; });
  }
}

bool Console::boolValue(const Variable& variable) {
  std::optional<float> number = parseNumber(variable.value);
  return number && *number != 0.0f;
}

bool Console::tellsTakeover(const std::string& key, const Bind& bind, Owner owner) {
  if (bind.owner == owner || !ownerNames_.contains(bind.owner) || !ownerNames_.contains(owner)) {
    return false;
  }
  // Two panels that each assert the same key take it from each other in every frame: each way
  // is told once.
  return toldTakeovers_.emplace(key, bind.owner, owner).second;
}

void Console::setBind(const std::string& key, const std::string& line, Owner owner) {
  // Setting again the bind just removed (as the settings panel does each frame) reuses its node;
  // its key was found to be a key name when it was bound.
  if (!removedBind_.empty() && removedBind_.key() == key) {
    removedBind_.mapped().line = line;
    removedBind_.mapped().owner = owner;
    if (binds_.insert(std::move(removedBind_)).inserted) return;
  }
  if (!isKeyName(key)) throw Error(notAKeyName(key));
  auto [found, added] = binds_.try_emplace(key, Bind{line, owner});
  if (added) return;
  if (tellsTakeover(key, found->second, owner)) {
    reply(fmt::format("{} was bound to {} by {}; {} binds it to {} now", text::quoted(key),
                      text::quoted(found->second.line), ownerName(found->second.owner),
                      ownerName(owner), text::quoted(line)));
  }
  found->second = Bind{line, owner};
}

void Console::removeBind(const std::string& key, Owner owner) {
  auto removed = binds_.extract(key);
  if (!removed) return;
  if (tellsTakeover(key, removed.mapped(), owner)) {
    reply(fmt::format("{} was bound to {} by {}; {} removes that bind", text::quoted(key),
                      text::quoted(removed.mapped().line), ownerName(removed.mapped().owner),
                      ownerName(owner)));
  }
  removedBind_ = std::move(removed);
}

bool Console::runLine(std::string_view line) {
  failed_ = false;
  depth_ = 0;
  execute(line);
  if (lineEnd_) lineEnd_();
  return !failed_;
}

void Console::execute(std::string_view line) {
  ParsedLine parsed = parseLine(line);
  if (!parsed.error.empty()) {
    error(fmt::format("{} in {}", parsed.error, text::quoted(line)));
    return;
  }
  execute(parsed.words);
}

void Console::execute(const std::vector<std::string>& words) {
  if (words.empty()) return;
  if (depth_ >= kMaxDepth) {
    error(fmt::format("{}: commands nested too deeply", words[0]));
    return;
  }
  // A command's failure is reported with the command's name in front; a variable line's
  // refusal names the variable itself.
  const bool command = commands_.contains(words[0]);
  ++depth_;
  // The one place where a failure of a line is caught and reported.
  try {
    run(words);
  } catch (const std::bad_alloc&) {
    error(fmt::format("{}: out of memory", words[0]));
  } catch (const PlainError& e) {
    error(e.what());
  } catch (const std::exception& e) {
    error(command ? fmt::format("{}: {}", words[0], e.what()) : e.what());
  }
  --depth_;
}

void Console::run(const std::vector<std::string>& words) {
  const std::string& name = words[0];
  std::vector<std::string> args(words.begin() + 1, words.end());
  if (auto command = commands_.find(name); command != commands_.end()) {
    // A copy: the handler may remove commands, this one included.
    CommandHandler handler = command->second.handler;
    handler(std::move(args));
  } else if (Variable* variable = findVariable(name)) {
    if (args.empty()) {
      reply(fmt::format("{} = {}", name, variable->value));
    } else if (args.size() == 1) {
      setVariable(name, args[0]);
    } else {
      throw Error(fmt::format("{} takes one value; quote a value with blanks", name));
    }
  } else {
    std::vector<std::string_view> names = namesOf(commands_);
    std::vector<std::string_view> variableNames = namesOf(variables_);
    names.insert(names.end(), variableNames.begin(), variableNames.end());
    throw Error(fmt::format("unknown command or variable {}{}", text::quoted(name),
                            didYouMean(name, names)));
  }
}

}  // namespace sim
