// PageDriver: loads a page description from a fixture skin at a given screen size and skin
// scale, lays it out, dumps every element's id and bounds and feeds the page pointer, key and
// command events. Every page test builds on it.
//
//   PageDriver driver;                        // skins copied from tests/fixtures/pages/skins
//   driver.SetScreen(480, 272, 1.5f);         // landscape at scale 1.5
//   DriverPage* page = driver.Show("pageSimple");
//   EXPECT_EQ(driver.Bounds("buttonOk"), "10 20 100 30");
//   driver.Key(40);                           // key down and up of the down arrow
//
// The fixture skins are copied into a private temporary folder first, so a test may add
// files (compiled pages, descriptions) without touching the sources. The engine is a
// TestEngine (virtual clock, recorded error boxes); its create-element hook makes a
// TVOZADEzarerElementUserControl for every tag that begins with "usercontrol", as the
// application's hook does.
//
// Input: pointer events go through the engine's own routing (OnMouseDown and OnMouseUp: the
// element under the pointer takes the press, in its own coordinates, and gets the release);
// keys go to the focused element, else to the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "TestEngine.h"

// A page built the way application pages are: its Create loads its description by name.
class DriverPage : public TestPage {
 public:
  DriverPage(TVOZADEzarer* engine_, const char* description_, const std::vector<char>* compiled_ = nullptr)
      : TestPage(engine_, description_), description(description_ ? description_ : "") {
    if (compiled_) {
      compiled = *compiled_;
      fromStream = true;
    }
  }
  // With compiled bytes: the page reads them as its compiled stream; otherwise LoadFromFile
  // of the description.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;

  std::string description;
  std::vector<char> compiled;  // a compiled page stream to read instead of the description
  bool fromStream = false;     // read `compiled` (even when empty)
  int32_t creations = 0;       // Create calls (Reload builds the page again)
};

class PageDriver {
 public:
  // Copies the skins folder (default: the fixture skins) into a temporary folder and loads
  // skin "default" with the theme "gray".
  explicit PageDriver(const std::string& skinsFolder = std::string(ONDREL_FIXTURES) + "/pages/skins");
  ~PageDriver();
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

  // Screen size and skin scale; landscape when wider than tall.
  void SetScreen(int32_t width, int32_t height, float scale);

  // Creates a DriverPage for the description (or for compiled bytes) and shows it on the
  // engine's page stack (Create, "load", layout). The driver deletes its pages.
  DriverPage* Show(const char* description, const std::vector<char>* compiled = nullptr);
  // Lays the top page out now.
  void Layout();
  // Paints the top page into a recording-free bitmap context (the engine's back buffer).
  void Paint();

  // The compiled record of element (its Save; a page's ends in '_') as bytes.
  static std::vector<char> Compile(TVOZADEzarerElement& element);
  // Writes bytes as file rel (for example "default/pageSimple.cpage") under the skins copy.
  void WriteFile(const std::string& rel, const std::vector<char>& bytes) const;
  void WriteFile(const std::string& rel, const std::string& text) const;

  // Every element of the top page in tree order, one line each: depth x 2 spaces, the id,
  // then the absolute left, top, width and height.
  std::string Dump();
  // "left top width height" of the element with that id (absolute), or "missing".
  std::string Bounds(const char* id);
  TVOZADEzarerElement* Find(const char* id);

  // Pointer events at screen coordinates (button 0 by default).
  void PointerDown(int32_t x, int32_t y, int32_t button = 0);
  void PointerUp(int32_t x, int32_t y, int32_t button = 0);
  void Click(int32_t x, int32_t y) {
    PointerDown(x, y);
    PointerUp(x, y);
  }
  // Key down then key up; returns whether either was handled.
  bool Key(int32_t key);
  bool KeyDown(int32_t key);
  bool KeyUp(int32_t key);
  // A command raised by the page itself; its result byte.
  bool Command(const char* name);

  DriverPage* Top();
  std::string SkinsPath() const { return root_; }

  TestEngine engine;

 private:
  std::string root_;
  std::vector<DriverPage*> pages_;
};
