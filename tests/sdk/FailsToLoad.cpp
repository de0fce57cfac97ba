// A plug-in whose onLoad throws, so that `--check` fails it at its load check: the failing
// check test builds it in place of the template's class with the template's CMakeLists.txt, and
// expects the project's ctest to fail.
#include <stdexcept>

#include "pluginsdk/PluginDeclaration.h"
#include "pluginsdk/plugin.h"

class TemplatePlugin : public BakkesModPlugin {
 public:
  void onLoad() override { throw std::runtime_error("no settings file"); }
};

PLUGINSDK_DECLARE_PLUGIN(TemplatePlugin, "Fails To Load", "1.0", 0);
