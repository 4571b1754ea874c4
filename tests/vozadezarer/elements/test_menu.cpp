// Menus and menu items through the page driver: attributes, popup placement, taps that raise
// commands or open sub-menus, the sub-menu's fitting into the page, keys, repeating items,
// the hide command, compiled records and painting; and the separator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DibIGformat.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "controls/ElementSeparator.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"

namespace {

// Routes a press as the engine does while popups are open: the popups are hit first (last
// on top); a press outside them closes them all and sets the engine's popups-closed flag.
void Press(PageDriver& driver, int32_t x, int32_t y) {
  driver.engine.OnMouseDown(x, y, 0, 0.0);
  DriverPage* page = driver.Top();
  driver.engine.popupsClosed = false;
  TVOZADEzarerElementPage* outer = page->GetOutermostPage();
  TVOZADEzarerElement* target = nullptr;
  if (outer->popups.Count() > 0) {
    for (int32_t i = outer->popups.Count() - 1; i >= 0 && !target; i--) target = outer->popups.Get(i)->HitTest(x, y);
    if (!target) {
      outer->CloseAllPopups();
      driver.engine.popupsClosed = true;
    }
  }
  if (!target) target = page->HitTest(x, y);
  page->pressedElement = target;
  if (!target) return;
  TVOZADEzarerRect rect;
  target->GetAbsoluteRect(rect);
  target->OnMouseDown(x - rect.left, y - rect.top, 0, driver.engine.GetTicks());
}

void Tap(PageDriver& driver, int32_t x, int32_t y) {
  Press(driver, x, y);
  driver.PointerUp(x, y);
}

// The centre of an element on the screen.
TPointIG Centre(TVOZADEzarerElement* e) {
  TVOZADEzarerRect r;
  e->GetAbsoluteRect(r);
  return TPointIG((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : driver(std::string(ONDREL_FIXTURES) + "/menus/skins") {
    driver.SetScreen(300, 400, 1.0f);
    page = driver.Show("pageMenus");
    context = dynamic_cast<TVOZADEzarerElementMenu*>(driver.Find("context"));
  }
  TVOZADEzarerElementMenuItem* Item(const char* id) {
    return dynamic_cast<TVOZADEzarerElementMenuItem*>(driver.Find(id));
  }
  int32_t PopupCount() { return page->GetOutermostPage()->popups.Count(); }

  PageDriver driver;
  DriverPage* page = nullptr;
  TVOZADEzarerElementMenu* context = nullptr;
};

TEST_F(MenuTest, FixtureBuildsMenusFromTheFactory) {
  ASSERT_NE(context, nullptr);
  ASSERT_NE(Item("open"), nullptr);
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementSeparator*>(driver.Find("sep2")), nullptr);
  EXPECT_EQ(Item("open")->checked, 0);
  EXPECT_FALSE(Item("open")->inToolBar);
  EXPECT_TRUE(Item("b1")->inToolBar);
  EXPECT_TRUE(Item("repeat")->raiseMultipleCommandsWhenPressed);
}

TEST_F(MenuTest, MenuAttributesReadBack) {
  TVOZADEzarerElementMenu menu;
  const struct {
    const char* name;
    const char* value;
    const char* answer;
  } cases[] = {
      {"showImages", "false", "false"}, {"showImages", "true", "true"}, {"mode", "Window", "Window"},
      {"mode", "bogus", "Window"},      {"mode", "Default", "Default"}, {"onHideCommand", "x", "true"},
  };
  for (const auto& c : cases) {
    menu.SetAttribute(c.name, c.value);
    EXPECT_STREQ(menu.GetAttribute(c.name).c_str(), c.answer) << c.name << "=" << c.value;
  }
  EXPECT_STREQ(menu.onHideCommand.c_str(), "x");
  menu.mode = 7;
  EXPECT_STREQ(menu.GetAttribute("mode").c_str(), "");

  TVOZADEzarerElementMenuItem item;
  item.SetAttribute("showLabel", "yes");
  item.SetAttribute("imageScale", "1.5");
  item.SetAttribute("checked", "true");
  EXPECT_STREQ(item.GetAttribute("showLabel").c_str(), "false");
  EXPECT_STREQ(item.GetAttribute("imageScale").c_str(), "1.5");
  EXPECT_STREQ(item.GetAttribute("checked").c_str(), "true");
  EXPECT_STREQ(item.GetAttribute("imagePressed").c_str(), "");
}

TEST_F(MenuTest, ContextMenuStaysOnTheScreen) {
  const int32_t w = context->GetPreferredWidth(-1);
  const int32_t h = context->GetPreferredHeight(w);
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  context->Popup(290, 395, "hidden");
  EXPECT_EQ(driver.Bounds("context"), std::to_string(300 - w) + " " + std::to_string(400 - h) + " " +
                                          std::to_string(w) + " " + std::to_string(h));
  EXPECT_TRUE(context->IsPopup());
  EXPECT_STREQ(context->onHideCommand.c_str(), "hidden");
  // The first selectable entry takes the focus.
  EXPECT_EQ(page->focusedElement, Item("open"));

  // Wider than the screen: held at 0 and cut to the page.
  page->CloseAllPopups();
  context->minimumWidth = 500;
  context->Popup(50, 10, "");
  EXPECT_EQ(context->left, 0);
  EXPECT_EQ(context->width, 300);
}

TEST_F(MenuTest, WindowModeHandsTheMenuToTheHost) {
  struct Seen {
    TVOZADEzarerElement* element = nullptr;
    int32_t x = 0, y = 0;
  } seen;
  driver.engine.callbackUserData = &seen;
  driver.engine.callbackNotify3 = [](void* user, TVOZADEzarerElement* e, int32_t x, int32_t y) {
    auto* s = static_cast<Seen*>(user);
    s->element = e;
    s->x = x;
    s->y = y;
    return true;
  };
  context->SetBounds(1, 2, 3, 4);
  context->mode = TVOZADEzarerElementMenu::kModeWindow;
  context->Popup(40, 50, "gone");
  EXPECT_EQ(seen.element, context);
  EXPECT_EQ(seen.x, 40);
  EXPECT_EQ(seen.y, 50);
  EXPECT_EQ(driver.Bounds("context"), "1 2 3 4");
  EXPECT_FALSE(context->IsPopup());
  EXPECT_STREQ(context->onHideCommand.c_str(), "gone");
}

TEST_F(MenuTest, TapOnAnEntryClosesThePopupsAndRaisesItsCommand) {
  context->Popup(20, 100, "contextHidden");
  page->received.clear();
  const TPointIG p = Centre(Item("open"));
  Tap(driver, p.x, p.y);
  EXPECT_EQ(PopupCount(), 0);
  // Closing raised the hide command on the page before the entry's command.
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"contextHidden", "cmdOpen"}));
  EXPECT_EQ(page->received[0].sender, context);
  EXPECT_EQ(page->received[1].sender, Item("open"));
  // A click sound for the press.
  ASSERT_FALSE(driver.engine.sounds.empty());
}

TEST_F(MenuTest, DisabledEntryDoesNothing) {
  context->Popup(20, 100, "");
  page->received.clear();
  const TPointIG p = Centre(Item("off"));
  Tap(driver, p.x, p.y);
  EXPECT_TRUE(page->received.empty());
  EXPECT_EQ(PopupCount(), 1);
}

TEST_F(MenuTest, EntryWithASubMenuOpensItToTheRight) {
  context->Popup(20, 100, "");
  page->received.clear();
  TVOZADEzarerElementMenuItem* more = Item("more");
  const TPointIG p = Centre(more);
  Tap(driver, p.x, p.y);
  // No command: the sub-menu opened on top of its menu.
  EXPECT_TRUE(page->received.empty());
  ASSERT_EQ(PopupCount(), 2);
  auto* sub = dynamic_cast<TVOZADEzarerElementMenu*>(driver.Find("sub"));
  EXPECT_EQ(page->popups.Get(0), context);
  EXPECT_EQ(page->popups.Get(1), sub);
  TRectIG item;
  more->GetScreenRect(item);
  EXPECT_EQ(sub->left, item.right - 2);
  EXPECT_EQ(sub->top, item.top + 2);
  EXPECT_EQ(sub->layout, TVOZADEzarerBoxLayout::VerticalScroll);
  EXPECT_EQ(page->focusedElement, Item("subA"));

  // An entry of the sub-menu closes everything and raises its command.
  const TPointIG a = Centre(Item("subB"));
  Tap(driver, a.x, a.y);
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"cmdB"}));
}

TEST_F(MenuTest, SubMenuFitsIntoThePage) {
  // Low on the page: the sub-menu ends above the page's bottom - 22.
  context->Popup(20, 380, "");
  TVOZADEzarerElementMenuItem* more = Item("more");
  more->OpenSubMenu(0, 0);
  auto* sub = dynamic_cast<TVOZADEzarerElementMenu*>(driver.Find("sub"));
  EXPECT_LE(sub->top + sub->height, 400 - 22);
  EXPECT_GE(sub->top, 30);
  EXPECT_LE(sub->left + sub->width, 300);

  // High on the page: never above y = 30.
  page->CloseAllPopups();
  context->Popup(0, 0, "");
  more->OpenSubMenu(0, 0);
  EXPECT_EQ(sub->top, 30);
}

TEST_F(MenuTest, ArrowsMoveTheFocusWithoutWrapping) {
  context->Popup(20, 100, "");
  ASSERT_EQ(page->focusedElement, Item("open"));
  driver.Key(38);  // up on the first entry keeps it
  EXPECT_EQ(page->focusedElement, Item("open"));
  driver.Key(40);
  EXPECT_EQ(page->focusedElement, Item("more"));
  driver.Key(40);  // over the separator
  EXPECT_EQ(page->focusedElement, Item("repeat"));
  driver.Key(40);  // the disabled entry is skipped: the focus stays
  EXPECT_EQ(page->focusedElement, Item("repeat"));
  EXPECT_TRUE(driver.Key(37));
  EXPECT_EQ(page->focusedElement, Item("repeat"));
}

TEST_F(MenuTest, EnterChoosesAndEscapeCloses) {
  context->Popup(20, 100, "contextHidden");
  page->received.clear();
  driver.Key(13);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"contextHidden", "cmdOpen"}));
  EXPECT_EQ(PopupCount(), 0);

  context->Popup(20, 100, "contextHidden");
  page->received.clear();
  EXPECT_TRUE(driver.Key(27));
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"contextHidden"}));
}

TEST_F(MenuTest, RepeatingEntryRaisesOncePerPressOrOncePerTimerCall) {
  context->Popup(20, 100, "");
  page->received.clear();
  TVOZADEzarerElementMenuItem* repeat = Item("repeat");
  const TPointIG p = Centre(repeat);
  // Released before the timer fired: exactly one command.
  Tap(driver, p.x, p.y);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"cmdRepeat"}));
  EXPECT_FALSE(repeat->timerRegistered);

  // Held across timer calls: one per call and none at the release.
  page->received.clear();
  Press(driver, p.x, p.y);
  EXPECT_TRUE(repeat->timerRegistered);
  repeat->OnTimer();
  repeat->OnTimer();
  driver.PointerUp(p.x, p.y);
  EXPECT_EQ(page->Names(), (std::vector<std::string>{"cmdRepeat", "cmdRepeat"}));
  EXPECT_FALSE(repeat->timerRegistered);
}

TEST_F(MenuTest, CommandThatDeletesItsItemIsSafe) {
  context->Popup(20, 100, "");
  TVOZADEzarerElementMenuItem* open = Item("open");
  page->onCommand = [&](TestPage&, TVOZADEzarerCommand& command) {
    if (command.name == "cmdOpen") context->RemoveChild(open);
  };
  const TPointIG p = Centre(open);
  Tap(driver, p.x, p.y);  // AddressSanitizer reports any use after the command
  EXPECT_EQ(driver.Find("open"), nullptr);
}

TEST_F(MenuTest, EmptyMenuPopsUpWithoutEntries) {
  auto* empty = new TVOZADEzarerElementMenu;
  page->AddChild(empty, nullptr, nullptr);
  empty->visible = false;
  empty->Popup(10, 10, "");
  EXPECT_TRUE(empty->IsPopup());
  EXPECT_GE(empty->height, 2);  // the bottom padding
  bool handled = false;
  empty->OnKeyUp(27, handled, 0);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(empty->IsPopup());
}

TEST_F(MenuTest, CompiledRecordsKeepTheMenuFields) {
  TVOZADEzarerElementMenuItem* more = Item("more");
  more->raiseMultipleCommandsWhenPressed = true;
  more->imageScale = 2.5f;
  more->imagePressedName = "pressedName";
  context->mode = TVOZADEzarerElementMenu::kModeWindow;
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* copy = driver.Show("pageMenus", &bytes);
  auto* menu = dynamic_cast<TVOZADEzarerElementMenu*>(copy->FindById("context", false));
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->onHideCommand.c_str(), "contextHidden");
  EXPECT_EQ(menu->mode, TVOZADEzarerElementMenu::kModeWindow);
  auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(copy->FindById("more", false));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->raiseMultipleCommandsWhenPressed);
  EXPECT_FLOAT_EQ(item->imageScale, 2.5f);
  EXPECT_STREQ(item->imagePressedName.c_str(), "pressedName");
  EXPECT_EQ(item->checked, 0);
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementMenu*>(copy->FindById("sub", false)), nullptr);
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementSeparator*>(copy->FindById("sep2", false)), nullptr);
}

TEST_F(MenuTest, EntryPaintsItsStateLabelAndSubMenuArrow) {
  TVOZADEzarerElementMenuItem* more = Item("more");
  more->foregrounds[TVOZADEzarerElement::kStateNormal] = TColorIG(0x00112233u);
  more->backgrounds[TVOZADEzarerElement::kStatePressed].kind = TVOZADEzarerBackground::Colour;
  more->backgrounds[TVOZADEzarerElement::kStatePressed].colour = TColorIG(0x00445566u);
  more->SetBounds(0, 0, 120, 24);
  RecordingDC dc;
  more->Paint(&dc, 10, 20);
  // The arrow: a triangle in the text colour, 8 pixels left of the right edge.
  const auto polygons = dc.CallsStartingWith("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_NE(polygons[0].find("(122,"), std::string::npos) << polygons[0];
  EXPECT_EQ(dc.CallsStartingWith("SetBrush(0x00112233)").size(), 1u);
  // Right to left: 8 pixels right of the left edge, pointing left.
  ASSERT_NE(more->engine, nullptr);
  more->engine->configuration.rightToLeft = true;
  dc.ClearCalls();
  more->Paint(&dc, 10, 20);
  more->engine->configuration.rightToLeft = false;
  const auto mirrored = dc.CallsStartingWith("Polygon");
  ASSERT_EQ(mirrored.size(), 1u);
  EXPECT_NE(mirrored[0].find("(18,"), std::string::npos) << mirrored[0];
  EXPECT_NE(mirrored[0].find("(14,"), std::string::npos) << mirrored[0];
  EXPECT_EQ(mirrored[0].find("(122,"), std::string::npos) << mirrored[0];

  // Checked: the pressed background.
  more->checked = 1;
  dc.ClearCalls();
  more->Paint(&dc, 10, 20);
  EXPECT_FALSE(dc.CallsStartingWith("SetBrush(0x00445566)").empty()) << dc.Dump();
}

TEST_F(MenuTest, DisabledEntryFadesACopyAndLeavesTheSharedImageAlone) {
  // The image as the resource cache holds it: one bitmap shared by two entries.
  TDibIG shared;
  ASSERT_TRUE(shared.Create(4, -4, 32));
  shared.Fill(TColorIG(10, 20, 30, 200));
  TVOZADEzarerElementMenuItem* disabled = Item("open");
  TVOZADEzarerElementMenuItem* other = Item("more");
  for (TVOZADEzarerElementMenuItem* item : {disabled, other}) {
    item->imageBitmap = &shared;
    item->showImage = true;
    item->SetBounds(0, 0, 120, 24);
  }
  disabled->enabled = false;
  RecordingDC dc;
  for (int32_t paint = 0; paint < 2; paint++) disabled->Paint(&dc, 0, 0);
  int32_t faded = 0;  // the 4 x 4 image in its 16-bit form at half opacity
  for (const std::string& call : dc.CallsStartingWith("StretchDIBits_Adv"))
    faded += call.find(",4x-4x16,") != std::string::npos && call.find(",128)") != std::string::npos;
  EXPECT_EQ(faded, 2) << dc.Dump();
  EXPECT_EQ(shared.GetBits(), 32);
  EXPECT_EQ(shared.GetPixelBGRA(3, 3), TColorIG(10, 20, 30, 200).ToBGRA());
  // The enabled entry still draws the bitmap as it was.
  dc.ClearCalls();
  other->Paint(&dc, 0, 0);
  EXPECT_EQ(dc.CallsStartingWith("StretchDIBits_Transparent").size(), 1u) << dc.Dump();
  for (TVOZADEzarerElementMenuItem* item : {disabled, other}) item->imageBitmap = nullptr;
}

// A context menu's entry with an icon and a label: the icon at the content's left edge, the
// label after the icon and the inner gap, so that neither covers the other.
TEST_F(MenuTest, EntryImageStandsBeforeItsLabel) {
  TDibIG icon;
  ASSERT_TRUE(icon.Create(16, -16, 32));
  icon.Fill(TColorIG(10, 20, 30));
  TVOZADEzarerElementMenuItem* item = Item("open");
  item->imageBitmap = &icon;
  item->showImage = true;
  item->showLabel = true;
  item->align = TVOZADEzarerElement::kStart;
  item->padding.Clear();
  item->padding.values[TVOZADEzarerPadding::Left] = item->padding.rawValues[TVOZADEzarerPadding::Left] = 6;
  item->SetBounds(0, 0, 160, 24);
  RecordingDC dc;
  item->Paint(&dc, 10, 20);
  const int32_t contentLeft = 10 + item->borders[TVOZADEzarerElement::kStateNormal].width + 6;
  const auto images = dc.CallsStartingWith("StretchDIBits_Transparent");
  ASSERT_EQ(images.size(), 1u) << dc.Dump();
  EXPECT_EQ(images[0].rfind("StretchDIBits_Transparent((" + std::to_string(contentLeft) + ",", 0), 0u) << images[0];
  item->imageBitmap = nullptr;
}

TEST(Separator, AlwaysShowsTheCommonImage) {
  PageDriver driver(std::string(ONDREL_FIXTURES) + "/menus/skins");
  driver.SetScreen(300, 400, 1.0f);
  // The image exists before any separator looks for it (a missing name is remembered).
  TDibIGformat image;
  ASSERT_TRUE(image.Create(4, -2, 32));
  image.Fill(TColorIG(0x00808080u));
  const std::string file =
      driver.SkinsPath() + "/default/commonSeparatorBackground." + driver.engine.configuration.bitmapExtension.c_str();
  ASSERT_TRUE(image.Guarda(TStringNomFitx(file.c_str())));
  DriverPage* page = driver.Show("pageMenus");
  auto* separator = new TVOZADEzarerElementSeparator;
  separator->SetAttribute("background", "#FF0000");
  page->AddChild(separator, nullptr, nullptr);
  const TVOZADEzarerBackground& background = separator->backgrounds[TVOZADEzarerElement::kStateNormal];
  EXPECT_EQ(background.kind, TVOZADEzarerBackground::Bitmap);
  ASSERT_NE(background.bitmap, nullptr);
  EXPECT_EQ(separator->minimumHeight, 2);
  EXPECT_EQ(separator->margin.right, 1);
  separator->SetBounds(5, 6, 30, 2);
  RecordingDC dc;
  separator->Paint(&dc, 100, 200);
  EXPECT_NE(dc.Dump().find("(105,206,135,208)"), std::string::npos) << dc.Dump();
  // The fixture's separators took the same image.
  auto* fixture = dynamic_cast<TVOZADEzarerElementSeparator*>(driver.Find("sep1"));
  ASSERT_NE(fixture, nullptr);
  EXPECT_EQ(fixture->backgrounds[TVOZADEzarerElement::kStateNormal].bitmap, background.bitmap);
}

}  // namespace
