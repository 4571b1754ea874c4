// The options page through the engine's choice request: its placement, the options from the
// request and the single EndAskRadio.
#include <gtest/gtest.h>

#include <string>

#include "AppTestPages.h"
#include "controls/ElementRadioButton.h"
#include "elements/ElementBox.h"
#include "engine/TestDriver.h"
#include "pages/dialogs/PageInputOptionsBox.h"

namespace {

TPageInputOptionsBox* Ask(AppDriver& d, int32_t count, const char* message, int32_t selected, bool compact = false) {
  VectorS<DString> options;
  for (int32_t i = 0; i < count; i++) {
    DString text("Option ");
    text << (i + 1);
    options.Add(text);
  }
  TArgsCallback a;
  a.texto1 = "Choose";
  a.texto2 = message;
  a.opciones = &options;
  a.entero1 = selected;
  a.entero2 = compact ? 3 : 0;  // the request's last flag
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::AskRadio, a);
  return dynamic_cast<TPageInputOptionsBox*>(d.UI()->GetTopPage());
}

TVOZADEzarerElementRadioButton* Option(TPageInputOptionsBox* page, int32_t i) {
  return dynamic_cast<TVOZADEzarerElementRadioButton*>(page->boxOptions->childElements.At(i + 1));  // after the template
}

}  // namespace

TEST(AppOptionsBox, PlacementOptionsAndAnswers) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageInputOptionsBox* page = Ask(d, 5, "", -1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->fullScreen);
    EXPECT_TRUE(page->coversScreen);
    page->Layout();
    EXPECT_EQ(page->left, 13);
    EXPECT_EQ(page->top, 10);
    EXPECT_EQ(page->width, d.UI()->configuration.screenWidth - 20);
    EXPECT_EQ(page->height, d.UI()->configuration.screenHeight - 20);
    EXPECT_TRUE(page->coversScreen);  // laid out, whatever card the skin describes
    EXPECT_EQ(page->boxOptions->childElements.Count(), 6);
    EXPECT_FALSE(page->rbtTemplate->visible);
    EXPECT_STREQ(Option(page, 4)->label.c_str(), "Option 5");
    EXPECT_FALSE(page->btnOk->enabled);  // nothing chosen
    d.Command("ok");                     // none checked: -1
    EXPECT_EQ(d.App()->Engine().UltimaRespuesta(TVelmoraEngineInterface::EPeticion::AskRadio).valor, -1);
    d.After(100, [](AppDriver& dd) {
      // Four options and 50 characters: a centred card; the selected option is checked.
      TPageInputOptionsBox* compact = Ask(dd, 4, std::string(50, 'x').c_str(), 2, true);
      ASSERT_NE(compact, nullptr);
      EXPECT_FALSE(compact->fullScreen);
      compact->Layout();
      EXPECT_GT(compact->left, 13);
      EXPECT_FALSE(compact->imgIcon->visible);  // compact mode
      EXPECT_TRUE(Option(compact, 2)->checked);
      EXPECT_TRUE(compact->btnOk->enabled);
      Option(compact, 1)->Select();
      EXPECT_EQ(compact->CheckedIndex(), 1);
      dd.Command("ok");
      dd.After(100, [](AppDriver& d3) {
        Ask(d3, 2, "", -1);
        d3.Command("cancel");
        Ask(d3, 0, "", 0);  // no options at all
        d3.Command("ok");
      });
    });
  });
  EXPECT_EQ(JournalCount(driver, "EndAskRadio(true, -1)"), 2);
  EXPECT_EQ(JournalCount(driver, "EndAskRadio(true, 1)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndAskRadio(false, 0)"), 1);
  EXPECT_EQ(JournalCount(driver, "EndAskRadio("), 4);
}
