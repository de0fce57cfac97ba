// A plug-in with one command and no panel, built without CMake: the pkg-config test compiles
// and links it with `pkg-config --cflags --libs pluginsdk` alone.
#include <string>
#include <vector>

#include "pluginsdk/PluginDeclaration.h"
#include "pluginsdk/plugin.h"

class CommandOnly : public BakkesModPlugin {
 public:
  void onLoad() override {
    cvarManager->registerNotifier(
        "count_words",
        [this](std::vector<std::string> words) {
          cvarManager->log("CommandOnly: " + std::to_string(words.size()) + " words");
        },
        "Logs how many words follow the command", 0);
  }
};

PLUGINSDK_DECLARE_PLUGIN(CommandOnly, "Command Only", "1.0", 0);
