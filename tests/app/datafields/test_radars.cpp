// The speed-camera page through the application driver: its fields in the positions of the
// description, the two areas that follow field 319, and its commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestPages.h"
#include "FixtureSkins.h"
#include "StripControlKit.h"
#include "elements/ElementBox.h"
#include "map/GadgetPolivalentDataItem.h"
#include "pages/map/PageMain.h"
#include "pages/datafields/PageRadars.h"
#include "window/VOZADEzarerWinCE.h"


namespace {

// Puts a new radars page on the UI and returns whatever page is on top afterwards, cast to the
// type. The result is null when something else covers it, so each caller asserts it before use.
TPageRadars* ShowRadars(AppDriver& d) {
  auto* page = new TPageRadars(d.App());
  d.UI()->ShowPage(page);
  return dynamic_cast<TPageRadars*>(d.UI()->GetTopPage());
}

// The field of the clone that a position holds (-1 when it holds none), and the clone's id.
std::pair<int32_t, std::string> PositionContent(TPageRadars* page, const char* positionId) {
  auto* position = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById(positionId, true));
  // A filled position has exactly one child, its clone. An empty position and one filled twice
  // both come back as -1, which then fails the caller's comparison with the expected field.
  if (!position || position->childElements.Count() != 1) return {-1, ""};
  auto* clone = dynamic_cast<TVOZADEzarerElementBox*>(position->childElements.At(0));
  if (!clone) return {-1, ""};
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  clone->CollectDescendants(all, false);
  // Stays -1 when the clone has no gadget. With several gadgets each one is checked, but the last
  // one found decides the field returned.
  int32_t field = -1;
  for (int32_t i = 0; i < all.Count(); i++)
    if (auto* gadget = dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i))) {
      field = gadget->field;
      EXPECT_TRUE(gadget->big);
      EXPECT_EQ(gadget->tagValue, gadget->field);
      EXPECT_STREQ(gadget->onContextMenuCommand.c_str(), "showContextMenu");
    }
  // The clone carries the same field number in its tag as the gadget inside it. No element with
  // the id boxValue may be left in it.
  EXPECT_EQ(clone->tagValue, field) << positionId;
  EXPECT_TRUE(clone->visible) << positionId;
  EXPECT_EQ(clone->FindById("boxValue", false), nullptr) << positionId;
  return {field, clone->id.c_str()};
}

}  // namespace

TEST(AppRadars, FieldsFillThePositionsOfTheDescription) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageRadars* page = ShowRadars(d);
    ASSERT_NE(page, nullptr);
    for (TVOZADEzarerElementBox* source : page->boxFieldTemplates) {
      // The templates must exist but stay hidden. Only their clones, checked as visible in
      // PositionContent, are shown.
      ASSERT_NE(source, nullptr);
      EXPECT_FALSE(source->visible);
    }
    // Position ids count from 1 and kFields from 0, so boxPosition1 must hold kFields[0] and
    // boxPosition10 must hold kFields[9].
    for (int32_t i = 0; i < 10; i++) {
      const std::string id = "boxPosition" + std::to_string(i + 1);
      EXPECT_EQ(PositionContent(page, id.c_str()).first, TPageRadars::kFields[i]) << id;
    }
    // The title is the field's abbreviation; the units label hides when the field has none.
    auto* first = dynamic_cast<TVOZADEzarerElementBox*>(
        dynamic_cast<TVOZADEzarerElementBox*>(page->FindById("boxPosition1", true))->childElements.At(0));
    ASSERT_NE(first, nullptr);
    DString abbreviation, units;
    Abreviacion_Campo(TPageRadars::kFields[0], abbreviation);
    Str_Unidad_Campo(TPageRadars::kFields[0], units);
    EXPECT_STREQ(first->FindById("lblTitle", false)->label.c_str(), abbreviation.c_str());
    EXPECT_EQ(first->FindById("lblUnits", false)->visible, !units.IsEmpty());
    DropTop(d);
  });
}

TEST(AppRadars, FewerPositionsThanFieldsShowTheFirstFields) {
  RunOnFixtureSkin("sixfields", [](AppDriver& d) {
    TPageRadars* page = ShowRadars(d);
    ASSERT_NE(page, nullptr);
    // Each pair is a field and the id of its clone. A clone keeps the id of its template, so
    // positions can share one: 47 in p1 and 352 in p2 both come from boxFieldTemplate2.
    const std::pair<int32_t, std::string> expected[] = {
        {47, "boxFieldTemplate2"},  {352, "boxFieldTemplate2"}, {351, "boxFieldTemplate1"},
        {319, "boxFieldTemplate3"}, {21, "boxFieldTemplate4"},  {98, "boxFieldTemplate4"},
    };
    for (int32_t i = 0; i < 6; i++) {
      const std::string id = "p" + std::to_string(i + 1);
      EXPECT_EQ(PositionContent(page, id.c_str()), expected[i]) << id;
    }
    VectorP<TVOZADEzarerElement> all(50, 50, false);
    page->CollectDescendants(all, false);
    // Counting over the whole page, not just the positions, shows that fields beyond the sixth
    // leave no gadget anywhere and that the templates hold none either.
    int32_t gadgets = 0;
    for (int32_t i = 0; i < all.Count(); i++) gadgets += dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i)) ? 1 : 0;
    EXPECT_EQ(gadgets, 6);
    DropTop(d);
  });
}

TEST(AppRadars, AreasFollowTheCameraField) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Set before the page is shown, so that the first check already finds the area for 0. Each
    // later step checks the current area and then changes the field for the next one: 0 shows the
    // first area, 1 the second, 0 the first again.
    stripkit::SetField(d, 319, 0);
    TPageRadars* page = ShowRadars(d);
    ASSERT_NE(page, nullptr);
    d.After(100, [](AppDriver& d2) {
      // The delayed steps capture nothing, so each one fetches the page from the top of the UI
      // again.
      auto* p = dynamic_cast<TPageRadars*>(d2.UI()->GetTopPage());
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->boxBiestable1->visible);
      EXPECT_FALSE(p->boxBiestable2->visible);
      stripkit::SetField(d2, 319, 1);
    });
    // The steps run at 100, 600 and 1100, which gives the page 500 after each change of field 319
    // to switch areas.
    d.After(600, [](AppDriver& d2) {
      auto* p = dynamic_cast<TPageRadars*>(d2.UI()->GetTopPage());
      ASSERT_NE(p, nullptr);
      EXPECT_FALSE(p->boxBiestable1->visible);
      EXPECT_TRUE(p->boxBiestable2->visible);
      stripkit::SetField(d2, 319, 0);
    });
    d.After(1100, [](AppDriver& d2) {
      auto* p = dynamic_cast<TPageRadars*>(d2.UI()->GetTopPage());
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->boxBiestable1->visible);
      EXPECT_FALSE(p->boxBiestable2->visible);
    });
  });
}

TEST(AppRadars, Commands) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TPageRadars* page = ShowRadars(d);
    ASSERT_NE(page, nullptr);
    TVOZADEzarerCommand status(page, "showStatusPage");
    page->OnCommand(status);
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 600"));
    TVOZADEzarerElementPage* top = d.UI()->GetTopPage();
    // Must hold before the event is read, otherwise the next checks would look at the radars
    // page's own event instead of the one given to the page opened over it.
    ASSERT_NE(top, page);
    EXPECT_STREQ(top->resultEvent.name.c_str(), "showStatusPageEnd");
    EXPECT_EQ(top->resultEvent.sender, page);
    DropTop(d);
    TVOZADEzarerCommand options(page, "options");
    page->OnCommand(options);
    EXPECT_EQ(TopPage(d), "TPageMenu(3059)");
    DropTop(d);
    TVOZADEzarerCommand quit(page, "quit");
    page->OnCommand(quit);
    // The page is used again after this command, so command 506 must not have destroyed it by the
    // time OnCommand returns.
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 506"));
    TVOZADEzarerCommand other(page, "noSuchCommand");
    page->OnCommand(other);
    // A name the page doesn't know leaves the command's result false.
    EXPECT_FALSE(other.result);
    d.UI()->Exit();
  });
}
