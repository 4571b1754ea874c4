// The language page (its rows, flags, hidden empty names, the check mark, the wizard's look
// without Cancel, "ok" changing the language in force) and the keys selector.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "common/TempFolder.h"
#include "elements/ElementListBox.h"
#include "engine/Languages.h"
#include "pages/dialogs/PageChooseLanguage.h"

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
