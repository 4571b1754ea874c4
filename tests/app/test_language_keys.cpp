// The language page (its rows, flags, hidden empty names, the check mark, the wizard's look
// without Cancel, "ok" changing the language in force) and the keys selector.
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

#include "AppTestPages.h"
#include "common/TempFolder.h"
#include "elements/ElementListBox.h"
#include "engine/Languages.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementBox.h"
#include "engine/Commands.h"
#include "input/KeysManager.h"
#include "offscreen/OffscreenBackend.h"
#include "pages/device/PageChooseLanguage.h"
#include "pages/device/PageKeysSelector.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMain.h"
#include "pages/map/PageMap.h"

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
int32_t RowOf(TVOZADEzarerElementComboBox* combo, TComandasVelmora command) {
  for (int32_t i = 0; i < combo->listBox->items.Count(); i++)
    if (combo->listBox->items.At(i)->userValue == command) return i;
  return -1;
}

void Choose(TPageKeysSelector* page, TVOZADEzarerElementComboBox* combo, TComandasVelmora command) {
  combo->SetSelectedIndex(RowOf(combo, command));
  TVOZADEzarerCommand changed(combo, "comboBoxValueChanged");
  page->OnCommand(changed);
}

std::string Title(TVOZADEzarerElementComboBox* combo) {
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
    // Titles: translated, the press word replaced; a definition without one named by its key.
    EXPECT_EQ(Title(combos[0]), std::string("Menu key ") + d.UI()->Translate("{H443}").c_str() + ":");
    EXPECT_EQ(Title(combos[1]), "Key 118:");
    EXPECT_EQ(Title(combos[2]), std::string("Zoom key ") + d.UI()->Translate("{H444}").c_str() + ":");
    EXPECT_EQ(Title(combos[3]), "Custom:");
    // Current assignments; a command that is no engine command is shown as it is, unselected.
    EXPECT_EQ(std::string(combos[0]->value.c_str()), NameOf(12));
    EXPECT_EQ(combos[0]->GetSelectedIndex(), RowOf(combos[0], 12));
    EXPECT_EQ(combos[1]->GetSelectedIndex(), RowOf(combos[1], 101));
    EXPECT_EQ(std::string(combos[2]->value.c_str()), noCommand);
    EXPECT_EQ(combos[2]->GetSelectedIndex(), RowOf(combos[2], -1));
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
    ASSERT_GE(RowOf(combos[0], 290), 0);
    // Repeat rule: key 118 repeats on one definition, so its other one is locked.
    EXPECT_TRUE(combos[1]->enabled);
    EXPECT_FALSE(combos[2]->enabled);
    EXPECT_FALSE(TitleEnabled(combos[2]));
    EXPECT_TRUE(combos[3]->enabled);
    EXPECT_FALSE(page->btnOk->enabled);
    Choose(page, combos[1], -1);
    EXPECT_TRUE(combos[2]->enabled);
    EXPECT_TRUE(TitleEnabled(combos[2]));
    Choose(page, combos[1], 102);
    EXPECT_FALSE(combos[2]->enabled);
    // A change to 290 and "ok": written where the start-up reads it, the odd command kept.
    Choose(page, combos[0], 290);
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
      Choose(keys, combos[0], 290);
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
      EXPECT_EQ(combos[0]->GetSelectedIndex(), RowOf(combos[0], 290));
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

// The shipped key map's rows read in the language in force: the key's name and how it is
// pressed.
TEST(AppKeysSelector, TheShippedKeysReadInTheLanguageInForce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(1));
    TPageKeysSelector* page = ShowKeys(d);
    std::vector<TVOZADEzarerElementComboBox*> combos = page->Combos();
    ASSERT_EQ(combos.size(), 4u);
    EXPECT_EQ(Title(combos[0]), "Tecla del men\xC3\xBA principal:");
    EXPECT_EQ(Title(combos[1]), "Tecla de acercar pulsado:");
    EXPECT_EQ(Title(combos[2]), "Tecla de alejar pulsado:");
    EXPECT_EQ(Title(combos[3]), "Tecla de bloqueo pulsaci\xC3\xB3n larga:");
  });
}

// ---- Every page in every offered language ------------------------------------------------

namespace {

// The texts a page shows: labels, drop-down values and list rows of its shown elements.
void ShownTexts(TVOZADEzarerElement* root, std::vector<std::string>& out) {
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  root->CollectDescendants(all, false);
  all.Add(root, -1);
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* e = all.At(i);
    if (!e->IsShown()) continue;
    out.push_back(e->label.c_str());
    if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(e)) out.push_back(combo->value.c_str());
    if (auto* list = dynamic_cast<TVOZADEzarerElementListBox*>(e))
      for (int32_t k = 0; k < list->items.Count(); k++) out.push_back(list->items.At(k)->text.c_str());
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

}  // namespace

// Each offered language: every page a command opens shows no raw language key and no
// English text where the language has its own.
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
    std::set<std::string> english;  // the English texts this language has its own for
    std::vector<std::pair<std::string, std::string>> templates;  // the same with a "%s": before, after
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
      for (const auto& [key, text] : languages.Get(0)->textos) {
        auto own = languages.Get(language)->textos.find(key);
        if (own == languages.Get(language)->textos.end() || own->second == text || text.size() <= 3) continue;
        const size_t hole = text.find("%s");
        if (text.find('%') == std::string::npos && !demoNames.count(Plain(text)))
          english.insert(Plain(text));
        else if (hole != std::string::npos && hole >= 4 && text.find('%', hole + 2) == std::string::npos)
          templates.push_back({text.substr(0, hole), text.substr(hole + 2)});
      }
      step = [&](AppDriver& d2, size_t at) {
        if (at >= openings.size()) return;
        const Opening& o = openings[at];
        // The look is scheduled first: a command that shows a modal page returns only once
        // the look has closed it.
        d2.After(300, [&, at](AppDriver& d3) {
          const std::string where = "command " + std::to_string(openings[at].command) + " " + openings[at].parameter;
          looked++;
          for (int32_t p = 0; p < d3.UI()->pages.Count(); p++) {
            std::vector<std::string> texts;
            ShownTexts(d3.UI()->pages.At(p), texts);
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
          }
          // Every page above the main page asked to close, as its own Cancel would; a modal
          // one then ends its loop and its opener deletes it.
          for (int32_t p = d3.UI()->pages.Count() - 1; p > 0; p--) d3.UI()->pages.At(p)->ClosePage(false);
          d3.UI()->CloseMarkedPages(false);
          d3.After(50, [&step, at](AppDriver& d4) { step(d4, at + 1); });
        });
        d2.App()->ExecuteCommandNumber(o.command, nullptr, -1, o.parameter.c_str());
      };
      // The fields the map shows take the language at the drive's next step.
      d.After(500, [&step](AppDriver& d2) { step(d2, 0); });
    });
    EXPECT_EQ(looked, openings.size()) << "every command was looked at";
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
