// The map settings as a user meets them on the map (800 x 480, on road): an option that hides
// something gives its room to the map and leaves the banner's other content and a way to the
// main menu; a tap and a double tap on the map do what their settings say; the data-field row
// of the general settings edits the data bar and the data pages; the coordinate format names
// a point picked on the map.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MapPageKit.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementToolBar.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetPolivalentDataItem.h"
#include "pages/datafields/PagePolivalentData.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageMenu.h"
#include "pages/places/PageMenuMyDestinationsManagerNew.h"

namespace mapoptions {

// The demo drive held still (nothing moves between two looks), on road, in a window of
// 800 x 480.
const char* const kHeldOnRoad = R"({"simulation": {"hold": true}, "settings": {"mode.onRoad": 1}})";
constexpr int32_t kWidth = 800, kHeight = 480;
constexpr int32_t kMapSettings = 561;
constexpr double kSettle = 300;    // a page closed, the map laid out again
constexpr double kTapActs = 700;   // a tap acts once no second tap came

void RunOnRoad(const std::function<void(AppDriver&)>& step) {
  AppDriver driver(kHeldOnRoad);
  driver.SetWindowSize(kWidth, kHeight);
  driver.Run("", [&](AppDriver& d) { d.After(kSettle, step); });
}

TPointIG MapMiddle(AppDriver& d) {
  const mappage::Box map = mappage::On(MapPage(d)->gadget);
  return TPointIG((map.l + map.r) / 2, (map.t + map.b) / 2);
}

}  // namespace mapoptions

// Each option that hides a part of the map page (the small tool bar hides nothing: it comes
// in addition), set on its settings page: the page stays whole (every part drawn with its
// content, the map taking the rest, a way to the menu) and the map has the room it gave.
TEST(AppMapOptions, WhatAnOptionHidesGivesItsRoomToTheMapAndTheBannerAndTheMenuStay) {
  struct Case {
    const char* name;
    const char* editor;
    const char* value;
    // What the option names, on the map page as it now stands, given the map's box before.
    std::function<void(AppDriver&, const mappage::Box&)> named;
  };
  const Case cases[] = {
      {"small tool bar", "checkbox:966", "on",
       [](AppDriver& d, const mappage::Box&) {
         TPageMap* map = MapPage(d);
         EXPECT_TRUE(map->tlbInferiorToolBar->IsShown());
         // The banner keeps the next manoeuvre, its distance, the street, the clock and the menu.
         for (const char* id : {"boxNextManuobre", "boxNavigationNextDistance", "usercontrolMapInfoNext", "lblTime",
                                "btnNavigationMenu", "boxPolivalentDataTemplate"}) {
           TVOZADEzarerElement* e = map->FindById(id, false);
           ASSERT_NE(e, nullptr) << id;
           EXPECT_TRUE(e->IsShown() && !mappage::Seen(e).Empty()) << id;
         }
       }},
      {"navigation bars", "checkbox:967", "off",
       [](AppDriver& d, const mappage::Box& before) {
         TPageMap* map = MapPage(d);
         EXPECT_FALSE(map->boxNavigationNextDistance->IsShown());
         const mappage::Box now = mappage::On(map->gadget);
         EXPECT_LT(now.t, before.t) << "the map takes the banner's room";
         // The banner's clock stays in sight.
         VectorP<TVOZADEzarerElement> all(40, 40, false);
         map->CollectDescendants(all, false);
         bool clock = false;
         for (int32_t i = 0; i < all.Count(); i++)
           clock |= all.At(i)->IsShown() && !mappage::Seen(all.At(i)).Empty() && all.At(i)->label == "12:00";
         EXPECT_TRUE(clock) << "the clock";
       }},
      {"data bar", "checkbox:971", "off",
       [](AppDriver& d, const mappage::Box& before) {
         TPageMap* map = MapPage(d);
         EXPECT_FALSE(map->boxDatabar->IsShown());
         EXPECT_EQ(mappage::On(map->gadget).r - mappage::On(map->gadget).l, before.r - before.l + mappage::On(map->boxDatabar).r - mappage::On(map->boxDatabar).l);
       }},
      {"bottom bar", "checkbox:977", "off",
       [](AppDriver& d, const mappage::Box& before) {
         TPageMap* map = MapPage(d);
         EXPECT_FALSE(map->boxBottomBar->IsShown());
         EXPECT_GT(mappage::On(map->gadget).b, before.b) << "the map takes the band's room";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppDriver driver(R"({"simulation": {"hold": true}, "fields": {"86": {"text": "12:00"}},
                         "settings": {"mode.onRoad": 1}})");
    driver.SetWindowSize(mapoptions::kWidth, mapoptions::kHeight);
    driver.Run("", [&c](AppDriver& d) {
      d.After(mapoptions::kSettle, [&c](AppDriver& d2) {
        EXPECT_EQ(mappage::Joined(mappage::MapPageFaults(d2, mapoptions::kWidth, mapoptions::kHeight)), "") << "before";
        const mappage::Box before = mappage::On(MapPage(d2)->gadget);
        ASSERT_TRUE(mappage::ChangeSetting(d2, mapoptions::kMapSettings, "map", c.editor, c.value));
        d2.After(mapoptions::kSettle, [&c, before](AppDriver& d3) {
          EXPECT_EQ(mappage::Joined(mappage::MapPageFaults(d3, mapoptions::kWidth, mapoptions::kHeight)), "");
          c.named(d3, before);
        });
      });
    });
  }
}

// "A tap on the map opens": the menu, the data pages or the tool bars, as chosen.
TEST(AppMapOptions, ATapOnTheMapOpensWhatTheSettingSays) {
  struct Case {
    const char* choice;
    const char* page;  // the page on top after the tap ("" for the map's)
    bool toolMode;
  };
  const Case cases[] = {{"The menu", "TPageMenu", false},
                        {"The data pages", "TPagePolivalentData", false},
                        {"The tool bar", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    mapoptions::RunOnRoad([&c](AppDriver& d) {
      ASSERT_TRUE(mappage::ChangeSetting(d, mapoptions::kMapSettings, "map", "combobox:965", c.choice));
      d.After(mapoptions::kSettle, [&c](AppDriver& d2) {
        const TPointIG middle = mapoptions::MapMiddle(d2);
        d2.Offscreen()->InjectClick(middle.x, middle.y);
        d2.After(mapoptions::kTapActs, [&c](AppDriver& d3) {
          const std::string top = d3.UI()->pages.Count() > 1 ? DemangledName(typeid(*d3.UI()->GetTopPage())) : "";
          EXPECT_EQ(top, c.page) << d3.PageStack();
          EXPECT_EQ(d3.UI()->toolMode, c.toolMode);
        });
      });
    });
  }
}

// A double tap zooms the map in, and the tap the pair began with opens nothing; with "Double
// tap zooms in" unticked the two taps are taps.
TEST(AppMapOptions, ADoubleTapZoomsInAndATapActsOnceNoSecondTapCame) {
  for (const char* setting : {"on", "off"}) {
    SCOPED_TRACE(setting);
    mapoptions::RunOnRoad([setting](AppDriver& d) {
      ASSERT_TRUE(mappage::ChangeSetting(d, mapoptions::kMapSettings, "map", "checkbox:968", setting));
      d.After(mapoptions::kSettle, [setting](AppDriver& d2) {
        TVisor_VelmoraTarvo* viewer = d2.App()->Engine().Visor();
        const double before = viewer->GetMetrosPorPixel();
        const TPointIG middle = mapoptions::MapMiddle(d2);
        d2.Offscreen()->InjectClick(middle.x, middle.y);
        d2.After(120, [setting, before, middle](AppDriver& d3) {
          d3.Offscreen()->InjectClick(middle.x + 3, middle.y + 2);
          d3.After(mapoptions::kTapActs, [setting, before](AppDriver& d4) {
            const double now = d4.App()->Engine().Visor()->GetMetrosPorPixel();
            if (std::string(setting) == "on") {
              EXPECT_LT(now, before) << "zoomed in";
              EXPECT_FALSE(d4.UI()->toolMode) << "the pair's first tap brought no tool bars";
            } else {
              EXPECT_EQ(now, before) << "no zoom";
            }
            EXPECT_EQ(d4.UI()->pages.Count(), 1) << d4.PageStack();
          });
        });
      });
    });
  }
}

// General settings > Data fields edits the layout its row describes: the data bar and the
// data pages. A field added to the data bar shows on the map; a page removed shows in the
// row's text.
TEST(AppMapOptions, TheDataFieldsRowEditsTheDataBarAndThePages) {
  mapoptions::RunOnRoad([](AppDriver& d) {
    TPageProperties3* settings = mappage::OpenSettings(d, 501, "general");
    ASSERT_NE(settings, nullptr);
    auto* row = dynamic_cast<TVOZADEzarerElementComboBox*>(mappage::SettingsEditor(settings, "combobox:958"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(mappage::EditorValue(row), "Data bar and 2 pages: Trip, Altitude");
    row->RaiseCommand(row->beforeShowListCommand.c_str(), 0, 0, false);
    auto* editor = OpenTop<TPagePolivalentDataSelector>(d);
    ASSERT_NE(editor, nullptr) << d.PageStack();
    EXPECT_EQ(editor->cbbPanels->GetSelectedIndex(), 0) << "the data bar first";
    // A field the data bar does not show yet, checked.
    for (int32_t group = 1; group <= 4; group++) {
      auto* header = dynamic_cast<TVOZADEzarerElementBox*>(
          editor->boxElements->FindById(("boxGroup" + std::to_string(group)).c_str(), false));
      if (header) Send(editor, "groupChecked", "", header->FindById("chkElement", false));
    }
    int32_t added = 0;
    for (int32_t i = 0; i < editor->boxElements->childElements.Count() && !added; i++) {
      auto* r = dynamic_cast<TVOZADEzarerElementBox*>(editor->boxElements->childElements.At(i));
      if (!r) continue;
      auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(r->FindById("chkElement", false));
      if (r->id.strncmp("boxElement", 10) == 0 && check && !check->checked) {
        added = DString(r->id.c_str() + 10).atoi();
        Send(editor, "fieldChecked", "", check);
      }
    }
    ASSERT_GT(added, 0);
    // The last page removed (the question's answer comes as a later event).
    editor->cbbPanels->SetSelectedIndex(2);
    Send(editor, "panelChanged", "", editor->cbbPanels);
    Send(editor, "removePage");
    d.Command("yes");
    d.After(50, [added](AppDriver& d1) {
      ASSERT_NE(OpenTop<TPagePolivalentDataSelector>(d1), nullptr) << d1.PageStack();
      d1.Command("ok");
      d1.After(mapoptions::kSettle, [added](AppDriver& d2) {
        TPageProperties3* page = OpenTop<TPageProperties3>(d2);
        ASSERT_NE(page, nullptr) << d2.PageStack();
        EXPECT_EQ(mappage::EditorValue(mappage::SettingsEditor(page, "combobox:958")), "Data bar and 1 page: Trip");
        mappage::LeaveSettings(d2);
        d2.After(mapoptions::kSettle, [added](AppDriver& d3) {
          TPageMap* map = MapPage(d3);
          VectorP<TVOZADEzarerElement> all(40, 40, false);
          map->boxPolivalentDataTemplate->CollectDescendants(all, false);
          bool shown = false;
          for (int32_t i = 0; i < all.Count(); i++) {
            auto* field = dynamic_cast<TGadgetPolivalentDataItem*>(all.At(i));
            shown |= field && field->field == added && field->IsShown();
          }
          EXPECT_TRUE(shown) << "field " << added << " on the map's data bar";
        });
      });
    });
  });
}

// In degrees and minutes, a point picked on the map is named so wherever its name shows: the
// context menu's title and a destination made there.
TEST(AppMapOptions, DegreesAndMinutesNameAPointPickedOnTheMap) {
  for (const char* format : {"Decimal degrees", "Degrees and minutes"}) {
    SCOPED_TRACE(format);
    mapoptions::RunOnRoad([format](AppDriver& d) {
      ASSERT_TRUE(mappage::ChangeSetting(d, 501, "units", "combobox:979", format));
      d.After(mapoptions::kSettle, [format](AppDriver& d2) {
        const TPointIG middle = mapoptions::MapMiddle(d2);
        d2.Offscreen()->InjectClick(middle.x, middle.y, TOffscreenBackend::TMouseButton::Right);
        d2.After(mapoptions::kSettle, [format](AppDriver& d3) {
          auto* menu = OpenTop<TPageContextMenu>(d3);
          ASSERT_NE(menu, nullptr) << d3.PageStack();
          const std::string title = menu->lblElementTitle->label.c_str();
          const bool minutes = std::string(format) == "Degrees and minutes";
          // Degrees and minutes: "46<deg> 00.027' N, 28<deg> 00.000' W"; decimal: "46.00045, -28.00000".
          EXPECT_EQ(title.find("' N, ") != std::string::npos, minutes) << title;
          EXPECT_EQ(title.find("' W") != std::string::npos, minutes) << title;
          d3.App()->ExecuteCommandNumber(1101);
          auto* place = OpenTop<TPageMenuMyDestinationsManagerNew>(d3);
          ASSERT_NE(place, nullptr) << d3.PageStack();
          EXPECT_EQ(std::string(place->txtName->value.c_str()), title) << "the new destination's name";
          DropAll(d3);
        });
      });
    });
  }
}
