// The dashboards' data-field builder through the application driver: which field lands in
// which position of the page template, the padding with empty fields, the units by skin and
// field 47's background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestPages.h"
#include "FixtureSkins.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "engine/Fields.h"
#include "map/GadgetPolivalentDataItem.h"
#include "pages/datafields/DataFieldsPage.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// A page that loads a description and binds a slider, a page template and the field template
// by id, as a dashboard does.
class TBuilderHost : public TVOZADEzarerElementPage {
 public:
  TBuilderHost(TOndrelApp* app_, const char* description_, const char* slider_, const char* template_)
      : TVOZADEzarerElementPage(app_->UI(), description_),
        app(app_),
        description(description_),
        sliderId(slider_),
        templateId(template_) {}
  void Create(TVOZADEzarer* e, TVOZADEzarerElementPage* p, TVOZADEzarerElement* parent, TVOZADEzarerXml*,
              TFicheroUMB*) override {
    LoadFromFile(e, p, parent, description.c_str());
    slider = dynamic_cast<TVOZADEzarerElementBox*>(FindById(sliderId.c_str(), true));
    pageTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById(templateId.c_str(), true));
    fieldTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxFieldTemplate", true));
    built = BuildDataFieldsPage(app, this, slider, pageTemplate, fieldTemplate);
  }
  TOndrelApp* app;
  std::string description, sliderId, templateId;
  TVOZADEzarerElementBox* slider = nullptr;
  TVOZADEzarerElementBox* pageTemplate = nullptr;
  TVOZADEzarerElementBox* fieldTemplate = nullptr;
  TVOZADEzarerElementBox* built = nullptr;
};

// One position as "<field>" or "<field> hidden" (title and units hidden), "" when empty.
struct Slot {
  std::string text;
  TVOZADEzarerElementBox* box = nullptr;
};

std::vector<Slot> Slots(TVOZADEzarerElementBox* page) {
  std::vector<Slot> slots;
  for (TVOZADEzarerElementBox* position : DataFieldPositions(page)) {
    Slot slot;
    if (position->childElements.Count() == 1) {
      auto* box = dynamic_cast<TVOZADEzarerElementBox*>(position->childElements.At(0));
      if (!box) {
        slots.push_back({"not a box"});
        continue;
      }
      slot.box = box;
      slot.text = std::to_string(box->tagValue);
      TVOZADEzarerElement* title = box->FindById("lblTitle", false);
      TVOZADEzarerElement* units = box->FindById("lblUnits", false);
      if (title && units && !title->visible && !units->visible) slot.text += " hidden";
      // The value placeholder gave way to the field's gadget.
      EXPECT_EQ(box->FindById("boxValue", false), nullptr);
      int32_t gadgets = 0;
      VectorP<TVOZADEzarerElement> all(10, 10, false);
      box->CollectDescendants(all, false);
      for (int32_t i = 0; i < all.Count(); i++)
        if (auto* gadget = dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i))) {
          gadgets++;
          EXPECT_EQ(gadget->field, box->tagValue);
          EXPECT_EQ(gadget->tagValue, box->tagValue);
          EXPECT_FALSE(gadget->big);
          EXPECT_EQ(gadget->titleLabel, title);
          EXPECT_STREQ(gadget->onContextMenuCommand.c_str(), "showContextMenu");
        }
      EXPECT_EQ(gadgets, 1);
      EXPECT_STREQ(box->onContextMenuCommand.c_str(), "showContextMenu");
      EXPECT_TRUE(box->visible);
    } else if (position->childElements.Count() > 1) {
      slot.text = "crowded";
    }
    slots.push_back(slot);
  }
  return slots;
}

std::vector<std::string> Texts(const std::vector<Slot>& slots) {
  std::vector<std::string> texts;
  for (const Slot& s : slots) texts.push_back(s.text);
  return texts;
}

TBuilderHost* ShowHost(AppDriver& d, const char* layout, const char* description, const char* pageTemplate) {
  d.App()->Engine().LayoutCampos().SetValorTexto(layout);
  d.UI()->ShowPage(new TBuilderHost(d.App(), description, "boxSlider", pageTemplate));
  return dynamic_cast<TBuilderHost*>(d.UI()->GetTopPage());
}

}  // namespace

TEST(AppDataFieldsBuilder, FillsThePositionsFromTheFirstItem) {
  struct Case {
    const char* layout;
    const char* description;
    const char* pageTemplate;
    std::vector<std::string> slots;
  };
  const std::string h = " hidden";
  const Case cases[] = {
      // Item 0's ids, padded with -1; the pages after it play no part.
      {"bar:5,6,7;Trip_9:1,2", "pageTriplog3", "boxPageTemplate9", {"5", "6", "7", "-1" + h, "-1" + h, "-1" + h}},
      // Ids beyond the positions are ignored; an item without ":" is all ids.
      {"1,2,3,4,5,6,7,8,9;P:10", "pageTriplog3", "boxPageTemplate9", {"1", "2", "3", "4", "5", "6"}},
      // 0 takes no position; padding to eight ids leaves the last positions empty.
      {"x:0,5,0,7", "pagePolivalentData", "boxPageTemplate1", {"5", "7", "-1" + h, "-1" + h, "-1" + h, "-1" + h, "", ""}},
      // An empty layout: eight empty fields.
      {"", "pagePolivalentData", "boxPageTemplate1",
       {"-1" + h, "-1" + h, "-1" + h, "-1" + h, "-1" + h, "-1" + h, "-1" + h, "-1" + h}},
      // Field 47 hides its title and units; 346 its units only.
      {"x:47,346", "pageTriplog3", "boxPageTemplate9", {"47" + h, "346", "-1" + h, "-1" + h, "-1" + h, "-1" + h}},
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.layout);
      TBuilderHost* host = ShowHost(d, c.layout, c.description, c.pageTemplate);
      ASSERT_NE(host, nullptr);
      ASSERT_NE(host->built, nullptr);
      EXPECT_TRUE(host->built->visible);
      EXPECT_EQ(host->built->flex, 1);
      EXPECT_EQ(host->built->parent, host->slider);
      EXPECT_EQ(host->slider->childElements.Count(), 1);
      // The templates stay as they were.
      EXPECT_FALSE(host->fieldTemplate->visible);
      EXPECT_NE(host->fieldTemplate->FindById("boxValue", false), nullptr);
      for (TVOZADEzarerElementBox* position : DataFieldPositions(host->pageTemplate))
        EXPECT_EQ(position->childElements.Count(), 0);
      const std::vector<Slot> slots = Slots(host->built);
      EXPECT_EQ(Texts(slots), c.slots);
      // Field 47 keeps the field template's background, like its neighbours.
      for (const Slot& s : slots) {
        if (!s.box || s.box->tagValue != 47) continue;
        const TVOZADEzarerBackground& bg = s.box->backgrounds[TVOZADEzarerElement::kStateNormal];
        const TVOZADEzarerBackground& own = host->fieldTemplate->backgrounds[TVOZADEzarerElement::kStateNormal];
        EXPECT_EQ(bg.kind, own.kind);
        EXPECT_EQ(bg.colour.GetRGB(), own.colour.GetRGB());
        EXPECT_EQ(bg.alpha, own.alpha);
      }
      for (const Slot& s : slots) {
        if (!s.box || s.box->tagValue != 346) continue;
        EXPECT_TRUE(s.box->FindById("lblTitle", false)->visible);
        EXPECT_FALSE(s.box->FindById("lblUnits", false)->visible);
      }
      DropTop(d);
    }
  });
}

TEST(AppDataFieldsBuilder, UnitsGoToTheirLabelOrAfterTheTitleInDarknessSkins) {
  FixtureSkins skins;
  AppDriver driver;
  driver.Run("", [&skins](AppDriver& d) {
    DString abbreviation, units;
    Abreviacion_Campo(7, abbreviation);
    Str_Unidad_Campo(7, units);
    ASSERT_FALSE(units.IsEmpty());
    for (const char* skin : {"default", "nightdarkness"}) {
      SCOPED_TRACE(skin);
      ASSERT_TRUE(skins.Use(d, skin));
      TBuilderHost* host = ShowHost(d, "x:7", "pageTriplog3", "boxPageTemplate9");
      ASSERT_NE(host, nullptr);
      const std::vector<Slot> slots = Slots(host->built);
      ASSERT_FALSE(slots.empty());
      ASSERT_NE(slots[0].box, nullptr);
      TVOZADEzarerElement* title = slots[0].box->FindById("lblTitle", false);
      TVOZADEzarerElement* unitLabel = slots[0].box->FindById("lblUnits", false);
      const bool darkness = std::string(skin) == "nightdarkness";
      const std::string expectedTitle =
          std::string(abbreviation.c_str()) + (darkness ? std::string(" (") + units.c_str() + ")" : "");
      EXPECT_EQ(std::string(title->label.c_str()), expectedTitle);
      // The gadget itself keeps the units label of its box up to date as it paints.
      if (!darkness) {
        EXPECT_EQ(std::string(unitLabel->label.c_str()), units.c_str());
      }
      EXPECT_TRUE(unitLabel->visible);
      DropTop(d);
    }
  });
}
