// The way back from a clicked widget's identifier to the label a script clicks it by, on a small
// drawing of the host's own context logged as a live window's press frame is.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "uidriving/ClickNames.h"
#include "uidriving/UiDriver.h"

namespace {

using sim::LoggedWindow;

constexpr std::array<const char*, 3> kRows = {"Hello", "Good day", "Hi there"};

// A window of the widgets a panel has, each widget's identifier kept under a name of the test's;
// with the row list open, its rows' too (submitted as Combo submits them).
struct Panel {
  std::map<std::string, ImGuiID> ids;
  ImGuiWindow* list = nullptr;
  bool box = false;
  int row = 0;

  void draw(sim::UiDriver& ui) {
    ui.logWindow();
    ImGui::Begin("Panel");
    ImGui::Checkbox("Box", &box);
    ids["Box"] = ImGui::GetItemID();
    ImGui::Button("Go");
    ImGui::SameLine();
    ImGui::Button("Go on");
    ids["Go on"] = ImGui::GetItemID();
    ImGui::Selectable("Plain row");
    ids["Plain row"] = ImGui::GetItemID();
    ImGui::PushID("scope");
    ImGui::Button("Scoped");
    ids["Scoped"] = ImGui::GetItemID();
    ImGui::PopID();
    ImGui::Button("Same##other");
    ids["Same##other"] = ImGui::GetItemID();
    const bool open = ImGui::BeginCombo("Pick", kRows[static_cast<std::size_t>(row)]);
    ids["Pick"] = ImGui::GetItemID();
    if (open) {
      list = ImGui::GetCurrentWindow();
      for (int i = 0; i < static_cast<int>(kRows.size()); ++i) {
        ImGui::PushID(i);
        ImGui::Selectable(kRows[static_cast<std::size_t>(i)], i == row);
        ids[std::string("row ") + kRows[static_cast<std::size_t>(i)]] = ImGui::GetItemID();
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    ImGui::End();
  }
};

// The panel's window in the log of one frame drawn as a live window's press frame.
LoggedWindow loggedFrame(sim::UiDriver& ui, Panel& panel) {
  ui.logNextFrame();
  ui.frame([&] { panel.draw(ui); });
  const std::string text = ui.takeFrameLog();
  for (LoggedWindow& logged : sim::splitByWindow(text, *ui.context())) {
    if (std::string(logged.window->Name) == "Panel") return logged;
  }
  ADD_FAILURE() << "the panel was not logged:\n" << text;
  return {};
}

TEST(ClickNames, AWidgetDrawnInItsWindowIsNamedByItsLabelAndOneInAnIdScopeIsNot) {
  sim::UiDriver ui;
  Panel panel;
  ui.frame([&] { panel.draw(ui); });
  const LoggedWindow logged = loggedFrame(ui, panel);
  ASSERT_NE(logged.window, nullptr);
  const struct {
    const char* widget;
    std::optional<std::string> label;
  } cases[] = {
      {"Box", "Box"},
      // A row of buttons logs as one line: the label is the one whose identifier matches.
      {"Go on", "Go on"},
      {"Plain row", "Plain row"},
      {"Pick", "Pick"},
      // Its identifier is seeded with the scope's, not the window's.
      {"Scoped", std::nullopt},
      // Logged as "Same", identified by the whole label.
      {"Same##other", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    EXPECT_EQ(sim::loggedLabelOf(logged, panel.ids.at(c.widget)), c.label);
  }
  EXPECT_EQ(sim::loggedLabelOf(logged, logged.window->MoveId), std::nullopt);
}

TEST(ClickNames, ARowOfAnOpenSelectorIsNamedByItsTextAtItsPlace) {
  sim::UiDriver ui;
  Panel panel;
  ui.click("Pick");
  ui.frame([&] { panel.draw(ui); });
  LoggedWindow logged = loggedFrame(ui, panel);
  ASSERT_NE(panel.list, nullptr) << "the row list did not open";
  for (const char* row : kRows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(
        sim::loggedRowOf(logged, "Pick", *panel.list, panel.ids.at(std::string("row ") + row)),
        row);
  }
  // A row's text at another place makes another identifier; a widget outside the list none.
  EXPECT_EQ(sim::loggedRowOf(logged, "Pick", *panel.list, panel.ids.at("Box")), std::nullopt);
  EXPECT_EQ(sim::loggedRowOf(logged, "Other", *panel.list, panel.ids.at("row Hello")),
            std::nullopt);
}

}  // namespace
