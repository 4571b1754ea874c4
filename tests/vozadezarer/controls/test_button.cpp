// The button and the canvas, through pages loaded by the page driver: presses and releases
// with and without commands, repeating on the virtual clock, toggling, keys, disabled
// buttons, preferred sizes, painting (recorded calls and pixels) and the compiled records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DibIG.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "controls/ElementButton.h"
#include "controls/ElementCanvas.h"
#include "kit/PageDriver.h"
#include "RecordingDC.h"
#include "FicheroUMBdatos.h"

namespace {

// Drives buttons and a canvas on pageButtons through the page driver, with a new fixture, and so a
// new engine, clock and page, for each test. Pointer and key events go in through the driver or
// straight to the handlers, time moves only when a test calls Tick, and the commands raised come
// back in order through Names. Preferred sizes are checked against the engine's own text measure
// and small registered bitmaps. Painting runs into a bitmap through a recording context, so a test
// can look at the calls as well as the pixels. The remaining tests read attributes, clones and
// compiled records back.
const std::string kSkins = std::string(ONDREL_FIXTURES) + "/controls/buttons/skins";

// A bitmap of w x h pixels (32 bits) filled with colour, registered with the engine's
// resources under a handle name that GetBitmap answers.
struct MemoryBitmap {
  // The bitmap is filled before it is registered, and the returned name is copied into a string of
  // its own, so it does not depend on how long the returned text lives.
  MemoryBitmap(TVOZADEzarer& engine_, int32_t w, int32_t h, TColorIG colour) : engine(engine_) {
    bitmap.Create(w, h, 32);
    bitmap.Fill(colour, 255);
    name = engine.resourceManager.RegisterMemoryBitmap(&bitmap).c_str();
  }
  // The destructor body runs before the members are destroyed, so the engine forgets the address
  // while the bitmap still exists.
  ~MemoryBitmap() { engine.resourceManager.UnregisterMemoryBitmap(&bitmap); }
  // Held by reference, so the engine must outlive this object. In the tests it does, because the
  // MemoryBitmap is a local and the engine belongs to the fixture's driver.
  TVOZADEzarer& engine;
  TDibIG bitmap;
  std::string name;
};

class ButtonPage : public ::testing::Test {
 protected:
  // The scale is set before the page is shown, and at 1.0 the lengths in the tests are plain
  // pixels. A failed ASSERT in SetUp keeps the test body from running, so the tests can use page
  // without checking it.
  void SetUp() override {
    driver.SetScreen(320, 240, 1.0f);
    page = driver.Show("pageButtons");
    ASSERT_NE(page, nullptr);
    page->received.clear();  // "load"
  }
  // Gives null for an unknown id or an element that is not a button, and reports nothing itself;
  // the id has to name a button of pageButtons.
  TVOZADEzarerElementButton* Button(const char* id) {
    return dynamic_cast<TVOZADEzarerElementButton*>(driver.Find(id));
  }
  std::vector<std::string> Names() const { return page->Names(); }

  PageDriver driver{kSkins};
  DriverPage* page = nullptr;
};

// ---- pointer ----

TEST_F(ButtonPage, PlainButtonRaisesItsCommandOnlyForAReleaseInsideItsEdges) {
  TVOZADEzarerElementButton* plain = Button("plain");
  ASSERT_NE(plain, nullptr);
  // The button stands at (10, 10) and is 100 x 40; its right and bottom edges count as inside.
  const struct {
    int32_t x, y;
    bool raises;
  } releases[] = {{50, 30, true},  {110, 50, true}, {10, 10, true},   {111, 30, false},
                  {50, 51, false}, {9, 30, false},  {200, 200, false}};
  for (const auto& r : releases) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    page->received.clear();
    // The press is at the same inside point in every row and only the release point varies.
    // Horizontally, 10 + 100 = 110 still raises while 111 and 9 do not. The pressed state is
    // cleared in both cases; only the command depends on where the release falls.
    driver.PointerDown(50, 30);
    EXPECT_EQ(plain->pressed, 1);
    driver.PointerUp(r.x, r.y);
    EXPECT_EQ(plain->pressed, 0);
    EXPECT_EQ(Names(), r.raises ? std::vector<std::string>{"plainCommand"} : std::vector<std::string>{});
  }
}

TEST_F(ButtonPage, OtherMouseButtonsAndMovesDoNothing) {
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->OnMouseDown(5, 5, 1, 0);
  EXPECT_EQ(plain->pressed, 0);
  // One flag goes through all three handlers, so a single one of them claiming the event would
  // show in the check at the end.
  bool handled = false;
  plain->OnMouseMove(5, 5, 0, handled, 0);
  plain->OnMouseUp(5, 5, 1, handled);
  plain->OnContextMenu(5, 5, handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(Names().empty());
}

// Click is only the first half of a press: it sets pressed, returns false and raises nothing. The
// command comes from CancelClick, which acts as the release.
TEST_F(ButtonPage, ClickPressesAndCancelClickRaisesThePlainCommand) {
  TVOZADEzarerElementButton* plain = Button("plain");
  EXPECT_FALSE(plain->Click());
  EXPECT_EQ(plain->pressed, 1);
  EXPECT_TRUE(Names().empty());
  plain->CancelClick();
  EXPECT_EQ(plain->pressed, 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"plainCommand"});
}

TEST_F(ButtonPage, ToggleButtonAlternatesItsLookAndRaisesOnEveryRelease) {
  TVOZADEzarerElementButton* toggle = Button("toggle");
  // The look flips on the press and the release leaves it alone, which gives 1, 0, 1 over three
  // clicks. Unlike a plain button, a toggling one raises its command even when the pointer is let
  // go outside it.
  const int32_t expectedPressed[] = {1, 0, 1};
  for (int32_t i = 0; i < 3; i++) {
    driver.PointerDown(20, 120);
    EXPECT_EQ(toggle->pressed, expectedPressed[i]);
    driver.PointerUp(300, 230);  // far outside: still raised
    EXPECT_EQ(toggle->pressed, expectedPressed[i]);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"toggled", "toggled", "toggled"}));
}

// ---- repeating ----

TEST_F(ButtonPage, RepeatingButtonTappedQuicklyRaisesOnceWithSoundThenTheEndCommand) {
  TVOZADEzarerElementButton* repeat = Button("repeat");
  repeat->onCommandSound = "beep";
  driver.PointerDown(20, 70);
  EXPECT_TRUE(repeat->timerRegistered);
  driver.engine.Tick(50);  // shorter than the interval of 100 ms
  // No tick has raised the command yet, so the release raises "step" itself, with its sound,
  // before "stepEnd". This keeps a quick tap from being lost.
  driver.PointerUp(20, 70);
  EXPECT_FALSE(repeat->timerRegistered);
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "stepEnd"}));
  ASSERT_EQ(driver.engine.sounds.size(), 1u);  // the end command is silent
  EXPECT_EQ(driver.engine.sounds[0].first, "beep");
}

TEST_F(ButtonPage, RepeatingButtonHeldRaisesOncePerTickSilentlyAndOnlyTheEndOnRelease) {
  TVOZADEzarerElementButton* repeat = Button("repeat");
  repeat->onCommandSound = "beep";
  driver.PointerDown(20, 70);
  // Each step of 101 ms is just past the 100 ms interval, so it raises the command once.
  // repeatRaised then tells the release that the command has already gone out, which leaves only
  // "stepEnd" to raise.
  for (int32_t i = 0; i < 3; i++) driver.engine.Tick(101);
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "step", "step"}));
  EXPECT_TRUE(repeat->repeatRaised);
  driver.PointerUp(20, 70);
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "step", "step", "stepEnd"}));
  EXPECT_TRUE(driver.engine.sounds.empty());
  EXPECT_EQ(repeat->pressed, 0);
  // No timer after the release.
  driver.engine.Tick(500);
  // 500 ms would cover several intervals if the timer were still running, so a count that stays at
  // four shows that the release stopped it.
  EXPECT_EQ(Names().size(), 4u);
}

TEST_F(ButtonPage, SecondPressWhileTheTimerRunsOnlyClearsRepeatRaised) {
  TVOZADEzarerElementButton* repeat = Button("repeat");
  driver.PointerDown(20, 70);
  driver.engine.Tick(101);
  ASSERT_TRUE(repeat->repeatRaised);
  // Kept to show that the second press does not restart the interval: lastTickTime must be the
  // same after it.
  const uint32_t started = repeat->lastTickTime;
  repeat->OnMouseDown(5, 5, 0, 0);
  EXPECT_FALSE(repeat->repeatRaised);
  EXPECT_TRUE(repeat->timerRegistered);
  EXPECT_EQ(repeat->lastTickTime, started);
  bool handled = false;
  repeat->OnMouseUp(5, 5, 0, handled);  // no tick since the second press: raised once more
  // The first "step" comes from the tick. The second comes from the release, because the second
  // press had cleared repeatRaised, and "stepEnd" follows as usual.
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "step", "stepEnd"}));
}

TEST_F(ButtonPage, LeavingStopsTheRepeatButTheReleaseCompletesThePress) {
  TVOZADEzarerElementButton* repeat = Button("repeat");
  driver.PointerDown(20, 70);
  repeat->hover = true;
  // Leaving stops the timer and clears hover but keeps pressed at 1. With no tick raised, the
  // later release inside is handled like a quick tap and gives "step" and then "stepEnd".
  repeat->OnMouseLeave(0, 0, 0);
  EXPECT_FALSE(repeat->hover);
  EXPECT_FALSE(repeat->timerRegistered);
  EXPECT_EQ(repeat->pressed, 1);
  driver.engine.Tick(300);
  EXPECT_TRUE(Names().empty());
  driver.PointerUp(20, 70);
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "stepEnd"}));
}

TEST_F(ButtonPage, RepeatingButtonDisabledWhileHeldEndsThePressOnItsNextTick) {
  TVOZADEzarerElementButton* repeat = Button("repeat");
  driver.PointerDown(20, 70);
  // Disabling by the field alone changes nothing at once. The next tick finds the button disabled,
  // clears pressed and stops the timer, and raises neither "step" nor "stepEnd".
  repeat->enabled = false;
  driver.engine.Tick(101);
  EXPECT_EQ(repeat->pressed, 0);
  EXPECT_FALSE(repeat->timerRegistered);
  EXPECT_TRUE(Names().empty());
}

// ---- disabled, keys ----

TEST_F(ButtonPage, DisabledButtonIgnoresPressesAndAReleaseClearsAPendingPress) {
  TVOZADEzarerElementButton* off = Button("off");
  driver.PointerDown(20, 170);
  EXPECT_EQ(off->pressed, 0);
  // A press on a disabled button is ignored, so the pending press and its timer are set up by
  // hand, as if the button had been disabled while held. The release must clear both without
  // raising a command.
  off->pressed = 1;
  driver.engine.StartElementTimer(off);
  driver.PointerUp(20, 170);
  EXPECT_EQ(off->pressed, 0);
  EXPECT_FALSE(off->timerRegistered);
  EXPECT_TRUE(Names().empty());
}

TEST_F(ButtonPage, EnterAndSpacePressOnKeyDownAndRaiseOnKeyUp) {
  TVOZADEzarerElementButton* plain = Button("plain");
  // Keys go to the focused element, so the button needs the focus before Enter (13) and Space (32)
  // are sent. Each key works like the pointer: down presses, up raises the command.
  page->SetFocusedElement(plain, false);
  for (int32_t key : {13, 32}) {
    SCOPED_TRACE(key);
    page->received.clear();
    EXPECT_TRUE(driver.KeyDown(key));
    EXPECT_EQ(plain->pressed, 1);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(driver.KeyUp(key));
    EXPECT_EQ(plain->pressed, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"plainCommand"});
  }
  bool handled = false, handled2 = false;
  plain->OnChar(13, handled, handled2, 0);
  EXPECT_TRUE(handled);
  // Emptied after OnChar, so the last check sees only what key 65 raises.
  page->received.clear();
  driver.Key(65);  // other keys go to the element's handlers
  EXPECT_EQ(plain->pressed, 0);
  EXPECT_TRUE(Names().empty());
}

// ---- sizes ----

TEST_F(ButtonPage, PreferredSizeOfALabelIsItsTextPlusPaddingAndBorders) {
  TVOZADEzarerElementButton* plain = Button("plain");
  TVOZADEzarerTextSize wide, narrow;
  // The width is compared with a measure without a limit (-1), the height with the text held to
  // 200 pixels, the same width that is given to GetPreferredHeight below.
  driver.engine.MeasureText(wide, plain->font, plain->label, -1, 0);
  driver.engine.MeasureText(narrow, plain->font, plain->label, 200, 0);
  ASSERT_GT(wide.width, 0);  // a real font is measured
  // Padding 2 at the sides and 4 above and below (scale 1), no border.
  EXPECT_EQ(plain->GetPreferredWidth(40), wide.width + 4);
  EXPECT_EQ(plain->GetPreferredHeight(200), narrow.height + 8);
  plain->SetAttribute("border", "Solid 3 #000000");
  // Results are cached per request, so without this the width already worked out for 40 could come
  // back without the new border. The border adds 3 on each side, hence the extra 6.
  plain->ClearSizeCache();
  EXPECT_EQ(plain->GetPreferredWidth(40), wide.width + 4 + 6);
  // Limits hold the result.
  plain->maximumWidth = 10;
  // The two limits pull in opposite directions: a maximum of 10 cuts a width that would be larger,
  // and a minimum of 500 raises a height that would be smaller.
  plain->minimumHeight = 500;
  plain->ClearSizeCache();
  EXPECT_EQ(plain->GetPreferredWidth(40), 10);
  EXPECT_EQ(plain->GetPreferredHeight(200), 500);
}

TEST_F(ButtonPage, PreferredSizeIsCachedPerRequestUntilTheCacheIsCleared) {
  TVOZADEzarerElementButton* plain = Button("plain");
  const int32_t h = plain->GetPreferredHeight(200);
  const int32_t w = plain->GetPreferredWidth(40);
  // Written straight to the field, which does not touch the cache: the same two requests still
  // give the old sizes until ClearSizeCache. Code that changes a label this way has to clear the
  // cache itself.
  plain->label = "A much longer label than before";
  EXPECT_EQ(plain->GetPreferredHeight(200), h);
  EXPECT_EQ(plain->GetPreferredWidth(40), w);
  plain->ClearSizeCache();
  EXPECT_GT(plain->GetPreferredWidth(40), w);
  // A height asked for width -1 is never mistaken for a width asked for height -1.
  plain->ClearSizeCache();
  // Both requests carry the number -1, so a cache that looked only at the number would return the
  // width as the height. The check relies on this label being measured with a different width and
  // height.
  const int32_t width = plain->GetPreferredWidth(-1);
  EXPECT_NE(plain->GetPreferredHeight(-1), width);
}

TEST_F(ButtonPage, PreferredSizeOfAnImageUsesImageScaleOrTheSkinScale) {
  MemoryBitmap image(driver.engine, 20, 10, TColorIG(0x0000FF));
  MemoryBitmap back(driver.engine, 30, 14, TColorIG(0x00FF00));
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->imageBitmap = image.bitmap.IsValid() ? &image.bitmap : nullptr;
  ASSERT_NE(plain->imageBitmap, nullptr);
  // The image is 20 x 10. Scales of 0 and 0.1 both count as not set and give way to the skin scale
  // of 1, so the size stays 20 x 10; 2 doubles it to 40 x 20 and 0.5 halves it to 10 x 5.
  const struct {
    float imageScale;
    int32_t width, height;
  } cases[] = {{0.0f, 20, 10}, {0.1f, 20, 10}, {2.0f, 40, 20}, {0.5f, 10, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.imageScale);
    plain->imageScale = c.imageScale;
    plain->ClearSizeCache();
    // The label does not widen a button with an image: padding 4 is below the image width.
    EXPECT_EQ(plain->GetPreferredWidth(40), std::max(c.width, 4));
    EXPECT_EQ(plain->GetPreferredHeight(100), c.height);
  }
  // A normal background bitmap wins over the image, at the skin scale.
  plain->backgrounds[TVOZADEzarerElement::kStateNormal].kind = TVOZADEzarerBackground::Bitmap;
  plain->backgrounds[TVOZADEzarerElement::kStateNormal].bitmap = &back.bitmap;
  plain->ClearSizeCache();
  // imageScale is still 0.5 from the last row above. The background's 30 x 14 comes back whole,
  // which shows that imageScale does not apply to it.
  EXPECT_EQ(plain->GetPreferredWidth(40), 30);
  EXPECT_EQ(plain->GetPreferredHeight(100), 14);
}

TEST_F(ButtonPage, EmptyLabelMeasuresAsPaddingAndBorderOnly) {
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->label = "";
  plain->ClearSizeCache();
  EXPECT_EQ(plain->GetPreferredWidth(40), 4);
  // An empty label adds no line height, so only the 4 above and the 4 below remain.
  EXPECT_EQ(plain->GetPreferredHeight(100), 8);
}

// ---- attributes and records ----

TEST_F(ButtonPage, AttributesReadBackAsWritten) {
  TVOZADEzarerElementButton* styled = Button("styled");
  ASSERT_NE(styled, nullptr);
  const struct {
    const char* name;
    const char* value;
  } expected[] = {{"imagePressed", "pressedName"}, {"imageFocus", "focusName"},
                  {"imageDisabled", "disabledName"}, {"onMultipleCommandEnd", "endName"},
                  {"imageScale", "1.5"},             {"imageAlign", "End"},
                  {"wordEllipsis", "true"},          {"mix", "true"},
                  {"autoPress", "false"},            {"raiseMultipleCommandsWhenPressed", "false"},
                  {"imageOffsetX", "3"},             {"imageOffsetY", "-2"},
                  {"label", "Styled"}};
  for (const auto& e : expected) EXPECT_STREQ(styled->GetAttribute(e.name).c_str(), e.value) << e.name;
  // Missing bitmaps stay null.
  EXPECT_EQ(styled->pressedBitmap, nullptr);
  EXPECT_EQ(styled->focusBitmap, nullptr);
  // An unknown alignment name keeps the current one.
  styled->SetAttribute("imageAlign", "Middle");
  EXPECT_EQ(styled->imageAlign, TVOZADEzarerElement::kEnd);
  // Only the exact text "true" turns a flag on. Any other spelling turns it off, so mix goes from
  // true to false here, while the unknown alignment name above left the old value in place.
  styled->SetAttribute("mix", "TRUE");
  EXPECT_FALSE(styled->mix);
}

// Every attribute of the button, set on a loose button in turn and read back: the text each
// kind of value gives (flags, numbers, names, the alignment), what a null, an unknown or a
// malformed value gives, and that a copy reads back the same.
TEST_F(ButtonPage, EveryButtonAttributeReadsBackAndCopies) {
  TVOZADEzarerElementButton loose;
  // The rows run in order on one button, so some depend on the row before: "Middle" reads back as
  // "End" because that was set just earlier. Numbers do not keep the old value: "x" gives 0.0,
  // "-7px" is read up to the first character that is not a digit, and 99999999999 is held at the
  // largest 32-bit value, 2147483647.
  const struct {
    const char* name;
    const char* value;
    const char* readBack;
  } cases[] = {
      {"imagePressed", "down", "down"},
      {"imageFocus", "lit", "lit"},
      {"imageDisabled", "grey", "grey"},
      {"imageDisabled", nullptr, ""},
      {"onMultipleCommandEnd", "stop", "stop"},
      {"autoPress", "true", "true"},
      {"autoPress", "TRUE", "false"},
      {"raiseMultipleCommandsWhenPressed", "true", "true"},
      {"wordEllipsis", "true", "true"},
      {"mix", "true", "true"},
      {"mix", nullptr, "false"},
      {"mix", "true", "true"},
      {"imageScale", "2", "2.0"},
      {"imageScale", "x", "0.0"},
      {"imageScale", "1.5", "1.5"},
      {"imageAlign", "End", "End"},
      {"imageAlign", "Middle", "End"},
      {"imageAlign", "AutoInvert", "AutoInvert"},
      {"imageOffsetX", "3", "3"},
      {"imageOffsetX", "-7px", "-7"},
      {"imageOffsetY", "99999999999", "2147483647"},
      {"label", "Go", "Go"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + (c.value ? c.value : "(null)"));
    loose.SetAttribute(c.name, c.value);
    EXPECT_STREQ(loose.GetAttribute(c.name).c_str(), c.readBack);
  }
  EXPECT_EQ(loose.GetAttribute(nullptr), "");
  TVOZADEzarerElementButton copy;
  copy.CopyFrom(&loose);
  // The loose button holds the last value given to each name, so imageDisabled is compared as
  // empty and imageAlign as "AutoInvert".
  for (const auto& c : cases) EXPECT_EQ(copy.GetAttribute(c.name), loose.GetAttribute(c.name)) << c.name;
}

TEST_F(ButtonPage, ImageAttributeLoadsTheBitmapThroughThePage) {
  MemoryBitmap pressedImage(driver.engine, 8, 8, TColorIG(0x0000FF));
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->SetAttribute("imagePressed", pressedImage.name.c_str());
  // The button points at the registered bitmap itself, not at a copy, so the bitmap has to exist
  // for as long as the button may paint with it.
  EXPECT_EQ(plain->pressedBitmap, &pressedImage.bitmap);
  // An empty name keeps the bitmap found before; a name without a page finds nothing.
  plain->SetAttribute("imagePressed", "");
  EXPECT_EQ(plain->pressedBitmap, &pressedImage.bitmap);
  TVOZADEzarerElementButton loose;
  loose.SetAttribute("imageFocus", pressedImage.name.c_str());
  EXPECT_EQ(loose.focusBitmap, nullptr);
  EXPECT_STREQ(loose.GetAttribute("imageFocus").c_str(), pressedImage.name.c_str());
}

TEST_F(ButtonPage, CompiledPageReadsBackEveryButtonField) {
  TVOZADEzarerElementButton* original = Button("styled");
  const std::vector<char> bytes = PageDriver::Compile(*page);
  DriverPage* again = driver.Show("pageButtons", &bytes);
  ASSERT_NE(again, nullptr);
  // Showing the page again raises "load" again, so it is dropped before the commands at the end
  // are compared.
  again->received.clear();
  auto* styled = dynamic_cast<TVOZADEzarerElementButton*>(again->FindById("styled", false));
  auto* repeat = dynamic_cast<TVOZADEzarerElementButton*>(again->FindById("repeat", false));
  auto* toggle = dynamic_cast<TVOZADEzarerElementButton*>(again->FindById("toggle", false));
  auto* canvas = dynamic_cast<TVOZADEzarerElementCanvas*>(again->FindById("canvas", false));
  ASSERT_TRUE(styled && repeat && toggle && canvas);
  // Different addresses show that the record built new objects; otherwise the loop below would
  // compare a button with itself.
  EXPECT_NE(styled, original);
  for (const char* name : {"imagePressed", "imageFocus", "imageDisabled", "onMultipleCommandEnd", "imageScale",
                           "imageAlign", "wordEllipsis", "mix", "imageOffsetX", "imageOffsetY", "label",
                           "onCommand", "width", "height"})
    EXPECT_EQ(styled->GetAttribute(name), original->GetAttribute(name)) << name;
  EXPECT_TRUE(repeat->raiseMultipleCommandsWhenPressed);
  EXPECT_EQ(repeat->onMultipleCommandEnd, "stepEnd");
  EXPECT_TRUE(toggle->autoPress);
  EXPECT_EQ(canvas->backgrounds[TVOZADEzarerElement::kStateNormal].colour.value, 0x0000FFu);
  // The compiled page behaves like the XML one.
  driver.PointerDown(20, 70);
  driver.engine.Tick(101);
  driver.PointerUp(20, 70);
  EXPECT_EQ(again->Names(), (std::vector<std::string>{"step", "stepEnd"}));
}

TEST_F(ButtonPage, TruncatedRecordLeavesTheDefaults) {
  TVOZADEzarerElementButton* styled = Button("styled");
  std::vector<char> bytes = PageDriver::Compile(*styled);
  // Cut the record inside the button's own fields: the element part reads, the rest keeps
  // the constructor's values, and nothing reads beyond the end.
  bytes.resize(bytes.size() - 10);
  TFicheroUMBdatos memory;
  memory.Abre(bytes.data(), static_cast<int64_t>(bytes.size()));
  char marker = 0;
  DString tag;
  // The marker and the tag stand in front of the element's own data in the record. They have to be
  // read first, because Create goes on from the position where this leaves the stream.
  memory >> marker >> tag;
  TVOZADEzarerElementButton copy;
  copy.Create(&driver.engine, page, page, nullptr, &memory);
  EXPECT_EQ(copy.label, "Styled");
  // The value is only held to the valid range of alignments, since the cut falls among the
  // button's fields. A half-read number outside that range would fail here.
  EXPECT_GE(copy.imageAlign, 0);
  EXPECT_LE(copy.imageAlign, TVOZADEzarerElement::kAutoInvert);
  // The copy was created with the fixture's page as its parent but is a local object, so it is
  // detached before it goes out of scope.
  copy.Detach();
}

TEST_F(ButtonPage, CopyFromTakesTheButtonFieldsButNotTheScrollBarLink) {
  TVOZADEzarerElementButton* styled = Button("styled");
  // Set to values other than the defaults, so that the clone's fields can match only if CopyFrom
  // really takes them.
  styled->showPressed = 1;
  styled->pressed = 1;
  TVOZADEzarerElementVScrollBar bar;
  styled->linkedScrollBar = &bar;
  std::unique_ptr<TVOZADEzarerElement> clone(styled->Clone());
  auto* copy = dynamic_cast<TVOZADEzarerElementButton*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->imagePressed, "pressedName");
  EXPECT_EQ(copy->imageAlign, TVOZADEzarerElement::kEnd);
  EXPECT_FLOAT_EQ(copy->imageScale, 1.5f);
  EXPECT_EQ(copy->imageOffsetY, -2);
  EXPECT_EQ(copy->showPressed, 1);
  EXPECT_EQ(copy->pressed, 1);
  EXPECT_TRUE(copy->mix);
  EXPECT_EQ(copy->linkedScrollBar, nullptr);
  // The scroll bar is a local that ends with this test, while the styled button lives on with the
  // page, so the link is removed first. The clone's page and engine are then cleared before it is
  // deleted, as it was never placed in the page.
  styled->linkedScrollBar = nullptr;
  copy->page = nullptr;
  copy->engine = nullptr;
}

// ---- painting ----

// Paints element into a fresh bitmap of the screen's size through a recording context.
struct Painted {
  // The painting happens in the constructor, so an element's state must be set before a Painted is
  // made from it; later changes do not reach the frame. The white fill comes first because
  // CountInk takes white as blank.
  explicit Painted(TVOZADEzarerElement& element, int32_t w = 320, int32_t h = 240) {
    frame.Create(w, -h, 32);
    frame.Fill(TColorIG(0xFFFFFF), 255);
    dc.BeginPaintDBuffer(&frame);
    element.Paint(&dc, 0, 0);
    dc.EndPaintDBuffer(TRectIG(0, 0, w, h));
  }
  // Pixels inside rect whose colour is exactly colour.
  int32_t CountColour(const TRectIG& rect, uint32_t colour) const {
    // The mask drops the top byte, so only the colour is compared. Right and bottom are exclusive,
    // so (0, 0, 320, 240) covers the whole default frame.
    int32_t n = 0;
    for (int32_t y = rect.top; y < rect.bottom; y++)
      for (int32_t x = rect.left; x < rect.right; x++)
        if ((frame.GetPixel(x, y).value & 0xFFFFFF) == colour) n++;
    return n;
  }
  // Pixels inside rect that are not white (text, in the tests that use it).
  int32_t CountInk(const TRectIG& rect) const {
    int32_t n = 0;
    for (int32_t y = rect.top; y < rect.bottom; y++)
      for (int32_t x = rect.left; x < rect.right; x++)
        if ((frame.GetPixel(x, y).value & 0xFFFFFF) != 0xFFFFFF) n++;
    return n;
  }
  // Declared before dc, so the context that painted into the frame is destroyed first.
  TDibIG frame;
  RecordingDC dc;
};

TEST_F(ButtonPage, CanvasPaintsItsStateBackgroundAndBorderOnly) {
  auto* canvas = dynamic_cast<TVOZADEzarerElementCanvas*>(driver.Find("canvas"));
  ASSERT_NE(canvas, nullptr);
  {
    Painted p(*canvas);
    // At (150, 10), 60 x 30: a green border of 2 pixels around a red fill (0x00BBGGRR).
    EXPECT_EQ(p.frame.GetPixel(150, 10).value & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(p.frame.GetPixel(151, 11).value & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(p.frame.GetPixel(152, 12).value & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(p.frame.GetPixel(180, 25).value & 0xFFFFFF, 0x0000FFu);
    // The last pixel inside is at 150 + 60 - 1 = 209 and 10 + 30 - 1 = 39, still on the border;
    // column 210 is already outside and stays white.
    EXPECT_EQ(p.frame.GetPixel(209, 39).value & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(p.frame.GetPixel(210, 25).value & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(p.dc.Count("DrawText"), 0);
  }
  // Disabled wins over pressed and focused.
  canvas->pressed = 1;
  page->SetFocusedElement(canvas, false);
  // Now the canvas is pressed, focused and disabled at once, and it must paint the disabled border
  // (black) and fill (grey).
  canvas->enabled = false;
  {
    Painted p(*canvas);
    EXPECT_EQ(p.frame.GetPixel(150, 10).value & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(p.frame.GetPixel(180, 25).value & 0xFFFFFF, 0x808080u);
  }
}

TEST_F(ButtonPage, CanvasWithoutBackgroundsOrBordersDrawsNothing) {
  // A loose canvas with no page or engine: Paint has to manage without both. The 40 x 40 frame is
  // larger than the canvas, so a stray draw beyond its edges would be counted too.
  TVOZADEzarerElementCanvas canvas;
  canvas.SetBounds(0, 0, 30, 30);
  Painted p(canvas, 40, 40);
  EXPECT_EQ(p.CountInk(TRectIG(0, 0, 40, 40)), 0);
}

TEST_F(ButtonPage, LabelIsDrawnInTheStateColourInsideThePadding) {
  TVOZADEzarerElementButton* plain = Button("plain");
  // Colour texts are written #RRGGBB; the values are 0x00BBGGRR.
  plain->SetAttribute("foreground", "#FF0000");
  plain->SetAttribute("foregroundPressed", "#00FF00");
  plain->SetAttribute("foregroundDisabled", "#0000FF");
  const TRectIG area(10, 10, 110, 50);
  // In the third row showPressed alone leaves the label in the normal colour, although it does
  // switch the background and the image. In the last row disabled wins over pressed.
  const struct {
    int32_t pressed;
    int32_t showPressed;
    bool enabled;
    uint32_t colour;  // 0x00BBGGRR
  } cases[] = {{0, 0, true, 0x0000FF}, {1, 0, true, 0x00FF00}, {0, 1, true, 0x0000FF}, {1, 0, false, 0xFF0000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pressed) + std::to_string(c.showPressed) + std::to_string(c.enabled));
    plain->pressed = c.pressed;
    plain->showPressed = c.showPressed;
    plain->enabled = c.enabled;
    Painted p(*plain);
    EXPECT_GT(p.CountColour(area, c.colour), 0);
    // All the ink less the ink inside the button is the ink outside it, which must be none.
    EXPECT_EQ(p.CountInk(TRectIG(0, 0, 320, 240)) - p.CountInk(area), 0);
  }
}

TEST_F(ButtonPage, PaintingNeverChangesTheLabel) {
  TVOZADEzarerElementButton* plain = Button("plain");
  // Upper case is applied to what is drawn, so Paint has to work on a copy of the text; writing it
  // back would turn the label into "PLAIN".
  plain->font.upperCase = true;
  Painted p(*plain);
  EXPECT_EQ(plain->label, "Plain");
  EXPECT_GT(p.CountInk(TRectIG(10, 10, 110, 50)), 0);
}

TEST_F(ButtonPage, ImageHidesTheLabelUnlessMixedAndStateImagesDoNot) {
  MemoryBitmap image(driver.engine, 20, 10, TColorIG(0x00FF00));
  MemoryBitmap pressedImage(driver.engine, 20, 10, TColorIG(0xFF0000));
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->SetAttribute("foreground", "#FF0000");  // 0x0000FF
  plain->SetAttribute("imagePressed", pressedImage.name.c_str());
  {
    Painted p(*plain);  // state image only: the label shows, no image is drawn
    EXPECT_GT(p.CountColour(TRectIG(10, 10, 110, 50), 0x0000FF), 0);
    EXPECT_EQ(p.dc.Count("StretchDIBits_Transparent"), 0);
  }
  plain->imageBitmap = &image.bitmap;
  {
    Painted p(*plain);
    // The element's own image hides the label completely while mix is off. The position below
    // follows from centring: 10 + (100 - 20) / 2 = 50 and 10 + (40 - 10) / 2 = 25.
    EXPECT_EQ(p.CountColour(TRectIG(10, 10, 110, 50), 0x0000FF), 0);
    // Centred in the 100 x 40 rectangle at (10, 10).
    EXPECT_EQ(p.dc.CallsStartingWith("StretchDIBits_Transparent"),
              std::vector<std::string>{"StretchDIBits_Transparent((50,25,70,35),(0,0,20,10),20x10x32,0x00FF00FF)"});
  }
  MemoryBitmap large(driver.engine, 40, 30, TColorIG(0x00FF00));
  plain->imageBitmap = &large.bitmap;
  plain->mix = true;
  {
    Painted p(*plain);
    // Mixed with Center alignment the image's centre stands half its width from the left
    // (10, 15, 50, 45); the default border radius 8 shrinks it on every side and the label
    // goes right of it.
    EXPECT_EQ(p.dc.CallsStartingWith("StretchDIBits_Transparent"),
              std::vector<std::string>{"StretchDIBits_Transparent((18,23,42,37),(0,0,40,30),40x30x32,0x00FF00FF)"});
    // Column 50 is 10 + 40, the image's right edge before the radius shrinks it. The label starts
    // from there and not from the shrunken edge at 42, so no text colour may appear to its left.
    EXPECT_GT(p.CountColour(TRectIG(50, 10, 110, 50), 0x0000FF), 0);
    EXPECT_EQ(p.CountColour(TRectIG(10, 10, 50, 50), 0x0000FF), 0);
  }
  plain->imageBitmap = &image.bitmap;
  plain->mix = false;
  plain->pressed = 1;
  {
    Painted p(*plain);
    EXPECT_EQ(p.dc.CallsStartingWith("StretchDIBits_Transparent"),
              std::vector<std::string>{"StretchDIBits_Transparent((50,25,70,35),(0,0,20,10),20x10x32,0x00FF00FF)"});
    // Both images are 20 x 10, so the recorded call is the same as for the normal one. Only the
    // pixel at the centre, blue and not green, tells that the pressed image was drawn.
    EXPECT_EQ(p.frame.GetPixel(60, 30).value & 0xFFFFFF, 0xFF0000u);
  }
}

TEST_F(ButtonPage, DisabledButtonWithoutItsImageShowsAGreyCopy) {
  MemoryBitmap image(driver.engine, 20, 10, TColorIG(0x0000FF));
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->imageBitmap = &image.bitmap;
  plain->enabled = false;
  Painted p(*plain);
  // An ASSERT, because the next check takes the first recorded call and must not run when there is
  // none.
  ASSERT_EQ(p.dc.Count("StretchDIBits_Transparent"), 1);
  // The grey copy of a 32-bit image stays 32 bits, keeping its alpha.
  EXPECT_NE(p.dc.CallsStartingWith("StretchDIBits_Transparent")[0].find("20x10x32"), std::string::npos)
      << p.dc.Dump();
  // The centre of the image, which covers (50, 25) to (70, 35). The source is pure red, so equal
  // red, green and blue can only come from the grey copy.
  const TColorIG pixel = p.frame.GetPixel(60, 30);
  EXPECT_EQ(pixel.GetR(), pixel.GetG());
  EXPECT_EQ(pixel.GetG(), pixel.GetB());
  EXPECT_EQ(image.bitmap.GetBits(), 32);  // the element image itself is untouched
}

TEST_F(ButtonPage, ShowPressedPaintsThePressedBackgroundAndImage) {
  MemoryBitmap image(driver.engine, 20, 10, TColorIG(0x00FF00));
  MemoryBitmap pressedImage(driver.engine, 20, 10, TColorIG(0xFF0000));
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->SetAttribute("backgroundPressed", "#808080");
  plain->SetAttribute("imagePressed", pressedImage.name.c_str());
  plain->imageBitmap = &image.bitmap;
  // pressed stays 0: showPressed alone is enough to bring up the pressed look. The point (12, 12)
  // shows the background, clear of the centred image, and (60, 30) the image.
  plain->showPressed = 1;
  Painted p(*plain);
  EXPECT_EQ(p.frame.GetPixel(12, 12).value & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(p.frame.GetPixel(60, 30).value & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ButtonPage, ImageAlignedToTheEndStandsAtTheContentsRightEdge) {
  MemoryBitmap image(driver.engine, 20, 10, TColorIG(0x00FF00));
  TVOZADEzarerElementButton* plain = Button("plain");
  plain->imageBitmap = &image.bitmap;
  plain->imageAlign = TVOZADEzarerElement::kEnd;
  plain->imageOffsetX = 1;
  plain->imageOffsetY = 2;
  // The offsets are added after aligning, so the image may pass the content's edge: its left is
  // 108 - 20 + 1 = 89 and its right 109. Vertically it is still centred, at 25, and then moved
  // down by 2 to 27.
  Painted p(*plain);
  // Content right = 110 - padding 2 = 108; the image is 20 wide; offsets (1, 2).
  EXPECT_EQ(p.dc.CallsStartingWith("StretchDIBits_Transparent"),
            std::vector<std::string>{"StretchDIBits_Transparent((89,27,109,37),(0,0,20,10),20x10x32,0x00FF00FF)"});
}

}  // namespace
