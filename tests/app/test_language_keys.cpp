// The language page (its rows, flags, hidden empty names, the check mark, the wizard's look
// without Cancel, "ok" changing the language in force), the keys selector and the shipped key
// map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyCodes.h"
#include "KeyWalkKit.h"
#include "common/TempFolder.h"
#include "elements/ElementListBox.h"
#include "engine/Languages.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementKeyboardBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "engine/Commands.h"
#include "engine/Elements.h"
#include "engine/viewer/Visor.h"
#include "input/KeysManager.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/device/PageKeysSelector.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"
#include "pages/search/PageMenuAddress.h"
#include "pages/viewers/PageTextViewer.h"
#include "text/FontRendererTTF.h"

namespace {

// A language table in folder: one file per name, in order.
void WriteLanguages(TempFolder& folder, const std::vector<std::string>& names) {
  std::string list = "{\"languages\": [";
  for (size_t i = 0; i < names.size(); i++) {
    const std::string file = "lang" + std::to_string(i) + ".json";
    list += (i ? ", \"" : "\"") + file + "\"";
    std::ofstream(folder.path() + "/" + file) << "{\"name\": \"" << names[i] << "\", \"short\": \"x" << i
                                               << "\", \"texts\": {}}";
  }
  std::ofstream(folder.path() + "/languages.json") << list << "]}";
}

// Loads a language table for the test and puts the engine's own back afterwards.
class LanguageTable {
 public:
  LanguageTable(TVelmoraEngineInterface& engine, TempFolder& folder, bool valid = true) : engine_(engine) {
    DString error;
    EXPECT_EQ(TIdiomas::Global().Carga(TStringNomFitx(folder.path().c_str()), error), valid) << error.c_str();
  }
  ~LanguageTable() {
    DString error;
    EXPECT_TRUE(TIdiomas::Global().Carga(engine_.CarpetaDatos(), error)) << error.c_str();
    engine_.CambiaIdioma(0);
  }
 private:
  TVelmoraEngineInterface& engine_;
};

TPageChooseLanguage* ShowLanguages(AppDriver& d, const char* returnCommand = "") {
  auto* page = new TPageChooseLanguage(d.App());
  page->resultEvent.name = returnCommand;
  d.UI()->ShowPage(page);
  return page;
}

}  // namespace

TEST(AppChooseLanguage, RowsFlagsCheckAndChoice) {
  AppDriver driver;
  TempFolder folder("languages");
  const std::string longName(2000, 'L');
  WriteLanguages(folder, {"Alpha", "", "Gamma", longName});
  driver.Run("", [&](AppDriver& d) {
    LanguageTable table(d.App()->Engine(), folder);
    d.App()->Engine().CambiaIdioma(2);
    TPageChooseLanguage* page = ShowLanguages(d);
    ASSERT_EQ(page->lstItems->items.Count(), 4);
    for (int32_t i = 0; i < 4; i++) {
      auto* row = page->lstItems->items.At(i);
      SCOPED_TRACE(i);
      EXPECT_EQ(row->image, page->resourceManager.GetImageListFrame("languageFlags", i, 32, 32, false));
      EXPECT_EQ(row->visible, i != 1);  // the empty name is hidden
      EXPECT_EQ(row->checked, i == 2);  // the language in force
    }
    EXPECT_NE(page->lstItems->items.At(0)->image, nullptr);
    EXPECT_EQ(std::string(page->lstItems->items.At(3)->text.c_str()), longName);
    EXPECT_EQ(page->lstItems->selectedIndex, 2);
    EXPECT_EQ(page->selected, 2);
    EXPECT_TRUE(page->btnCancel->visible);  // opened by the dispatcher: Cancel offered
    // Another row: only it is checked; "ok" makes it the language in force.
    page->lstItems->selectedIndex = 3;
    d.Command("listBoxElementSelectedIndexChanged");
    EXPECT_TRUE(page->lstItems->items.At(3)->checked);
    EXPECT_FALSE(page->lstItems->items.At(2)->checked);
    d.Command("ok");
    EXPECT_TRUE(d.JournalHas("call CambiaIdioma(3) -> true"));
    EXPECT_EQ(d.App()->Engine().Config().idioma.GetValor(), 3);
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    // "cancel" changes nothing.
    page = ShowLanguages(d);
    d.Command("cancel");
    EXPECT_EQ(d.App()->Engine().Config().idioma.GetValor(), 3);
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    // Opened by the wizard: no Cancel.
    EXPECT_FALSE(ShowLanguages(d, "stepShowPageIdiomaEnd:first")->btnCancel->visible);
    DropTop(d);
  });
  EXPECT_TRUE(driver.mainPageReached);
}

TEST(AppChooseLanguage, NoLanguagesNoSelection) {
  AppDriver driver;
  TempFolder folder("languages");
  WriteLanguages(folder, {});
  driver.Run("", [&](AppDriver& d) {
    // A table that lists no language is refused and leaves the engine with none.
    LanguageTable table(d.App()->Engine(), folder, false);
    ASSERT_EQ(d.App()->Engine().GetIdioma_Count(), 0);
    EXPECT_STREQ(d.App()->Engine().GetIdioma_Name(0).c_str(), "");
    TPageChooseLanguage* page = ShowLanguages(d);
    EXPECT_EQ(page->lstItems->items.Count(), 0);
    EXPECT_EQ(page->selected, -1);
    EXPECT_FALSE(page->btnOk->enabled);
    // "ok" without a selection does nothing; the page stays.
    d.Command("ok");
    EXPECT_FALSE(page->closed);
    EXPECT_FALSE(d.JournalHas("call CambiaIdioma"));
    d.Command("cancel");
    EXPECT_TRUE(page->closed);
  });
  EXPECT_TRUE(driver.mainPageReached);
}

// ---- Keys selector ----

namespace {

// Editable rows: a short press with an engine command, a held key with a repeating command and
// no title, the same key's long press without a command, an unknown key code with a command
// that is no engine command; and one definition the user may not change.
const char* const kKeyMap =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keysDefinitions>\n"
    "<keyDefinition key=\"33\" when=\"pressed\" onlyInPages=\"*\" command=\"scrollUp\" editable=\"false\" "
    "title=\"\" />\n"
    "<keyDefinition key=\"113\" when=\"shortpressed\" onlyInPages=\"*\" command=\"ZarnEngCommand:12\" "
    "editable=\"true\" title=\"Menu key short\" />\n"
    "<keyDefinition key=\"118\" when=\"pressed\" onlyInPages=\"*\" command=\"ZarnEngCommand:101\" editable=\"true\" "
    "title=\"\" />\n"
    "<keyDefinition key=\"118\" when=\"longpressed\" onlyInPages=\"*\" command=\"\" editable=\"true\" "
    "title=\"Zoom key long\" />\n"
    "<keyDefinition key=\"98765\" when=\"unpress\" onlyInPages=\"*\" command=\"showMyOwnPage\" editable=\"true\" "
    "title=\"Custom\" />\n"
    "</keysDefinitions>\n";

TPageKeysSelector* ShowKeys(AppDriver& d) {
  auto* page = new TPageKeysSelector(d.App());
  d.UI()->ShowPage(page);
  return page;
}

// The row of the combo box that offers command, -1 when none.
int32_t LanguageKeysRowOf(TVOZADEzarerElementComboBox* combo, TComandasVelmora command) {
  for (int32_t i = 0; i < combo->listBox->items.Count(); i++)
    if (combo->listBox->items.At(i)->userValue == command) return i;
  return -1;
}

void LanguageKeysChoose(TPageKeysSelector* page, TVOZADEzarerElementComboBox* combo, TComandasVelmora command) {
  combo->SetSelectedIndex(LanguageKeysRowOf(combo, command));
  TVOZADEzarerCommand changed(combo, "comboBoxValueChanged");
  page->OnCommand(changed);
}

std::string LanguageKeysTitle(TVOZADEzarerElementComboBox* combo) {
  auto* row = dynamic_cast<TVOZADEzarerElementBox*>(combo->parent);
  TVOZADEzarerElement* title = row ? row->FindById("lblElementTitle", false) : nullptr;
  return title ? title->label.c_str() : "?";
}

bool TitleEnabled(TVOZADEzarerElementComboBox* combo) {
  auto* row = dynamic_cast<TVOZADEzarerElementBox*>(combo->parent);
  TVOZADEzarerElement* title = row ? row->FindById("lblElementTitle", false) : nullptr;
  return title && title->enabled;
}

std::string NameOf(TComandasVelmora command) {
  DString name;
  NomComanda(command, name);
  return name.c_str();
}

}  // namespace

TEST(AppKeysSelector, RowsOffersRepeatRuleAndSave) {
  AppDriver driver;
  std::ofstream(driver.AppData() + "/OlKeys.cxml") << kKeyMap;
  driver.Run("", [](AppDriver& d) {
    TPageKeysSelector* page = ShowKeys(d);
    std::vector<TVOZADEzarerElementComboBox*> combos = page->Combos();
    ASSERT_EQ(combos.size(), 4u);  // the editable definitions only
    const std::string noCommand = std::string("\\zarnrichtext;\\i;") + d.UI()->Translate("{H367}").c_str();
    // Titles: translated, the press word replaced, and the key named; a definition without one
    // named by its key alone, a key code without a name by its number.
    EXPECT_EQ(LanguageKeysTitle(combos[0]), std::string("Menu key ") + d.UI()->Translate("{H443}").c_str() + " (F2):");
    EXPECT_EQ(LanguageKeysTitle(combos[1]), "F7:");
    EXPECT_EQ(LanguageKeysTitle(combos[2]), std::string("Zoom key ") + d.UI()->Translate("{H444}").c_str() + " (F7):");
    EXPECT_EQ(LanguageKeysTitle(combos[3]), "Custom (Key 98765):");
    // Current assignments; a command that is no engine command is shown as it is, unselected.
    EXPECT_EQ(std::string(combos[0]->value.c_str()), NameOf(12));
    EXPECT_EQ(combos[0]->GetSelectedIndex(), LanguageKeysRowOf(combos[0], 12));
    EXPECT_EQ(combos[1]->GetSelectedIndex(), LanguageKeysRowOf(combos[1], 101));
    EXPECT_EQ(std::string(combos[2]->value.c_str()), noCommand);
    EXPECT_EQ(combos[2]->GetSelectedIndex(), LanguageKeysRowOf(combos[2], -1));
    EXPECT_STREQ(combos[3]->value.c_str(), "showMyOwnPage");
    EXPECT_EQ(combos[3]->GetSelectedIndex(), -1);
    EXPECT_EQ(combos[3]->tagValue, 98765);
    // Offers: a held key only repeating commands, the others only the rest; no command always.
    for (size_t c = 0; c < 2; c++) {
      for (int32_t i = 0; i < combos[c]->listBox->items.Count(); i++) {
        const auto* item = combos[c]->listBox->items.At(i);
        const TComandasVelmora command = static_cast<TComandasVelmora>(item->userValue);
        SCOPED_TRACE(std::to_string(c) + " " + std::to_string(command));
        const bool expected = command == -1 || (c == 1) == ComandaRepetitiva(command);
        EXPECT_EQ(item->visible, expected);
        EXPECT_EQ(item->enabled, expected);
      }
    }
    ASSERT_GE(LanguageKeysRowOf(combos[0], 290), 0);
    // Repeat rule: key 118 repeats on one definition, so its other one is locked.
    EXPECT_TRUE(combos[1]->enabled);
    EXPECT_FALSE(combos[2]->enabled);
    EXPECT_FALSE(TitleEnabled(combos[2]));
    EXPECT_TRUE(combos[3]->enabled);
    EXPECT_FALSE(page->btnOk->enabled);
    LanguageKeysChoose(page, combos[1], -1);
    EXPECT_TRUE(combos[2]->enabled);
    EXPECT_TRUE(TitleEnabled(combos[2]));
    LanguageKeysChoose(page, combos[1], 102);
    EXPECT_FALSE(combos[2]->enabled);
    // A change to 290 and "ok": written where the start-up reads it, the odd command kept.
    LanguageKeysChoose(page, combos[0], 290);
    EXPECT_TRUE(page->btnOk->enabled);
    d.Command("ok");
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    TVOZADEzarerKeysManager fresh(nullptr);
    ASSERT_TRUE(fresh.Load(DString((d.AppData() + "/OlKeys.cxml").c_str())));
    std::vector<std::string> got;
    for (int32_t i = 0; i < fresh.keyDefinitions.Count(); i++)
      got.push_back(std::to_string(fresh.keyDefinitions.At(i)->key) + " " +
                    fresh.keyDefinitions.At(i)->command.c_str());
    const std::vector<std::string> expected = {"33 scrollUp", "113 ZarnEngCommand:290", "118 ZarnEngCommand:102",
                                               "118 ", "98765 showMyOwnPage"};
    EXPECT_EQ(got, expected);
  });
  EXPECT_TRUE(driver.mainPageReached);
}

TEST(AppKeysSelector, CancelQuestionFailedSaveAndMismatch) {
  AppDriver driver;
  std::ofstream(driver.AppData() + "/OlKeys.cxml") << kKeyMap;
  TempFolder folder("keys");
  driver.Run("", [&folder](AppDriver& d) {
    // Without a change "cancel" closes at once.
    TPageKeysSelector* page = ShowKeys(d);
    d.Command("cancel");
    EXPECT_TRUE(page->closed);
    EXPECT_FALSE(page->result);
    d.After(100, [&folder](AppDriver& dd) {
      // After a change it asks first.
      TPageKeysSelector* keys = ShowKeys(dd);
      std::vector<TVOZADEzarerElementComboBox*> combos = keys->Combos();
      ASSERT_EQ(combos.size(), 4u);
      LanguageKeysChoose(keys, combos[0], 290);
      dd.Command("cancel");
      EXPECT_FALSE(keys->closed);
      auto* box = dynamic_cast<TPageMessageBox*>(dd.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_NE(std::string(box->text.c_str()).find(dd.UI()->Translate("{E318}").c_str()), std::string::npos);
      DropTop(dd);
      // The application-data path is a plain file: the key map cannot be written. An error
      // box, the page stays with the choice, the key map in memory is unchanged.
      const std::string blocked = folder.path() + "/config";
      ASSERT_TRUE(std::filesystem::create_directories(blocked));
      std::ofstream(blocked + "/ondrel") << "not a folder";
      const std::string saved = getenv("XDG_CONFIG_HOME");
      setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
      const size_t boxes = dd.Offscreen()->MessageBoxes().size();
      dd.Command("ok");
      setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
      EXPECT_FALSE(keys->closed);
      ASSERT_EQ(dd.Offscreen()->MessageBoxes().size(), boxes + 1);
      EXPECT_EQ(dd.Offscreen()->MessageBoxes().back().second, std::string(dd.UI()->Translate("{E5460}").c_str()));
      EXPECT_EQ(combos[0]->GetSelectedIndex(), LanguageKeysRowOf(combos[0], 290));
      EXPECT_TRUE(keys->changed);
      TVOZADEzarerKeysManager& manager = dd.UI()->keysManager;
      EXPECT_STREQ(manager.keyDefinitions.At(1)->command.c_str(), "ZarnEngCommand:12");
      // The key map lost an editable definition meanwhile: nothing is changed or saved.
      manager.keyDefinitions.At(4)->editable = false;
      dd.Command("ok");
      EXPECT_TRUE(keys->closed);
      EXPECT_FALSE(keys->result);
      EXPECT_TRUE(dd.LogHas("Keys selector: 4 rows for 3 editable key definitions"));
      EXPECT_STREQ(manager.keyDefinitions.At(1)->command.c_str(), "ZarnEngCommand:12");
      TVOZADEzarerKeysManager fresh(nullptr);
      ASSERT_TRUE(fresh.Load(DString((dd.AppData() + "/OlKeys.cxml").c_str())));
      EXPECT_STREQ(fresh.keyDefinitions.At(1)->command.c_str(), "ZarnEngCommand:12");
    });
  });
  EXPECT_TRUE(driver.mainPageReached);
}

// The shipped key map's rows read in the language in force: what the key does, how it is
// pressed and the key's own name.
TEST(AppKeysSelector, TheShippedKeysReadInTheLanguageInForce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(1));
    TPageKeysSelector* page = ShowKeys(d);
    std::vector<std::string> titles;
    for (TVOZADEzarerElementComboBox* combo : page->Combos()) titles.push_back(LanguageKeysTitle(combo));
    const std::string in = "Tecla de acercar pulsado", out = "Tecla de alejar pulsado";
    EXPECT_EQ(titles, (std::vector<std::string>{"Tecla del men\xC3\xBA principal (F2):", in + " (F7):", out + " (F8):",
                                                in + " (+):", out + " (-):", in + " (+ del teclado num\xC3\xA9rico):",
                                                out + " (- del teclado num\xC3\xA9rico):", in + " (Re P\xC3\xA1g):",
                                                out + " (Av P\xC3\xA1g):",
                                                "Tecla de bloqueo pulsaci\xC3\xB3n larga (F12):"}));
  });
}

namespace {

// A key map written by an earlier version: F2 fires while held, with the main menu, which does
// not repeat.
const char* const kEarlierKeyMap =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keysDefinitions>\n"
    "<keyDefinition key=\"113\" when=\"pressed\" onlyInPages=\"*\" command=\"ZarnEngCommand:12\" "
    "editable=\"true\" title=\"{H1713}\" />\n"
    "<keyDefinition key=\"118\" when=\"pressed\" onlyInPages=\"*\" command=\"ZarnEngCommand:101\" "
    "editable=\"true\" title=\"{H1714} pressed\" />\n"
    "</keysDefinitions>\n";

constexpr uint32_t kVkF2 = 0x71;

// Whether the row of command is offered in the combo's list.
bool Offered(TVOZADEzarerElementComboBox* combo, TComandasVelmora command) {
  const int32_t row = LanguageKeysRowOf(combo, command);
  return row >= 0 && combo->listBox->items.At(row)->visible && combo->listBox->items.At(row)->enabled;
}

// Chooses command as a user does: a tap on the box opens its list, a tap on the row chooses.
void LanguageKeysTapRow(AppDriver& d, TVOZADEzarerElementComboBox* combo, TComandasVelmora command, AppDriver::Step then) {
  TRectIG rect;
  combo->GetScreenRect(rect);
  d.Offscreen()->InjectClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  d.After(300, [combo, command, then](AppDriver& d2) {
    ASSERT_GT(combo->page->popups.Count(), 0) << "the list is open";
    ASSERT_TRUE(Offered(combo, command)) << command;
    const int32_t* cell = combo->listBox->items.At(LanguageKeysRowOf(combo, command))->cellRect;
    ASSERT_GT(cell[3], cell[1]) << "the row is on the screen";
    d2.Offscreen()->InjectClick((cell[0] + cell[2]) / 2, (cell[1] + cell[3]) / 2);
    d2.After(300, then);
  });
}

}  // namespace

// A key map of an earlier version gave F2 "pressed" with the main menu: the page still offers
// the key its own command, shows each choice in the box at once, and gives the menu back.
TEST(AppKeysSelector, AChoiceShowsAtOnceAndTheKeysOwnCommandCanBeGivenBack) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  std::ofstream(driver.AppData() + "/OlKeys.cxml") << kEarlierKeyMap;
  bool menuOpened = false;
  driver.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(546);
    d.After(300, [&](AppDriver& d2) {
      TPageKeysSelector* page = Top<TPageKeysSelector>(d2);
      ASSERT_NE(page, nullptr) << d2.PageStack();
      std::vector<TVOZADEzarerElementComboBox*> combos = page->Combos();
      ASSERT_EQ(combos.size(), 2u);
      TVOZADEzarerElementComboBox* f2 = combos[0];
      EXPECT_EQ(std::string(f2->value.c_str()), NameOf(12));
      EXPECT_EQ(f2->GetSelectedIndex(), LanguageKeysRowOf(f2, 12));
      EXPECT_TRUE(Offered(f2, 12)) << "the key's own command";
      EXPECT_TRUE(Offered(f2, 101));
      EXPECT_FALSE(Offered(combos[1], 12)) << "only the key's own command is let through";
      LanguageKeysTapRow(d2, f2, 101, [&, page, f2](AppDriver& d3) {
        EXPECT_EQ(std::string(f2->value.c_str()), NameOf(101)) << "the choice shows in the box";
        EXPECT_EQ(f2->GetSelectedIndex(), LanguageKeysRowOf(f2, 101));
        EXPECT_TRUE(page->btnOk->enabled);
        LanguageKeysTapRow(d3, f2, 12, [&, page, f2](AppDriver& d4) {
          EXPECT_EQ(std::string(f2->value.c_str()), NameOf(12));
          TRectIG ok;
          page->btnOk->GetScreenRect(ok);
          d4.Offscreen()->InjectClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
          d4.After(300, [&](AppDriver& d5) {
            // The page is gone by now (closed pages are deleted at the tick): the map file
            // written and the main page on top show that OK took the choices.
            EXPECT_EQ(Top<TPageKeysSelector>(d5), nullptr) << d5.PageStack();
            TVOZADEzarerKeysManager fresh(nullptr);
            ASSERT_TRUE(fresh.Load(DString((d5.AppData() + "/OlKeys.cxml").c_str())));
            ASSERT_GE(fresh.keyDefinitions.Count(), 1);
            EXPECT_STREQ(fresh.keyDefinitions.At(0)->command.c_str(), "ZarnEngCommand:12");
            EXPECT_EQ(d5.UI()->GetTopPage(), d5.App()->MainPage());
            d5.Offscreen()->InjectKeyPress(kVkF2);
            d5.After(300, [&](AppDriver& d6) {
              EXPECT_EQ(TopPage(d6), "TPageMenu(-1)");
              menuOpened = true;
            });
          });
        });
      });
    });
  });
  EXPECT_TRUE(menuOpened);
}

// The shipped key map: a key that fires while held runs a repeating command and every other
// key a single one, so each row of the page offers and selects the key's command; F2 opens the
// main menu as it goes down.
TEST(AppKeysSelector, TheShippedKeyMapGivesEachKeyACommandOfItsKind) {
  AppDriver driver;
  bool menuOpened = false;
  driver.Run("", [&](AppDriver& d) {
    const TVOZADEzarerKeysManager& keys = d.UI()->keysManager;
    for (int32_t i = 0; i < keys.keyDefinitions.Count(); i++) {
      const TVOZADEzarerKeysManager::TKeyDefinition& definition = *keys.keyDefinitions.At(i);
      if (definition.command.strncmp("ZarnEngCommand:", 15) != 0) continue;
      const TComandasVelmora command = std::atoi(definition.command.c_str() + 15);
      EXPECT_EQ(definition.when == TVOZADEzarerKeysManager::kPressed, ComandaRepetitiva(command))
          << "key " << definition.key << " command " << command;
    }
    TPageKeysSelector* page = ShowKeys(d);
    for (TVOZADEzarerElementComboBox* combo : page->Combos()) {
      SCOPED_TRACE(LanguageKeysTitle(combo));
      const int32_t row = combo->GetSelectedIndex();
      ASSERT_GE(row, 0);
      EXPECT_TRUE(Offered(combo, static_cast<TComandasVelmora>(combo->listBox->items.At(row)->userValue)));
    }
    DropTop(d);
    d.Offscreen()->InjectKeyDown(kVkF2);
    d.After(60, [&](AppDriver& d2) {
      EXPECT_EQ(TopPage(d2), "TPageMenu(-1)") << "open while the key is still down";
      d2.Offscreen()->InjectKeyUp(kVkF2);
      d2.After(200, [&](AppDriver& d3) {
        EXPECT_EQ(TopPage(d3), "TPageMenu(-1)");
        menuOpened = true;
      });
    });
  });
  EXPECT_TRUE(menuOpened);
}

// ---- Every page in every offered language ------------------------------------------------

namespace {

// The texts a page shows: labels, drop-down values and list rows of its shown elements (the
// rows rowShown takes, all without it).
void ShownTexts(TVOZADEzarerElement* root, std::vector<std::string>& out,
                const std::function<bool(TVOZADEzarerElementListBox::ListBoxItem*)>& rowShown = nullptr) {
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  root->CollectDescendants(all, false);
  all.Add(root, -1);
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* e = all.At(i);
    if (!e->IsShown()) continue;
    out.push_back(e->label.c_str());
    if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e)) out.push_back(combo->value.c_str());
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e))
      for (int32_t k = 0; k < list->items.Count(); k++)
        if (!rowShown || rowShown(list->items.At(k))) out.push_back(list->items.At(k)->text.c_str());
  }
}

// A shown text as it reads: rich-text codes and a trailing colon off, blanks trimmed.
std::string Plain(std::string text) {
  while (text.rfind("\\zarn", 0) == 0 || (!text.empty() && text[0] == '\\')) {
    const size_t semi = text.find(';');
    if (semi == std::string::npos) break;
    text.erase(0, semi + 1);
  }
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

bool HasRawKey(const std::string& text) {
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    size_t i = at + 1;
    if (i >= text.size() || text[i] < 'A' || text[i] > 'Z') continue;
    i++;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) i++;
    if (i > digits && i < text.size() && text[i] == '}') return true;
  }
  return false;
}

// A folder the program makes and names (the data tree's own folders, the online map
// providers and their groups), not one of a data file's.
bool ProgramFolder(const TElementoGPS* element) {
  const int32_t kind = element ? element->GetTipo() : -1;
  if (kind != TElementoGPS::kTipoCarpeta && kind != TElementoGPS::kTipoProveedorRemoto &&
      kind != TElementoGPS::kTipoGrupoRemoto)
    return false;
  for (const TElementoGPS* p = element; p; p = p->GetPadre())
    if (p->GetTipo() == TElementoGPS::kTipoArchivoDatos) return false;
  return true;
}

}  // namespace

// Each offered language: every page a command opens, the data tree's rows (its folders
// opened) and the licence page show no raw language key and no English text where the
// language has its own.
TEST(AppLanguages, EveryPageReadsInTheLanguageInForce) {
  // Commands that end the program (the sign-in page, closed, leaves it), leave the window or
  // change what the walk stands on.
  const std::set<int32_t> skipped = {10,  128, 183, 184, 199, 205, 503, 506, 545, 548, 549, 550, 551,
                                     564, 595, 612, 671, 672, 673, 674, 675, 680, 1517, 2439, 2611};
  struct Opening {
    int32_t command;
    std::string parameter;
  };
  std::vector<Opening> openings;
  for (int32_t language : {1, 2}) {
    SCOPED_TRACE(language);
    std::vector<std::string> faults;
    size_t looked = 0;  // the pages looked at
    std::function<void(AppDriver&, size_t)> step;  // opens one page, looks, closes, goes on
    std::set<std::string> english;  // the English texts this language does not write as English
    std::vector<std::pair<std::string, std::string>> templates;  // the same with a "%s": before, after
    // The texts a page shows (the list rows rowShown takes): no raw key, no English.
    const auto lookAt = [&](const std::string& where, TVOZADEzarerElement* page,
                            const std::function<bool(TVOZADEzarerElementListBox::ListBoxItem*)>& rowShown = nullptr) {
      std::vector<std::string> texts;
      ShownTexts(page, texts, rowShown);
      for (const std::string& t : texts) {
        const std::string plain = Plain(t);
        if (HasRawKey(t)) faults.push_back(where + ": raw key in \"" + t + "\"");
        else if (english.count(plain)) faults.push_back(where + ": English \"" + plain + "\"");
        else
          for (const auto& [before, after] : templates)
            if (plain.size() > before.size() + after.size() && plain.compare(0, before.size(), before) == 0 &&
                plain.compare(plain.size() - after.size(), after.size(), after) == 0)
              faults.push_back(where + ": English \"" + plain + "\"");
      }
    };
    // Every page above the main page asked to close, as its own Cancel would; a modal one
    // then ends its loop and its opener deletes it.
    const auto closeAll = [](AppDriver& d2) {
      for (int32_t p = d2.UI()->pages.Count() - 1; p > 0; p--) d2.UI()->pages.At(p)->ClosePage(false);
      d2.UI()->CloseMarkedPages(false);
    };
    // The data tree with every folder the program makes opened (the data's own elements stay
    // closed): each row reads in the language, and such a folder is named by one of its texts.
    const auto lookAtTree = [&](AppDriver& d2) {
      std::set<std::string> ownTexts;
      for (const auto& entry : TIdiomas::Global().Get(language)->textos) ownTexts.insert(entry.second);
      d2.App()->ExecuteCommandNumber(126);
      auto* tree = dynamic_cast<TPageArbolDeDatos*>(d2.UI()->GetTopPage());
      if (!tree) {
        faults.push_back("the data tree did not open");
        return;
      }
      looked++;
      int32_t folders = 0;
      for (int32_t i = 0; i < tree->lstItems->items.Count(); i++) {
        TElementoGPS* element = tree->Row(i)->Element();
        if (!ProgramFolder(element)) continue;
        folders++;
        if (!tree->Row(i)->expanded) tree->LoadChildren(element, true);
        const std::string name = tree->Row(i)->text.c_str();
        if (!ownTexts.count(name)) faults.push_back("data tree: folder \"" + name + "\" is no text of the language");
      }
      if (folders < 6) faults.push_back("data tree: only " + std::to_string(folders) + " folders");
      // The rows of the data's own elements (the demo's waypoints, categories, maps) read as
      // the data gives them.
      lookAt("data tree", tree, [](TVOZADEzarerElementListBox::ListBoxItem* row) {
        auto* item = dynamic_cast<TTreeItem*>(row);
        return !item || ProgramFolder(item->Element());
      });
      closeAll(d2);
    };
    // The licence page (the about page's credits) in the language in force: its own words
    // are the language's, the licences themselves as written (the same as in English).
    const auto lookAtLicences = [&](AppDriver& d2) {
      const auto open = [&](bool look) {
        d2.App()->ExecuteCommandNumber(1504);
        d2.Command("showCredits");
        auto* viewer = dynamic_cast<TPageTextViewer*>(d2.UI()->GetTopPage());
        std::string text = viewer ? viewer->text.c_str() : "";
        if (viewer && look) lookAt("licence page", viewer);
        closeAll(d2);
        return text;
      };
      looked++;
      const std::string own = open(true);
      d2.App()->ExecuteCommandNumber(1517, nullptr, -1, "0");
      const std::string inEnglish = open(false);
      const size_t ownStart = own.find("\n===="), englishStart = inEnglish.find("\n====");
      if (ownStart == std::string::npos || englishStart == std::string::npos) {
        faults.push_back("licence page: no licences");
        return;
      }
      if (own.compare(0, ownStart, inEnglish, 0, englishStart) == 0)
        faults.push_back("licence page: English \"" + own.substr(0, ownStart) + "\"");
      if (own.substr(ownStart) != inEnglish.substr(englishStart))
        faults.push_back("licence page: the licences are not those of the English page");
    };
    AppDriver driver;
    driver.Run("", [&](AppDriver& d) {
      // The language changed as the language page changes it: the engine's command.
      d.App()->ExecuteCommandNumber(1517, nullptr, -1, std::to_string(language).c_str());
      ASSERT_EQ(d.App()->Engine().Config().idioma.GetValor(), language);
      if (openings.empty()) {
        // Every command the catalogue knows (it is read at the program's start), and the
        // settings groups a parameter chooses.
        for (const TDefComanda& c : TCatalogoComandas::Global().Todos())
          if (!skipped.count(c.numero)) openings.push_back({c.numero, ""});
        for (const char* group : {"general", "units", "speed"}) openings.push_back({501, group});
        openings.push_back({561, "map"});
      }
      const TIdiomas& languages = TIdiomas::Global();
      // The demo town's own names stay as its data gives them, even where one is also a word
      // the program translates: its home place is called "Home", a category of its points of
      // interest "Fuel".
      const std::set<std::string> demoNames = {"Home", "Fuel"};
      // The words a language writes as English does (the program's name, words and short
      // names that are the language's own too); any other text it leaves as in English is
      // English left.
      const std::set<std::string> sameWords =
          language == 1 ? std::set<std::string>{"Ondrel", "Visible", "Cursor", "Cursor 2", "Zoom", "Sensor", "Control",
                                                "Imperial", "DGPS", "DIST", "DESC", "CUR2", "DETS", "CREA", "OPAC",
                                                "MINI"}
                        : std::set<std::string>{"DGPS"};
      for (const auto& [key, text] : languages.Get(0)->textos) {
        auto own = languages.Get(language)->textos.find(key);
        if (own == languages.Get(language)->textos.end() || text.size() <= 3 ||
            (own->second == text && sameWords.count(Plain(text))))
          continue;
        const size_t hole = text.find("%s");
        if (text.find('%') == std::string::npos && !demoNames.count(Plain(text)))
          english.insert(Plain(text));
        else if (hole != std::string::npos && hole >= 4 && text.find('%', hole + 2) == std::string::npos)
          templates.push_back({text.substr(0, hole), text.substr(hole + 2)});
      }
      step = [&](AppDriver& d2, size_t at) {
        if (at >= openings.size()) {
          lookAtTree(d2);
          lookAtLicences(d2);
          return;
        }
        const Opening& o = openings[at];
        // The look is scheduled first: a command that shows a modal page returns only once
        // the look has closed it.
        d2.After(300, [&, at](AppDriver& d3) {
          const std::string where = "command " + std::to_string(openings[at].command) + " " + openings[at].parameter;
          looked++;
          for (int32_t p = 0; p < d3.UI()->pages.Count(); p++) lookAt(where, d3.UI()->pages.At(p));
          closeAll(d3);
          d3.After(50, [&step, at](AppDriver& d4) { step(d4, at + 1); });
        });
        d2.App()->ExecuteCommandNumber(o.command, nullptr, -1, o.parameter.c_str());
      };
      // The fields the map shows take the language at the drive's next step.
      d.After(500, [&step](AppDriver& d2) { step(d2, 0); });
    });
    EXPECT_EQ(looked, openings.size() + 2) << "every command, the data tree and the licence page were looked at";
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
  }
}

// In a right-to-left language the map page and the menu read from the right: the data column
// at the right of the map, the zoom buttons at its left, the first tile of the menu at the top
// right. Back in English the same pages read from the left again.
TEST(AppLanguages, ARightToLeftLanguageMirrorsTheMapPageAndTheMenu) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    const auto rect = [](TVOZADEzarerElementPage* page, const char* id) {
      TRectIG r;
      TVOZADEzarerElement* e = page->FindById(id, true);
      EXPECT_NE(e, nullptr) << id;
      if (e) e->GetScreenRect(r);
      return r;
    };
    for (const int32_t language : {2, 0}) {
      SCOPED_TRACE(language);
      const bool mirrored = language == 2;
      d.App()->ExecuteCommandNumber(1517, nullptr, -1, std::to_string(language).c_str());
      TPageMap* map = d.App()->MainPage()->mapPage;
      ASSERT_NE(map, nullptr);
      map->Layout();
      const TRectIG column = rect(map, "boxDatabar"), view = rect(map, "boxGadgetVisor2D"),
                    zoom = rect(map, "btnZoomIn");
      EXPECT_EQ(column.left >= view.right, mirrored) << "the data column at the map's right";
      EXPECT_EQ(zoom.right <= view.left, mirrored) << "the zoom buttons at the map's left";
      auto* menu = new TPageMenu(d.App(), -1);
      d.UI()->ShowPage(menu);
      menu->Layout();
      ASSERT_GE(menu->boxMenuItems->childElements.Count(), 2);
      TRectIG first, second;
      menu->boxMenuItems->childElements.At(0)->GetScreenRect(first);
      menu->boxMenuItems->childElements.At(1)->GetScreenRect(second);
      EXPECT_EQ(first.left > second.left, mirrored) << "the first tile at the right";
      EXPECT_EQ(rect(menu, "btnOffRoad").left > rect(menu, "btnOnRoad").left, !mirrored);
      DropTop(d);
    }
  });
}

// The address page in a right-to-left language: the page mirrors (the keyboard's column at
// the left, OK at the right) but its keyboard reads as in every language: Q left of W, the
// left key left of the right key and showing "<" as drawn.
TEST(AppLanguages, ARightToLeftLanguageKeepsTheAddressKeyboardAsItIs) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(1517, nullptr, -1, "2");
    ASSERT_TRUE(d.UI()->configuration.rightToLeft);
    auto* page = new TPageMenuAddress(d.App(), "", 0);
    d.UI()->ShowPage(page);
    page->Layout();
    const auto rect = [&](TVOZADEzarerElement* e) {
      TRectIG r;
      if (e) e->GetScreenRect(r);
      return r;
    };
    auto* kbd = dynamic_cast<TVOZADEzarerElementKeyboardBox*>(page->FindById("kbdKeyboardBox", true));
    ASSERT_NE(kbd, nullptr);
    EXPECT_LT(rect(kbd).right, rect(page->FindById("ltbResult", true)).left) << "the keyboard's column at the left";
    EXPECT_GT(rect(page->FindById("btnOk", true)).left, rect(page->FindById("btnCancel", true)).left);
    // The keys by the code they type (capitals at the start).
    const auto key = [&](intptr_t code) -> TVOZADEzarerElement* {
      for (int32_t r = 0; r < kbd->keysBox->childElements.Count(); r++) {
        auto* row = dynamic_cast<TVOZADEzarerElementBox*>(kbd->keysBox->childElements.Get(r));
        for (int32_t i = 0; row && i < row->childElements.Count(); i++)
          if (row->childElements.Get(i)->tagValue == code) return row->childElements.Get(i);
      }
      return nullptr;
    };
    for (const char* row : {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"})
      for (const char* c = row; c[1]; c++) {
        ASSERT_NE(key(c[0]), nullptr) << c[0];
        ASSERT_NE(key(c[1]), nullptr) << c[1];
        EXPECT_LE(rect(key(c[0])).right, rect(key(c[1])).left) << c[0] << " left of " << c[1];
      }
    EXPECT_LE(rect(kbd->leftKey).right, rect(kbd->rightKey).left);
    // The arrow keys' labels as the text layout puts them on the screen.
    TVOZADEzarerFontManager& fonts = d.UI()->fontManager;
    for (TVOZADEzarerElementButton* arrow : {kbd->leftKey, kbd->rightKey}) {
      const int32_t index = fonts.FindRenderer(arrow->font.face.c_str());
      ASSERT_GE(index, 0) << arrow->font.face.c_str();
      auto* ttf = dynamic_cast<TVOZADEzarerFontRendererTTF*>(fonts.renderers.Get(index));
      ASSERT_NE(ttf, nullptr);
      TVOZADEzarerFontRendererTTF::TWorkText work = ttf->ToWorkText(arrow->label);
      ttf->Layout(arrow->font, work, 0, -1, -1, nullptr);
      EXPECT_EQ(std::string(work.text.begin(), work.text.end()), arrow->label.c_str());
    }
    DropTop(d);
    d.App()->ExecuteCommandNumber(1517, nullptr, -1, "0");
  });
}

// The shipped key map on the keys page, by keys alone: every row names its key, and a key
// given another command with Tab, Return and Down is saved by Return on OK.
TEST(AppKeysSelector, EveryRowNamesItsKeyAndTheKeysAloneChangeOneAndSaveIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageKeysSelector* page = ShowKeys(d);
    std::vector<std::string> titles;
    for (TVOZADEzarerElementComboBox* combo : page->Combos()) titles.push_back(LanguageKeysTitle(combo));
    const std::string held = std::string(" ") + d.UI()->Translate("{H613}").c_str();
    const std::string longPress = std::string(" ") + d.UI()->Translate("{H444}").c_str();
    EXPECT_EQ(titles, (std::vector<std::string>{"Main menu key (F2):", "Zoom in key" + held + " (F7):",
                                                "Zoom out key" + held + " (F8):", "Zoom in key" + held + " (+):",
                                                "Zoom out key" + held + " (-):", "Zoom in key" + held + " (Keypad +):",
                                                "Zoom out key" + held + " (Keypad -):",
                                                "Zoom in key" + held + " (Page Up):",
                                                "Zoom out key" + held + " (Page Down):", "Lock key" + longPress + " (F12):"}));
    TVOZADEzarerElementComboBox* first = page->Combos()[0];
    keywalk::PressUntilFocused(d, VK_TAB, first, [page, first](AppDriver& d2) {
      d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");  // the list of commands opens
      d2.After(200, [](AppDriver& d3) { d3.Offscreen()->InjectKeyPress(VK_DOWN); });
      d2.After(400, [](AppDriver& d3) { d3.Offscreen()->InjectKeyPress(VK_RETURN, "\r"); });
      d2.After(700, [page, first](AppDriver& d3) {
        EXPECT_NE(first->GetSelectedIndex(), LanguageKeysRowOf(first, 12)) << "another command";
        ASSERT_TRUE(page->btnOk->enabled);
        const int32_t chosen = static_cast<int32_t>(first->listBox->items.At(first->GetSelectedIndex())->userValue);
        keywalk::PressUntilFocused(d3, VK_TAB, page->btnOk, [chosen](AppDriver& d4) {
          d4.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
          d4.After(300, [chosen](AppDriver& d5) {
            EXPECT_EQ(d5.PageStack(), "TPageMain pagemain 0\n") << "OK closed the page";
            TVOZADEzarerKeysManager fresh(nullptr);
            ASSERT_TRUE(fresh.Load(DString((d5.AppData() + "/OlKeys.cxml").c_str())));
            ASSERT_GT(fresh.keyDefinitions.Count(), 0);
            bool found = false;
            for (int32_t i = 0; i < fresh.keyDefinitions.Count(); i++)
              if (fresh.keyDefinitions.At(i)->key == 113)
                found = fresh.keyDefinitions.At(i)->command == (DString("ZarnEngCommand:") << chosen);
            EXPECT_TRUE(found) << "F2 runs the command chosen";
          });
        });
      });
    });
  });
}

namespace {
// Whether the combo box's list of choices is open over the page.
bool KeysPageChoiceOpen(TVOZADEzarerElementPage* page, TVOZADEzarerElementComboBox* combo) {
  return page->GetOutermostPage()->popups.Find(combo->listBox) >= 0;
}
}  // namespace

// The keys page by keys alone, in English and in right-to-left Hebrew at 800x480: the page
// opens with the focus on the first entry, Return on the focused entry opens its choice of
// commands and Escape closes it, Down goes on to the next entry, and Space opens that one's.
TEST(AppKeysSelector, ReturnOrSpaceOnAFocusedEntryOpensItsChoiceOfCommands) {
  for (const bool hebrew : {false, true}) {
    SCOPED_TRACE(hebrew ? "Hebrew" : "English");
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    if (hebrew) std::ofstream(driver.AppData() + "/brevane.cfg", std::ios::app) << "language=2\n";
    bool reached = false;
    driver.Run("", [&reached, hebrew](AppDriver& d) {
      EXPECT_EQ(d.UI()->configuration.rightToLeft, hebrew);
      d.App()->ExecuteCommandNumber(546);
      d.After(300, [&reached](AppDriver& d1) {
        auto* page = OpenTop<TPageKeysSelector>(d1);
        ASSERT_NE(page, nullptr) << d1.PageStack();
        const std::vector<TVOZADEzarerElementComboBox*> combos = page->Combos();
        ASSERT_GE(combos.size(), 2u);
        EXPECT_EQ(keywalk::Focused(d1), combos[0]);
        keywalk::Press(d1, {{VK_RETURN}}, [&reached, page, combos](AppDriver& d2) {
          EXPECT_TRUE(KeysPageChoiceOpen(page, combos[0])) << "Return opens the entry's choice";
          EXPECT_EQ(keywalk::Focused(d2), combos[0]->listBox);
          keywalk::Press(d2, {{VK_ESCAPE}, {VK_DOWN}}, [&reached, page, combos](AppDriver& d3) {
            // Escape closed the choice, not the page.
            ASSERT_EQ(OpenTop<TPageKeysSelector>(d3), page) << d3.PageStack();
            EXPECT_FALSE(KeysPageChoiceOpen(page, combos[0]));
            EXPECT_EQ(keywalk::Focused(d3), combos[1]);
            keywalk::Press(d3, {{VK_SPACE}}, [&reached, page, combos](AppDriver& d4) {
              EXPECT_TRUE(KeysPageChoiceOpen(page, combos[1])) << "Space opens the entry's choice";
              DropAll(d4);
              reached = true;
            });
          });
        });
      });
    });
    EXPECT_TRUE(reached);
  }
}

// ---- The shipped key map ----

// On the map, + and - (the main keyboard's and the keypad's) and Page Up and Page Down zoom in
// and out as F7 and F8 do; on a page where one types, + and - are typed and zoom nothing.
TEST(AppKeyMap, PlusMinusAndThePageKeysZoomTheMapAndAreTypedElsewhere) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    struct Key {
      uint32_t key;
      const char* text;
      int32_t step;  // the scale step the key moves by: -1 in, +1 out
    };
    const std::vector<Key> keys = {{VK_F7, nullptr, -1},       {VK_F8, nullptr, 1},     {VK_OEM_PLUS, "+", -1},
                                   {VK_OEM_MINUS, "-", 1},     {VK_ADD, "+", -1},       {VK_SUBTRACT, "-", 1},
                                   {VK_PRIOR, nullptr, -1},    {VK_NEXT, nullptr, 1}};
    auto scale = std::make_shared<int32_t>(d.App()->Engine().Visor()->GetPasoEscala());
    double at = 0;
    for (const Key& k : keys) {
      d.After(at += 100, [k](AppDriver& d2) { d2.Offscreen()->InjectKeyPress(k.key, k.text); });
      d.After(at += 300, [k, scale](AppDriver& d2) {
        const int32_t now = d2.App()->Engine().Visor()->GetPasoEscala();
        EXPECT_EQ(now, *scale + k.step) << "key " << k.key;
        *scale = now;
      });
    }
    d.After(at += 100, [scale](AppDriver& d2) {
      TVOZADEzarerCommand end(nullptr, "typed");
      d2.App()->ShowInputBox("", "Name:", "", "", 0, &end, true);
      ASSERT_NE(Top<TPageInputBox>(d2), nullptr);
      d2.Offscreen()->InjectKeyPress(VK_OEM_PLUS, "+");
      d2.Offscreen()->InjectKeyPress(VK_SUBTRACT, "-");
      d2.After(300, [scale](AppDriver& d3) {
        auto* box = Top<TPageInputBox>(d3);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->txtValue->value.c_str(), "+-");
        EXPECT_EQ(d3.App()->Engine().Visor()->GetPasoEscala(), *scale);
        DropTop(d3);
      });
    });
  });
}
