// The settings groups as the menus open them: every group shows the rows its name promises,
// each with an editor a user can use (check boxes, drop-downs with readable choices, range
// checked numbers, bars), bound to the engine's settings; the page offers no map commands.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "PropertiesKit.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementLabel.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTrackBar.h"
#include "elements/ElementToolBar.h"
#include "engine/Propiedades.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "text/FontRenderer.h"
#include "pages/menus/PageMenu.h"
#include "offscreen/OffscreenBackend.h"

using namespace props;

namespace {

struct SettingsGroupsRow {
  const char* editor;  // the editor's name: its tag and field
  const char* shown;   // the combo box's or text box's text; null: not checked
};

struct Group {
  int32_t command;
  const char* parameter;
  const char* title;
  std::vector<SettingsGroupsRow> rows;
};

// The number of field rows the page built (the icon table aside).
int32_t FieldRows(TPageProperties3* page) {
  int32_t rows = 0;
  TVOZADEzarerElementBox* fields = page->editor->boxFields;
  for (int32_t i = 0; i < fields->childElements.Count(); i++)
    if (fields->childElements.At(i)->id != "boxIconTable") rows++;
  return rows;
}

}  // namespace

TEST(AppSettingsGroups, EveryGroupShowsItsRowsWithUsableEditors) {
  const Group groups[] = {
      {501, "general", "General settings",
       {{"combobox:10021", nullptr}, {"combobox:956", "Green"}, {"combobox:957", nullptr},
        {"combobox:958", "Data bar and 2 pages: Trip, Altitude"}, {"button:959", nullptr}, {"checkbox:960", nullptr}}},
      {561, "map", "Map settings",
       {{"checkbox:964", nullptr}, {"combobox:965", "The tool bar"}, {"checkbox:966", nullptr}, {"checkbox:967", nullptr},
        {"checkbox:968", nullptr}, {"checkbox:969", nullptr}, {"textbox:970", "8"}, {"checkbox:971", nullptr},
        {"checkbox:972", nullptr}, {"checkbox:973", nullptr}, {"checkbox:974", nullptr}, {"checkbox:975", nullptr},
        {"checkbox:976", nullptr}, {"checkbox:977", nullptr}}},
      {187, "", "Brightness",
       {{"checkbox:987", nullptr}, {"trackbar:952", nullptr}, {"trackbar:953", nullptr}, {"checkbox:988", nullptr}}},
      {562, "", "Sound", {{"trackbar:950", nullptr}, {"checkbox:951", nullptr}, {"checkbox:989", nullptr}}},
      {596, "", "Autonomy", {{"checkbox:954", nullptr}, {"checkbox:955", nullptr}, {"combobox:990", ""}}},
      {501, "units", "Units", {{"combobox:978", "Metric"}, {"combobox:979", "Decimal degrees"}}},
      {501, "speed", "Speed alerts",
       {{"combobox:980", "Show the limit"}, {"checkbox:981", nullptr}, {"textbox:982", "0"}, {"textbox:983", "0"}}},
      {1013, "", "GPS settings", {{"checkbox:984", nullptr}, {"checkbox:985", nullptr}, {"checkbox:986", nullptr}}},
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    for (const Group& g : groups) {
      SCOPED_TRACE(g.title);
      d.App()->ExecuteCommandNumber(g.command, nullptr, -1, g.parameter);
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      ASSERT_NE(page->editor, nullptr);
      EXPECT_STREQ(page->lblTitle->label.c_str(), g.title);
      EXPECT_EQ(FieldRows(page), static_cast<int32_t>(g.rows.size()));
      for (const SettingsGroupsRow& r : g.rows) {
        SCOPED_TRACE(r.editor);
        TVOZADEzarerElement* editor = Editor(page, r.editor);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->enabled);
        const std::string title = RowText(editor, "lblFieldTitle");
        if (std::string(editor->tag.c_str()) != "button") {
          EXPECT_GT(title.size(), 1u) << "a named row";
        }
        if (!r.shown) continue;
        if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) {
          EXPECT_STREQ(combo->value.c_str(), r.shown);
        } else if (auto* box = dynamic_cast<TVOZADEzarerElementTextBox*>(editor)) {
          EXPECT_STREQ(box->value.c_str(), r.shown);
        }
      }
      // A settings group has no commands of the map or of an element beside its rows.
      for (int32_t i = 0; i < page->editor->boxButtons->childElements.Count(); i++) {
        TVOZADEzarerElement* button = page->editor->boxButtons->childElements.At(i);
        EXPECT_FALSE(button->visible && button->onCommand == "menuItemClicked") << button->label.c_str();
      }
      DropTop(d);
    }
  });
}

// In another language the settings pages read in it: their titles, the choices of their
// drop-downs and the theme's name.
TEST(AppSettingsGroups, TheGroupsReadInTheLanguageInForce) {
  const Group groups[] = {
      {501, "general", "Ajustes generales", {{"combobox:956", "Verde"}}},
      {561, "map", "Ajustes del mapa", {{"combobox:965", "La barra de herramientas"}}},
      {501, "units", "Unidades", {{"combobox:978", "M\xC3\xA9trico"}}},
  };
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(1));
    for (const Group& g : groups) {
      SCOPED_TRACE(g.parameter);
      d.App()->ExecuteCommandNumber(g.command, nullptr, -1, g.parameter);
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      EXPECT_STREQ(page->lblTitle->label.c_str(), g.title);
      // The line that names the element reads in the language too.
      ASSERT_NE(page->lblCurrentElement, nullptr);
      EXPECT_EQ(std::string(page->lblCurrentElement->label.c_str()), std::string("Elemento: ") + g.title);
      for (const SettingsGroupsRow& r : g.rows) {
        auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, r.editor));
        ASSERT_NE(combo, nullptr) << r.editor;
        EXPECT_STREQ(combo->value.c_str(), r.shown) << r.editor;
      }
      DropTop(d);
    }
  });
}

TEST(AppSettingsGroups, EditorsWriteTheSettingsAndRefuseWhatIsOutOfRange) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    d.App()->ExecuteCommandNumber(561, nullptr, -1, "map");
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr);
    // A panel of the map page is one number of the data-bar list.
    auto* zoomButtons = dynamic_cast<TVOZADEzarerElementCheckBox*>(Editor(page, "checkbox:976"));
    ASSERT_NE(zoomButtons, nullptr);
    EXPECT_TRUE(zoomButtons->checked);
    zoomButtons->checked = false;
    Raise(zoomButtons, "checkBoxValueChanged");
    EXPECT_STREQ(config.barrasDatos.GetValor().c_str(), "500,501,502,504,506");
    zoomButtons = dynamic_cast<TVOZADEzarerElementCheckBox*>(Editor(page, "checkbox:976"));
    ASSERT_NE(zoomButtons, nullptr);
    zoomButtons->checked = true;
    Raise(zoomButtons, "checkBoxValueChanged");
    EXPECT_STREQ(config.barrasDatos.GetValor().c_str(), "500,501,502,504,506,505");
    // A choice is written as its number.
    TValCampo choice;
    choice.numero = 2;
    ASSERT_TRUE(page->editor->SetField(kPropCampoAccionToque, choice));
    EXPECT_EQ(config.accionToque.GetValor(), 2);
    choice.numero = 7;
    EXPECT_FALSE(page->editor->SetField(kPropCampoAccionToque, choice));
    EXPECT_EQ(config.accionToque.GetValor(), 2);
    // A number out of its range is refused and the setting kept.
    auto* tolerance = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:970"));
    ASSERT_NE(tolerance, nullptr);
    TValCampo number;
    number.numero = 0;
    EXPECT_FALSE(page->editor->SetField(kPropCampoToleranciaToque, number));
    EXPECT_EQ(config.toleranciaToque.GetValor(), 8);
    number.numero = 12;
    EXPECT_TRUE(page->editor->SetField(kPropCampoToleranciaToque, number));
    EXPECT_EQ(config.toleranciaToque.GetValor(), 12);
    DropAll(d);
  });
}

TEST(AppSettingsGroups, BrightnessBarsChangeTheScreenBrightnessOfTheModeInForce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TConfig& config = engine.Config();
    d.App()->ExecuteCommandNumber(187);
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr);
    auto* day = dynamic_cast<TVOZADEzarerElementTrackBar*>(Editor(page, "trackbar:952"));
    auto* night = dynamic_cast<TVOZADEzarerElementTrackBar*>(Editor(page, "trackbar:953"));
    ASSERT_NE(day, nullptr);
    ASSERT_NE(night, nullptr);
    // The bars are drawn (a thumb on a trough) and show their level in percent.
    ASSERT_NE(day->imageBitmap, nullptr);
    EXPECT_TRUE(day->imageBitmap->IsValid());
    EXPECT_TRUE(day->showValueAsText);
    EXPECT_EQ(day->maximumValue, 100);
    EXPECT_EQ(day->value, config.brilloDia.GetValor());
    day->value = 40;
    Raise(day, "trackBarValueChanged");
    EXPECT_EQ(config.brilloDia.GetValor(), 40);
    EXPECT_EQ(engine.GetBrightness(), 40) << "day mode: the day level is the screen's";
    night->value = 15;
    Raise(night, "trackBarValueChanged");
    EXPECT_EQ(config.brilloNoche.GetValor(), 15);
    EXPECT_EQ(engine.GetBrightness(), 40) << "the night level waits for the night";
    auto* nightMode = dynamic_cast<TVOZADEzarerElementCheckBox*>(Editor(page, "checkbox:987"));
    ASSERT_NE(nightMode, nullptr);
    nightMode->checked = true;
    Raise(nightMode, "checkBoxValueChanged");
    EXPECT_EQ(config.modoNoche.GetValor(), 1);
    EXPECT_EQ(engine.GetBrightness(), 15);
    DropAll(d);
  });
}

// Cancel leaves the settings as they were when the page opened (the page's own button, whatever
// the page's mode); the title's "<" keeps what was changed. The page opened again shows which.
TEST(AppSettingsGroups, CancelLeavesTheSettingsAsTheyWereAndBackKeepsTheChange) {
  struct Case {
    const char* name;
    int32_t command;
    const char* parameter;
    const char* editor;
    const char* button;  // "btnCancel" or "btnTitleOk"
    bool kept;
  };
  const Case cases[] = {
      {"ask before closing pages, cancel", 501, "general", "checkbox:960", "btnCancel", false},
      {"ask before closing pages, back", 501, "general", "checkbox:960", "btnTitleOk", true},
      {"night brightness, cancel", 187, "", "trackbar:953", "btnCancel", false},
      {"theme, cancel", 501, "general", "combobox:956", "btnCancel", false},
      {"theme, back", 501, "general", "combobox:956", "btnTitleOk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      TConfig& config = d.App()->Engine().Config();
      // The setting as the configuration holds it, and as the page shows it.
      const auto stored = [&]() -> std::string {
        if (std::string(c.editor) == "checkbox:960") return std::to_string(config.cerrarPaginasPregunta.GetValor());
        if (std::string(c.editor) == "trackbar:953") return std::to_string(config.brilloNoche.GetValor());
        return config.temaUI.GetValor().c_str();
      };
      const auto shown = [&](TPageProperties3* page) -> std::string {
        TVOZADEzarerElement* editor = Editor(page, c.editor);
        if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) return check->checked ? "1" : "0";
        if (auto* bar = dynamic_cast<TVOZADEzarerElementTrackBar*>(editor)) return std::to_string(bar->value);
        if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) return combo->value.c_str();
        return "no editor";
      };
      const std::string before = stored();
      d.App()->ExecuteCommandNumber(c.command, nullptr, -1, c.parameter);
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      const std::string shownBefore = shown(page);
      TVOZADEzarerElement* editor = Editor(page, c.editor);
      if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) {
        check->checked = !check->checked;
        Raise(check, "checkBoxValueChanged");
      } else if (auto* bar = dynamic_cast<TVOZADEzarerElementTrackBar*>(editor)) {
        bar->value = 62;
        Raise(bar, "trackBarValueChanged");
      } else if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) {
        combo->listBox->selectedIndex = 1;  // Gray
        Raise(combo, "comboBoxValueUIThemeChanged");
        EXPECT_STREQ(d.UI()->configuration.themeName.c_str(), "gray");
      }
      const std::string changed = stored();
      ASSERT_NE(changed, before);
      page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      TVOZADEzarerElement* button =
          std::string(c.button) == "btnCancel" ? page->editor->btnCancel : page->editor->btnTitleOk;
      ASSERT_TRUE(button->visible && button->enabled);
      Raise(button, button->onCommand.c_str());
      if (!c.kept) {
        // Cancel asks first, naming the group; "yes" drops the change.
        auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(std::string(question->text.c_str()),
                  std::string("Discard the changes to \"") + page->element->GetNombre().c_str() + "\"?");
        EXPECT_EQ(stored(), changed) << "nothing dropped before the answer";
        d.Command("yes");
      }
      d.After(100, [&c, stored, shown, before, changed, shownBefore](AppDriver& d2) {
        EXPECT_EQ(OpenTop<TPageProperties3>(d2), nullptr) << "the page closed";
        EXPECT_EQ(stored(), c.kept ? changed : before);
        if (std::string(c.editor) == "combobox:956") {
          EXPECT_STREQ(d2.UI()->configuration.themeName.c_str(), c.kept ? "gray" : "green");
        }
        d2.App()->ExecuteCommandNumber(c.command, nullptr, -1, c.parameter);
        TPageProperties3* again = OpenTop<TPageProperties3>(d2);
        ASSERT_NE(again, nullptr);
        if (c.kept) {
          EXPECT_NE(shown(again), shownBefore);
        } else {
          EXPECT_EQ(shown(again), shownBefore);
        }
        DropAll(d2);
      });
    });
  }
}

// A theme chosen on the general settings page, opened from the menu, shows at once on the
// page, and on every page below it once they are uncovered: Gray, then Green again.
TEST(AppSettingsGroups, AThemeChosenShowsOnEveryPage) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(12);
    d.App()->ExecuteCommandNumber(501, nullptr, -1, "general");
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr);
    for (const char* theme : {"gray", "green"}) {
      SCOPED_TRACE(theme);
      auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:956"));
      ASSERT_NE(combo, nullptr);
      combo->listBox->selectedIndex = std::string(theme) == "gray" ? 1 : 0;
      Raise(combo, "comboBoxValueUIThemeChanged");
      EXPECT_STREQ(d.UI()->configuration.themeName.c_str(), theme);
      EXPECT_TRUE(page->reloadMark || page->loadTheme == theme);
      if (page->reloadMark) page->Reload();
      EXPECT_STREQ(page->loadTheme.c_str(), theme);
    }
    DropAll(d);
    d.After(300, [](AppDriver& d2) {
      TPageMain* main = d2.App()->MainPage();
      ASSERT_EQ(d2.UI()->GetTopPage(), main);
      for (TVOZADEzarerElementPage* shown : {static_cast<TVOZADEzarerElementPage*>(main),
                                             static_cast<TVOZADEzarerElementPage*>(main->mapPage)}) {
        EXPECT_STREQ(shown->loadTheme.c_str(), "green") << shown->id.c_str();
      }
    });
  });
}

// The theme field shows and sets the theme in force, off-road and on-road alike (each mode has
// its own): what it says is what the pages look like, at once and after a restart.
TEST(AppSettingsGroups, TheThemeFieldIsTheThemeInForceInEitherModeAndAfterARestart) {
  struct Case {
    int32_t onRoad;
    const char* before;  // the theme in force at the start
    int32_t chosen;      // index in the theme list
    const char* after;
  };
  const Case cases[] = {{0, "green", 1, "gray"}, {0, "green", 0, "green"}, {1, "gray", 0, "green"},
                        {1, "gray", 1, "gray"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.onRoad) + " " + c.after);
    std::string shownBefore, inForce, shownAfter, stored;
    auto driver = std::make_unique<AppDriver>(std::string(R"({"settings": {"mode.onRoad": )") +
                                              std::to_string(c.onRoad) + "}}");
    driver->Run("", [&](AppDriver& d) {
      EXPECT_STREQ(d.UI()->configuration.themeName.c_str(), c.before);
      d.App()->ExecuteCommandNumber(501, nullptr, -1, "general");
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:956"));
      ASSERT_NE(combo, nullptr);
      shownBefore = combo->value.c_str();
      combo->listBox->selectedIndex = c.chosen;
      Raise(combo, "comboBoxValueUIThemeChanged");
      inForce = d.UI()->configuration.themeName.c_str();
      if (page->reloadMark) page->Reload();
      combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:956"));
      ASSERT_NE(combo, nullptr);
      shownAfter = combo->value.c_str();
      Raise(page->editor->btnTitleOk, "ok");
    });
    EXPECT_EQ(shownBefore, std::string(c.before) == "gray" ? "Gray" : "Green");
    EXPECT_EQ(inForce, c.after);
    EXPECT_EQ(shownAfter, std::string(c.after) == "gray" ? "Gray" : "Green");
    {
      std::ifstream file(driver->AppData() + "/brevane.cfg");
      std::stringstream text;
      text << file.rdbuf();
      stored = text.str();
    }
    driver.reset();
    driver = std::make_unique<AppDriver>();
    std::ofstream(driver->AppData() + "/brevane.cfg") << stored;
    std::string afterRestart;
    driver->Run("", [&](AppDriver& d) { afterRestart = d.UI()->configuration.themeName.c_str(); });
    EXPECT_EQ(afterRestart, c.after) << "after a restart";
  }
}

// A change of mode (the main menu's tabs run command 276) shows the theme of the mode now in
// force at once.
TEST(AppSettingsGroups, AChangeOfModeShowsTheThemeOfTheNewMode) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    EXPECT_STREQ(d.UI()->configuration.themeName.c_str(), "green");
    d.App()->ExecuteCommandNumber(276);
    EXPECT_EQ(d.App()->Engine().Config().modoOnRoad.GetValor(), 1);
    EXPECT_STREQ(d.UI()->configuration.themeName.c_str(), "gray");
    d.App()->ExecuteCommandNumber(276);
    EXPECT_STREQ(d.UI()->configuration.themeName.c_str(), "green");
  });
}

// A setting changed on its page shows where it acts (on the map), in the page opened again,
// and after a restart.
TEST(AppSettingsGroups, ASettingChangedOnItsPageShowsOnTheMapReopenedAndAfterARestart) {
  struct Case {
    const char* name;
    int32_t command;
    const char* parameter;
    const char* editor;
    // What the map shows of the setting; the settled map page is given.
    std::function<std::string(TPageMap*)> onMap;
  };
  const auto shown = [](TVOZADEzarerElement* e) { return std::string(e && e->visible ? "shown" : "hidden"); };
  const Case cases[] = {
      {"navigation bars", 561, "map", "checkbox:967",
       [shown](TPageMap* map) { return shown(map->boxNavigationNextDistance); }},
      {"mini tool bar", 561, "map", "checkbox:966",
       [shown](TPageMap* map) { return shown(static_cast<TVOZADEzarerElement*>(map->tlbInferiorToolBar)); }},
      {"units", 501, "units", "combobox:978",
       [](TPageMap* map) {
         // The units of the data column's speed field.
         VectorP<TVOZADEzarerElement> all(20, 20, false);
         map->CollectDescendants(all, false);
         for (int32_t i = 0; i < all.Count(); i++)
           if (all.At(i)->IsShown() && (all.At(i)->label == "km/h" || all.At(i)->label == "mph"))
             return std::string(all.At(i)->label.c_str());
         return std::string("no speed unit");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before, changed, shownAfterRestart, pageAfterRestart, pageChanged, stored;
    auto driver = std::make_unique<AppDriver>();
    const auto settle = [](AppDriver& d) {
      TPageMap* map = d.App()->MainPage()->mapPage;
      map->Refresh();
      return map;
    };
    const auto editorState = [&c](AppDriver& d) {
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      if (!page) return std::string("no page");
      TVOZADEzarerElement* editor = Editor(page, c.editor);
      if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) return std::string(check->checked ? "on" : "off");
      if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) return std::string(combo->value.c_str());
      return std::string("no editor");
    };
    driver->Run("", [&](AppDriver& d) {
      before = c.onMap(settle(d));
      d.App()->ExecuteCommandNumber(c.command, nullptr, -1, c.parameter);
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      TVOZADEzarerElement* editor = Editor(page, c.editor);
      if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(editor)) {
        check->checked = !check->checked;
        Raise(check, "checkBoxValueChanged");
      } else if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(editor)) {
        Raise(combo, "fillElementFieldOptionsCombo");
        ASSERT_GE(combo->listBox->items.Count(), 2);
        combo->listBox->selectedIndex = combo->listBox->selectedIndex == 1 ? 0 : 1;
        Raise(combo, "comboBoxValueChanged");
      }
      DropAll(d);
      d.After(300, [&](AppDriver& d2) {
        changed = c.onMap(settle(d2));
        d2.App()->ExecuteCommandNumber(c.command, nullptr, -1, c.parameter);
        pageChanged = editorState(d2);
        DropAll(d2);
      });
    });
    EXPECT_NE(changed, before) << "the map shows the change";
    // The next start, with the settings the first one stored.
    {
      std::ifstream file(driver->AppData() + "/brevane.cfg");
      std::stringstream text;
      text << file.rdbuf();
      stored = text.str();
    }
    ASSERT_FALSE(stored.empty());
    driver.reset();  // its end restores the environment the next start then changes
    driver = std::make_unique<AppDriver>();
    std::ofstream(driver->AppData() + "/brevane.cfg") << stored;
    driver->Run("", [&](AppDriver& d) {
      d.After(300, [&](AppDriver& d2) {
        shownAfterRestart = c.onMap(settle(d2));
        d2.App()->ExecuteCommandNumber(c.command, nullptr, -1, c.parameter);
        pageAfterRestart = editorState(d2);
        DropAll(d2);
      });
    });
    EXPECT_EQ(shownAfterRestart, changed) << "kept after a restart";
    EXPECT_EQ(pageAfterRestart, pageChanged) << "the page shows the kept value";
  }
}

// In a right-to-left language the settings page is mirrored: each row's title at the right
// of its editor, the page's buttons at its left; so is a message box: its first button at
// the right.
TEST(AppSettingsGroups, ARightToLeftLanguageMirrorsTheRowsAndTheMessageBox) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(2));
    d.App()->ExecuteCommandNumber(501, nullptr, -1, "general");
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr);
    page->Layout();
    TVOZADEzarerElement* editor = Editor(page, "combobox:956");
    ASSERT_NE(editor, nullptr);
    TVOZADEzarerElement* title = RowOf(editor)->FindById("lblFieldTitle", true);
    ASSERT_NE(title, nullptr);
    TRectIG titleRect, editorRect, cancelRect;
    title->GetScreenRect(titleRect);
    editor->GetScreenRect(editorRect);
    page->editor->btnCancel->GetScreenRect(cancelRect);
    EXPECT_GE(titleRect.left, editorRect.right) << "the title at the right of its editor";
    EXPECT_LT(cancelRect.left, editorRect.left) << "the buttons at the left";
    DropTop(d);
    auto* box = new TPageMessageBox(d.App(), 0);
    box->style = 3;  // yes, no
    box->text = "?";
    d.UI()->ShowPage(box);
    box->Layout();
    TRectIG yes, no;
    box->btnYes->GetScreenRect(yes);
    box->btnNo->GetScreenRect(no);
    EXPECT_GT(yes.left, no.left) << "the first button at the right";
  });
}

// On a wide screen a row's title takes the room it needs beside its editor: the longer titles
// of the speed alerts and of the general settings read on one line, every title of a page
// starts its editor at the same place, and the editors keep most of the row.
TEST(AppSettingsGroups, TitlesReadOnOneLineBesideAWideEditor) {
  const struct {
    int32_t width, height;
    const char* parameter;
    const char* editor;
  } cases[] = {
      {1920, 1080, "speed", "textbox:982"},  // "Alert margin (km/h):"
      {1920, 1080, "speed", "textbox:983"},  // "Lock the input above (km/h):"
      {1920, 1080, "general", "checkbox:960"},  // "Ask before closing pages:"
      {1280, 720, "speed", "textbox:983"},
      {800, 480, "speed", "textbox:983"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.editor);
    AppDriver driver;
    driver.SetWindowSize(c.width, c.height);
    driver.Run("", [&](AppDriver& d) {
      d.App()->ExecuteCommandNumber(501, nullptr, -1, c.parameter);
      TPageProperties3* page = OpenTop<TPageProperties3>(d);
      ASSERT_NE(page, nullptr);
      page->Layout();
      TVOZADEzarerElement* editor = Editor(page, c.editor);
      ASSERT_NE(editor, nullptr);
      auto* title = dynamic_cast<TVOZADEzarerElementLabel*>(RowOf(editor)->FindById("lblFieldTitle", true));
      ASSERT_NE(title, nullptr);
      const int32_t content = title->width - title->padding.GetLeft() - title->padding.GetRight() -
                              2 * title->borders[TVOZADEzarerElement::kStateNormal].width;
      TVOZADEzarerTextSize wrapped, oneLine;
      d.UI()->MeasureText(wrapped, title->font, title->label, content, kTextWordBreak);
      d.UI()->MeasureText(oneLine, title->font, title->label, -1, 0);
      EXPECT_EQ(wrapped.height, oneLine.height) << title->label.c_str() << " in " << content << " px";
      TRectIG row;
      RowOf(editor)->GetScreenRect(row);
      EXPECT_LE(title->width, row.Width() / 2) << "the editor keeps most of the row";
      // Every title of the page as wide: the editors start at one place.
      TVOZADEzarerElementBox* fields = page->editor->boxFields;
      for (int32_t i = 0; i < fields->childElements.Count(); i++) {
        auto* row = dynamic_cast<TVOZADEzarerElementBox*>(fields->childElements.At(i));
        TVOZADEzarerElement* other = row ? row->FindById("lblFieldTitle", false) : nullptr;
        if (other && other->visible) {
          EXPECT_EQ(other->width, title->width) << other->label.c_str();
        }
      }
      DropTop(d);
    });
  }
}

namespace {

// The main menu's tile of the entry (number, parameter) on the page shown, turning the pages
// until it shows; null when no page has it.
TVOZADEzarerElement* SettingsGroupsTile(TPageMenu* menu, int32_t number, const char* parameter = "") {
  for (int32_t turns = 0; turns < 8; turns++) {
    TVOZADEzarerElementBox* boxes[] = {menu->boxMenuItems, menu->boxSubMenuItems};
    for (TVOZADEzarerElementBox* container : boxes)
      for (int32_t i = 0; container && i < container->childElements.Count(); i++) {
        TVOZADEzarerElement* tile = container->childElements.At(i);
        auto* entry = reinterpret_cast<TItemComanda*>(tile->tagValue);
        if (tile->visible && entry && entry->comanda == number && entry->parametro == parameter) return tile;
      }
    if (menu->pageIndex + 1 >= menu->pageCount) return nullptr;
    TVOZADEzarerCommand next(nullptr, "showNextPage");
    menu->OnCommand(next);
  }
  return nullptr;
}

void SettingsGroupsTap(TPageMenu* menu, TVOZADEzarerElement* tile) {
  TVOZADEzarerCommand clicked(tile, "menuItemClicked");
  menu->OnCommand(clicked);
}

// The unit texts shown inside an element: its shown labels that are, or end with, a unit
// symbol ("km/h", "556 m").
std::string SettingsGroupsUnitsShown(TVOZADEzarerElement* element) {
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  element->CollectDescendants(all, false);
  std::string out;
  for (int32_t i = 0; i < all.Count(); i++) {
    const std::string text = all.At(i)->label.c_str();
    const std::string label = text.substr(text.rfind(' ') == std::string::npos ? 0 : text.rfind(' ') + 1);
    if (all.At(i)->IsShown() && (label == "m" || label == "km" || label == "ft" || label == "mi" ||
                                 label == "nmi" || label == "km/h" || label == "mph" || label == "kn"))
      out += (out.empty() ? "" : " ") + label;
  }
  return out;
}

// Every shown text inside an element, for the messages of a failure.
std::string SettingsGroupsTexts(TVOZADEzarerElement* element) {
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  element->CollectDescendants(all, false);
  std::string out;
  for (int32_t i = 0; i < all.Count(); i++)
    if (all.At(i)->IsShown() && !all.At(i)->label.IsEmpty()) out += std::string("[") + all.At(i)->label.c_str() + "]";
  return out;
}

}  // namespace

// F2 > Options > Settings holds "Units" (in the language in force); it opens the units group,
// and the choice of miles shows at once on the map's banner and data column, and in the lists.
TEST(AppSettingsGroups, TheSettingsMenuReachesTheUnitsAndMilesShowAtOnce) {
  const struct {
    int32_t language;
    const char* entry;
  } languages[] = {{1, "Unidades"}, {2, "\xD7\x99\xD7\x97\xD7\x99\xD7\x93\xD7\x95\xD7\xAA"}, {0, "Units"}};
  AppDriver driver;
  driver.Run("", [&](AppDriver& d) {
    // The map page is made anew when the language changes: taken each time.
    const auto mapOf = [](AppDriver& dd) { return dd.App()->MainPage()->mapPage; };
    mapOf(d)->Refresh();
    d.After(300, [&languages, mapOf](AppDriver& d2) {
      const std::string metric = SettingsGroupsUnitsShown(mapOf(d2)->boxNavigationNextDistanceGadget);
      EXPECT_TRUE(metric == "m" || metric == "km") << SettingsGroupsTexts(mapOf(d2)->boxNavigationNextDistanceGadget);
      for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ASSERT_TRUE(d2.App()->Engine().CambiaIdioma(l.language));
        d2.App()->ExecuteCommandNumber(12);
        auto* menu = dynamic_cast<TPageMenu*>(d2.UI()->GetTopPage());
        ASSERT_NE(menu, nullptr) << TopPage(d2);
        TVOZADEzarerElement* options = SettingsGroupsTile(menu, 3015);
        ASSERT_NE(options, nullptr);
        SettingsGroupsTap(menu, options);
        TVOZADEzarerElement* settings = SettingsGroupsTile(menu, 3224);
        ASSERT_NE(settings, nullptr);
        SettingsGroupsTap(menu, settings);
        TVOZADEzarerElement* units = SettingsGroupsTile(menu, 501, "units");
        ASSERT_NE(units, nullptr) << "no Units entry in Settings";
        VectorP<TVOZADEzarerElement> parts(4, 4, false);
        units->CollectDescendants(parts, false);
        bool named = false;
        for (int32_t i = 0; i < parts.Count(); i++) named = named || parts.At(i)->label == l.entry;
        EXPECT_TRUE(named) << "the tile reads " << l.entry;
        SettingsGroupsTap(menu, units);
        TPageProperties3* page = OpenTop<TPageProperties3>(d2);
        ASSERT_NE(page, nullptr) << TopPage(d2);
        EXPECT_STREQ(page->element->GetNombre().c_str(), d2.App()->Engine().Get_Idioma_Menu(1624).c_str());
        if (l.language != 0) {
          DropAll(d2);
          continue;
        }
        auto* system = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:978"));
        ASSERT_NE(system, nullptr);
        Raise(system, "fillElementFieldOptionsCombo");
        ASSERT_GE(system->listBox->items.Count(), 3);
        system->listBox->selectedIndex = 1;  // Imperial
        Raise(system, "comboBoxValueChanged");
        auto* shown = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:978"));
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown->value.c_str(), "Imperial");
      }
      d2.Offscreen()->InjectKeyPress(27);  // back to the menu, which keeps the choice
      d2.After(300, [mapOf](AppDriver& d3) {
        EXPECT_EQ(d3.App()->Engine().Config().sistemaUnidades.GetValor(), 1);
        DropAll(d3);
        mapOf(d3)->Refresh();
        d3.After(300, [mapOf](AppDriver& d4) {
          TPageMap* map = mapOf(d4);
          const std::string banner = SettingsGroupsUnitsShown(map->boxNavigationNextDistanceGadget);
          EXPECT_TRUE(banner == "ft" || banner == "mi") << SettingsGroupsTexts(map->boxNavigationNextDistanceGadget);
          EXPECT_NE(SettingsGroupsUnitsShown(map).find("mph"), std::string::npos) << SettingsGroupsUnitsShown(map);
          EXPECT_EQ(SettingsGroupsUnitsShown(map).find("km"), std::string::npos) << SettingsGroupsUnitsShown(map);
        });
      });
    });
  });
}

// A notch of the wheel over a settings list moves it by rows, as a notch over any other list
// does (two rows, three in the touch styles), not by a fraction of one.
TEST(AppSettings, TheWheelScrollsASettingsListByRows) {
  AppDriver driver;
  driver.SetWindowSize(320, 240);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(501, nullptr, -1, "general");
    TPageProperties3* page = OpenTop<TPageProperties3>(d);
    ASSERT_NE(page, nullptr);
    d.After(300, [page](AppDriver& d2) {
      TVOZADEzarerElementBox* fields = page->editor->boxFields;
      ASSERT_NE(fields->scrollBar, nullptr);
      ASSERT_TRUE(fields->scrollBar->visible) << "more settings than the window shows";
      int32_t rows = 0;
      for (int32_t i = 0; i < fields->childElements.Count(); i++) rows += fields->childElements.Get(i)->visible ? 1 : 0;
      ASSERT_GT(rows, 0);
      const int32_t row = fields->scrollBar->contentHeight / rows;  // the rows' mean height
      TRectIG r;
      fields->GetScreenRect(r);
      d2.Offscreen()->InjectWheel((r.left + r.right) / 2, (r.top + r.bottom) / 2, -1);  // towards the user
      d2.After(100, [fields, row](AppDriver&) {
        EXPECT_GE(fields->scrollBar->scrollOffset, 1.5f * static_cast<float>(row)) << "row " << row;
      });
    });
  });
}
