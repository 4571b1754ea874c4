// A page keeps what the user did there through every rebuild: F11 and back, a window dragged
// to another size, night mode, the on-road look and another language rebuild the open pages
// (their descriptions may differ by orientation and scale), and each page comes back as the
// user left it, built for the new window, once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "AppTestKit.h"
#include "AppTestPages.h"
#include "RebuildKit.h"
#include "engine/Elements.h"
#include "pages/files/PageArbolDeDatos.h"

namespace {

using rebuild::Change;

// The data tree on top; null when another page is.
TPageArbolDeDatos* Tree(AppDriver& d) { return Top<TPageArbolDeDatos>(d); }

// The demo data's folder of that name (the root's child); null when there is none.
TElementoGPS* DataFolder(AppDriver& d, const char* name) {
  TElementoGPS* root = d.App()->Engine().GetRaizDatos();
  for (int32_t i = 0; root && i < root->NumHijos(); i++)
    if (root->Hijo(i)->GetNombre() == name) return root->Hijo(i);
  return nullptr;
}

struct ListCase {
  const char* what;
  std::function<void(AppDriver&)> open;
  const char* chosen;  // the row the user chooses ("" keeps the one the page chose)
};

// Each change in turn; after each the list shows the same rows with the same row chosen, its
// page was rebuilt once for the new window, and no frame is painted in the second after.
void CheckEachChange(AppDriver& d, const std::string& rows, int32_t chosen, std::vector<Change> changes,
                     int32_t rebuilds) {
  if (changes.empty()) return;
  const Change change = changes.front();
  changes.erase(changes.begin());
  rebuild::Apply(d, change);
  d.After(rebuild::kSettleMs, [rows, chosen, changes, rebuilds, change](AppDriver& d2) {
    SCOPED_TRACE(change.name);
    TPageArbolDeDatos* tree = Tree(d2);
    ASSERT_NE(tree, nullptr) << d2.PageStack();
    EXPECT_EQ(JoinedRowTexts(tree->lstItems, "|"), rows);
    EXPECT_EQ(tree->lstItems->selectedIndex, chosen);
    EXPECT_EQ(tree->rebuilds, rebuilds + 1) << "rebuilt once";
    EXPECT_FALSE(tree->NeedsReload()) << "built for the window's size and scale";
    EXPECT_FLOAT_EQ(tree->loadSkinScale, d2.UI()->configuration.skinScale);
    const int32_t frames = d2.Offscreen()->PresentCount();
    d2.After(1000, [rows, chosen, changes, rebuilds, frames](AppDriver& d3) {
      EXPECT_LE(d3.Offscreen()->PresentCount() - frames, 1) << "idle";
      TPageArbolDeDatos* now = Tree(d3);
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->rebuilds, rebuilds + 1) << "not rebuilt again";
      CheckEachChange(d3, rows, chosen, changes, rebuilds + 1);
    });
  });
}

}  // namespace

// Item: three lists copied their rows at every frame once the window changed size (the data
// tree's own refresh answered the page's rebuild, and the page never took the new size).
TEST(AppRebuildKeeps, AListShowsWhatItShowedAtTheNewSizeRebuiltOnceAndTheProgramGoesIdle) {
  const ListCase cases[] = {
      {"the data tree, Tracks chosen", [](AppDriver& d) { d.App()->ExecuteCommandNumber(126); }, "Tracks"},
      {"the tracks of a track's properties (< Tracks)",
       [](AppDriver& d) {
         TElementoGPS* tracks = DataFolder(d, "Tracks");
         ASSERT_NE(tracks, nullptr);
         ASSERT_GT(tracks->NumHijos(), 0);
         auto* list = new TPageArbolDeDatos(d.App(), tracks, 0, nullptr, false, tracks->Hijo(0)->GetNombre().c_str(), false);
         list->title = tracks->GetNombre();
         d.UI()->ShowPage(list);
       },
       ""},
      {"the category chooser of places by name",
       [](AppDriver& d) { d.App()->ExecuteCommandNumber(2528, nullptr, -1, "Ridgeline Trails.vmap"); }, ""},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppDriver driver(R"({"simulation": {"hold": true}})");
    driver.SetWindowSize(800, 480);
    driver.SetScreen(1920, 1080);  // a window on a larger screen, as on a desktop
    driver.Run("", [&c](AppDriver& d) {
      c.open(d);
      d.After(300, [&c](AppDriver& d1) {
        TPageArbolDeDatos* tree = Tree(d1);
        ASSERT_NE(tree, nullptr) << d1.PageStack();
        if (*c.chosen) {
          const int32_t row = RowWithText(tree->lstItems, c.chosen);
          ASSERT_GE(row, 0) << JoinedRowTexts(tree->lstItems, "|");
          tree->lstItems->selectedIndex = row;
        }
        const std::string rows = JoinedRowTexts(tree->lstItems, "|");
        ASSERT_GT(tree->lstItems->items.Count(), 0);
        CheckEachChange(d1, rows, tree->lstItems->selectedIndex,
                        {rebuild::kFullScreen, rebuild::kFullScreen, rebuild::DragTo(320, 240),
                         rebuild::DragTo(800, 480)},
                        tree->rebuilds);
      });
    });
  }
}
