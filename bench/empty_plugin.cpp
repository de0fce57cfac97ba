// The floor of a plug-in's load cycle: a plug-in that does nothing, built as every plug-in is
// (pluginsdk_add_plugin), so that loading and unloading it through the host costs only what the
// host's load path and any such library cost. No Dear ImGui: its code reaches none, and the
// linker keeps none (--gc-sections).
#include "pluginsdk/PluginDeclaration.h"
#include "pluginsdk/plugin.h"

class EmptyPlugin : public BakkesModPlugin {
 public:
  void onLoad() override {}
  void onUnload() override {}
};

PLUGINSDK_DECLARE_PLUGIN(EmptyPlugin, "Empty Plugin", "1.0", 0);
