// The library boundary as a host sees it: dlopen, the exported record, factory and teardown.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FakeHost.h"
#include "PluginLibrary.h"

namespace {

// Checks the plug-in library through its exported symbols alone, as a host would: the record's
// values and layout, the factory and teardown, the instance's interfaces, and which names are
// visible. Each test that needs the library loads its own, and getPlugin hands out a pointer to a
// shared handle that deleteMe empties. An instance therefore lives until both that handle and
// every copy of it are gone. The last test reads the linker's export list as text instead.
TEST(Boundary, ExportRecordDescribesThePlugin) {
  testhost::PluginLibrary library;
  const PluginInfo& info = library.exports();
  EXPECT_EQ(info.hostRevision, 95);
  EXPECT_TRUE(std::string_view(info.sourcePath).ends_with("ScorewarpPlugin.cpp"));
  EXPECT_STREQ(info.typeName, "ScorewarpPlugin");
  EXPECT_STREQ(info.displayName, "Scorewarp Plugin");
  EXPECT_STREQ(info.versionText, "1.0.0.91");
  EXPECT_EQ(info.hostCategory, 3);
  EXPECT_EQ(reinterpret_cast<void*>(info.factoryEntry), library.symbol(kFactoryExport));
  EXPECT_EQ(reinterpret_cast<void*>(info.teardownEntry), library.symbol(kTeardownExport));
  // The record's layout on a 64-bit host: pointers 8 bytes wide, naturally aligned.
  EXPECT_EQ(offsetof(PluginInfo, sourcePath), 8u);
  // The offsets include padding: four string pointers fill bytes 8 to 39, the category starts at
  // 40, and the next pointer is aligned up to 48. Two entry pointers then end the record at 64.
  EXPECT_EQ(offsetof(PluginInfo, hostCategory), 40u);
  EXPECT_EQ(offsetof(PluginInfo, factoryEntry), 48u);
  EXPECT_EQ(sizeof(PluginInfo), 64u);
}

TEST(Boundary, FactoryMakesOneInstanceAndTeardownDropsIt) {
  testhost::PluginLibrary library;
  library.deleteMe();  // nothing to drop yet

  std::shared_ptr<BakkesModPlugin>* first = library.getPlugin();
  BakkesModPlugin* instance = first->get();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(library.getPlugin(), first);
  EXPECT_EQ(first->get(), instance);
  // The raw pointer above adds no count, so the module's handle is the sole owner and the teardown
  // below destroys the instance.
  EXPECT_EQ(first->use_count(), 1);
  EXPECT_EQ((*first)->cvarManager, nullptr);
  EXPECT_EQ((*first)->gameWrapper, nullptr);

  library.deleteMe();
  // Teardown empties the handle but leaves the handle itself in place, so `first` may still be
  // read while the library is loaded.
  EXPECT_EQ(*first, nullptr);
  library.deleteMe();  // a second teardown does nothing

  std::shared_ptr<BakkesModPlugin>* again = library.getPlugin();
  EXPECT_EQ(again, first) << "the factory always returns the module's one handle";
  ASSERT_NE(again->get(), nullptr);
  EXPECT_EQ((*again)->cvarManager, nullptr);
  library.deleteMe();
}

TEST(Boundary, InterfacesReachableByDynamicCast) {
  testhost::PluginLibrary library;
  std::shared_ptr<BakkesModPlugin> plugin = *library.getPlugin();
  // A cast from one base to a sibling base needs run-time type information that matches on both
  // sides of the library boundary; without it the result is null.
  auto* settings = dynamic_cast<PluginSettingsWindow*>(plugin.get());
  auto* window = dynamic_cast<PluginWindow*>(plugin.get());
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(settings->settingsName(), "ScorewarpPlugin");
  EXPECT_EQ(window->titleText(), "Scorewarp Plugin");
  plugin.reset();
  library.deleteMe();
}

// The host's handles, with deleters that record when the instance lets them go.
struct DestructionProbe {
  // Members are destroyed in reverse order, so the backend and `released` outlive the two handles
  // whose deleters may still use them.
  testhost::FakeBackend backend;
  std::vector<std::string> released;
  // The deleter captures `this`, so the probe must stay at one address while a handle lives.
  std::shared_ptr<CVarManagerWrapper> console{new CVarManagerWrapper(backend),
                                              [this](CVarManagerWrapper* c) {
                                                released.push_back("cvarManager");
                                                delete c;
                                              }};
  std::shared_ptr<GameWrapper> game{new GameWrapper(backend), [this](GameWrapper* g) {
                                      released.push_back("gameWrapper");
                                      delete g;
                                    }};
};

TEST(Boundary, HostCopyKeepsTheInstanceAlive) {
  testhost::PluginLibrary library;
  DestructionProbe probe;
  std::shared_ptr<BakkesModPlugin> hostCopy = *library.getPlugin();
  // Moving leaves the probe's own pointers empty, so only the instance's end can run the deleters.
  hostCopy->cvarManager = std::move(probe.console);
  hostCopy->gameWrapper = std::move(probe.game);

  library.deleteMe();
  EXPECT_TRUE(probe.released.empty()) << "the host's copy still holds the instance";
  EXPECT_EQ(hostCopy.use_count(), 1);

  hostCopy.reset();
  // The order is part of the check: gameWrapper goes before cvarManager, as for members destroyed
  // in reverse of their declaration.
  EXPECT_EQ(probe.released, (std::vector<std::string>{"gameWrapper", "cvarManager"}));
}

TEST(Boundary, ExportsOnlyItsEntryPointsAndTheBaseMembers) {
  testhost::PluginLibrary library;
  for (const char* exported : {
           kRecordExport, kFactoryExport, kTeardownExport,
           "_ZN15BakkesModPluginC1Ev",     // BakkesModPlugin()
           "_ZN15BakkesModPluginC1ERKS_",  // copy constructor
           "_ZN15BakkesModPluginC1EOS_",   // move constructor
           "_ZN15BakkesModPluginD1Ev",     // destructor
           "_ZN15BakkesModPluginaSERKS_",  // copy assignment
           "_ZN15BakkesModPluginaSEOS_",   // move assignment
           "_ZN15BakkesModPlugin6onLoadEv", "_ZN15BakkesModPlugin8onUnloadEv",
           "_ZTV15BakkesModPlugin",  // its table of virtual operations
       }) {
    EXPECT_NE(library.symbol(exported), nullptr) << exported;
  }
  for (const char* hidden : {
           "instanceHandle",
           "_Z14instanceHandle",
           "pluginEnabled",
           "_Z13pluginEnabled",
           "_ZN5ImGui5BeginEPKcPbi",  // the plug-in's own Dear ImGui copy
           "_ZN5ImGui17SetCurrentContextEP12ImGuiContext",
           "_ZTV15ScorewarpPlugin",
       }) {
    EXPECT_EQ(library.symbol(hidden), nullptr) << hidden;
  }
}

// The version script cannot include plugin.h, so it is held to it here: the plain names it
// exports are the SDK's entry points, each once, and nothing else.
TEST(Boundary, TheExportListNamesTheSdksEntryPoints) {
  std::ifstream file(PLUGIN_EXPORTS_MAP);
  ASSERT_TRUE(file) << "cannot read " << PLUGIN_EXPORTS_MAP;
  std::vector<std::string> plain;
  bool global = false;
  for (std::string line; std::getline(file, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    // This view points into `line` and is valid for this pass only; emplace_back below makes the
    // copy that is kept.
    const std::string_view word = std::string_view(line).substr(start);
    if (word == "global:") {
      global = true;
    } else if (global && word.starts_with("extern")) {
      // The extern block holds the C++ names, so the plain list ends here.
      break;
    } else if (global && word.ends_with(';')) {
      // Drops the semicolon: an indented "name;" is stored as "name".
      plain.emplace_back(word.substr(0, word.size() - 1));
    }
  }
  // Comparing whole vectors also fails on a duplicate, an extra name or a changed order.
  EXPECT_EQ(plain, (std::vector<std::string>{kRecordExport, kFactoryExport, kTeardownExport}));
}

}  // namespace
