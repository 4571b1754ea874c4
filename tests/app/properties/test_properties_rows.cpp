// The properties page's rows: one editor per field chosen by the field's kind, with its name,
// enabled state, title and unit; the track bar of a transparency; texts written back by kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "PropertiesKit.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTrackBar.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"

using namespace props;

// Checks the rows that the properties page builds from an element's fields and what happens when
// their values change. An editor is found by its kind and field number, such as "textbox:700"; a
// test sets its value and raises the event that a user's change would send, then looks at the
// journal, the element or the editor. A write can rebuild the rows, so editors are looked up again
// after one. Probe elements supply fields that ordinary elements lack, such as unknown kinds and
// writes that fail.
TEST(AppProperties, EveryKindOfRowGetsItsEditor) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    ASSERT_NE(page->editor, nullptr);
    struct Row {
      const char* name;
      const char* tag;
      bool enabled;
      const char* title;
      const char* units;  // "" hidden
    };
    // The name holds the expected editor kind and the field number, and the tag must agree with
    // it. The label is the only disabled entry, and altitude the only one with a unit.
    const Row rows[] = {
        {"textbox:700", "textbox", true, "Name:", ""},
        {"textbox:920", "textbox", true, "Time:", ""},
        {"textbox:921", "textbox", true, "Date:", ""},
        {"textbox:41", "textbox", true, "Altitude:", "m"},
        {"combobox:922", "combobox", true, "Icon:", ""},
        {"checkbox:923", "checkbox", true, "Visible:", ""},
        {"combobox:934", "combobox", true, "Latitude:", ""},
        {"combobox:935", "combobox", true, "Longitude:", ""},
        {"combobox:924", "combobox", true, "Photo:", ""},
        {"button:926", "button", true, "", ""},
        {"button:929", "button", true, "", ""},
        {"label:930", "label", false, "Created with", ""},
        {"textbox:932", "textbox", true, "Comment:", ""},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      TVOZADEzarerElement* editor = Editor(page, r.name);
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(std::string(editor->tag.c_str()), r.tag);
      EXPECT_EQ(editor->enabled, r.enabled);
      EXPECT_EQ(RowText(editor, "lblFieldTitle"), r.title);
      TVOZADEzarerElement* units = RowOf(editor)->FindById("lblFieldUnits", false);
      // A hidden unit label counts as "" whatever text it may hold, which lets one column of the
      // table cover both cases.
      EXPECT_EQ(units->visible ? std::string(units->label.c_str()) : std::string(), r.units);
    }
    // Fields 930 and 931 share one row: "Created with" is its title and "Ondrel" its value. That
    // is why no separate label exists for 931.
    EXPECT_EQ(std::string(Editor(page, "label:930")->label.c_str()), "Ondrel") << "the pair's value";
    EXPECT_EQ(Editor(page, "label:931"), nullptr) << "the pair consumes its second field";
  });
}

// The element stores transparency while the bar shows opacity, so the value is turned round in
// both directions: 55 is shown as 255 - 55 = 200, and a bar set to 100 is stored as 255 - 100 =
// 155.
TEST(AppProperties, TransparencyShowsOpacityAndWritesThroughTheElement) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    auto* track = new TTrack("Coast");
    w.folder->AnyadeHijo(track);
    TPageProperties3* page = Open(d, track);
    auto* bar = dynamic_cast<TVOZADEzarerElementTrackBar*>(Editor(page, "trackbar:942"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximumValue, 255);
    EXPECT_EQ(bar->value, 200) << "55 shows as 255 - 55";
    auto* width = dynamic_cast<TVOZADEzarerElementTrackBar*>(Editor(page, "trackbar:941"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->maximumValue, 100) << "a plain bar keeps the template's maximum";
    bar->value = 100;
    // Setting the value only changes the bar; the write happens when this event reaches the
    // editor.
    Raise(bar, "trackBarValueChanged");
    TValCampo value;
    // Reads the field back from the track, not from the bar, so the check proves that the
    // converted value reached the element.
    ASSERT_TRUE(track->ValorCampo(kPropCampoTransparencia, value, false));
    EXPECT_EQ(value.numero, 155);
    EXPECT_EQ(Count(d, "Modifica_Campo_Global3"), 0) << "the element's own write, not the facade's";
    EXPECT_EQ(Editor(page, "trackbar:942"), bar) << "a track bar change does not rebuild the rows";

    // The audio settings' volume takes the volume bar's template.
    DString error;
    TElementoGPS* audio = d.App()->Engine().Visor()->GetConfigManager(0, "audio", error);
    ASSERT_NE(audio, nullptr) << error.c_str();
    // The variable now points to a second page. The first is not closed, because its width bar is
    // read once more at the end.
    page = Open(d, audio, 6);
    auto* volume = dynamic_cast<TVOZADEzarerElementTrackBar*>(Editor(page, "trackbar:950"));
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->showValueAsText) << "tkbTrackBarVolume";
    EXPECT_TRUE(width->showValueAsText) << "every level shows its value";
  });
}

// A route's line width and opacity show their value above the bar as the sound and
// brightness levels do (the width as a width, the opacity as a share), and the bar's knob stays
// inside its row, in the smallest window and the gray theme.
TEST(AppProperties, ARoutesLevelsShowTheirValueAndKeepTheKnobInTheRow) {
  AppDriver driver(R"({"settings": {"mode.onRoad": 1}})");
  driver.SetWindowSize(320, 240);
  driver.Run("", [](AppDriver& d) {
    // The test is about the gray theme, so it stops here if the start settings did not lead to it.
    ASSERT_STREQ(d.UI()->configuration.themeName.c_str(), "gray");
    // Searches depth first and returns the first element with that name, or null. A lambda cannot
    // name itself through auto, so it calls itself through the std::function, captured by
    // reference; it is used only while this step runs.
    std::function<TElementoGPS*(TElementoGPS*)> find = [&find](TElementoGPS* e) -> TElementoGPS* {
      if (!e) return nullptr;
      if (e->GetNombre() == "To Kestrel Lighthouse") return e;
      for (int32_t i = 0; i < e->NumHijos(); i++)
        if (TElementoGPS* found = find(e->Hijo(i))) return found;
      return nullptr;
    };
    TElementoGPS* route = find(d.App()->Engine().GetRaizDatos());
    ASSERT_NE(route, nullptr);
    TPageProperties3* page = Open(d, route);
    // Both delays are set from this same step, so the scroll at 300 comes before the measuring at
    // 600, when the page has had time to settle. A missing opacity bar is passed over here and
    // shows up later in the count of bars.
    d.After(300, [page](AppDriver&) {
      if (TVOZADEzarerElement* opacity = Editor(page, "trackbar:942")) opacity->ScrollIntoView();
    });
    d.After(600, [page](AppDriver& d2) {
      // A picture is saved only when the environment variable names a folder; the checks do not
      // depend on it.
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/route_levels_320x240.png");
      VectorP<TVOZADEzarerElement> all(8, 8, false);
      page->editor->boxFields->CollectDescendants(all, false);
      int32_t bars = 0, widths = 0;
      for (int32_t i = 0; i < all.Count(); i++) {
        auto* bar = dynamic_cast<TVOZADEzarerElementTrackBar*>(all.At(i));
        if (!bar) continue;
        bars++;
        SCOPED_TRACE(bar->name.c_str());
        EXPECT_TRUE(bar->showValueAsText);
        // The width reads as a width (the route's 4), the opacity as a share ("… %").
        const std::string text = bar->ValueText().c_str();
        if (bar->name == "trackbar:941") {
          widths++;
          EXPECT_EQ(text, "4");
        } else {
          // Only the ending is compared, so any share passes, "78 %" for example. The width is
          // pinned to the route's exact value instead.
          EXPECT_EQ(text.substr(text.size() - 2), " %") << text;
        }
        TVOZADEzarerRect b, row;
        bar->GetAbsoluteRect(b);
        // The bar and its row are both measured in absolute coordinates, so their edges can be
        // compared directly.
        RowOf(bar)->GetAbsoluteRect(row);
        EXPECT_GE(b.top, row.top);
        EXPECT_LE(b.bottom, row.bottom);
        ASSERT_TRUE(bar->imageBitmap && bar->imageBitmap->IsValid());
        // This rectangle starts at 0,0, so the knob is measured in the bar's own coordinates and
        // must be compared with the bar's height, not with the absolute edges above.
        const TRectIG thumb = bar->ThumbRect(bar->TrackRect(TRectIG(0, 0, bar->GetWidth(), bar->GetHeight())));
        // The value is written at the top of the bar, and the font size stands for the height of
        // that line; the knob must begin below it.
        EXPECT_GE(thumb.top, bar->font.size) << "under the value";
        EXPECT_LE(thumb.bottom, bar->GetHeight()) << "inside the bar and its row";
      }
      // The list holds pointers to the page's own elements, so it is emptied before the page is
      // dropped.
      all.Clear(false);
      // Without the counts the loop would pass on a page that has no bars at all.
      EXPECT_EQ(bars, 2) << "line width and opacity";
      EXPECT_EQ(widths, 1);
      DropAll(d2);
    });
  });
}

TEST(AppProperties, TypedTextsAreWrittenByKindOrNotAtAll) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    struct Case {
      const char* editor;
      const char* text;
      const char* call;   // the write's journal line (null: nothing written)
      const char* shown;  // the box's text after the rebuild (a refused text stays, marked)
    };
    // "12:30" is written as seconds of the day, 12 * 3600 + 30 * 60 = 45000. "01-02-2024" reads
    // day first, so 1706745600 is midnight UTC on 1 February. "3,5" takes the comma as decimal
    // point, and "1e400" is too large for a double. The rename comes last because journal lines
    // carry the current name: after it, lines would begin with Quay instead of Harbour, as its own
    // line already does.
    const Case cases[] = {
        {"textbox:920", "12:30", "Modifica_Campo_Global3(Harbour, 920, 45000, \"12:30\") -> true", "12:30"},
        {"textbox:920", "25:61", nullptr, "25:61"},
        {"textbox:921", "01-02-2024", "Modifica_Campo_Global3(Harbour, 921, 1706745600, \"01-02-2024\") -> true",
         "01-02-2024"},
        {"textbox:921", "31-02-2024", nullptr, "31-02-2024"},
        {"textbox:41", "3,5", "Modifica_Campo_Global3(Harbour, 41, 3.5, \"3,5\") -> true", nullptr},
        {"textbox:41", "1e400", nullptr, nullptr},
        {"textbox:41", "nan", nullptr, nullptr},
        {"textbox:700", "Quay", "Modifica_Campo_Global3(Quay, 700, 0, \"Quay\") -> true", "Quay"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.editor) + " " + c.text);
      // The journal keeps the writes of earlier cases, so each case is judged by the increase: one
      // for an accepted text, none for a refused one.
      const int32_t before = Count(d, "Modifica_Campo_Global3");
      auto* box = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, c.editor));
      ASSERT_NE(box, nullptr);
      box->value = c.text;
      Raise(box, "textBoxValueChanged");
      EXPECT_EQ(Count(d, "Modifica_Campo_Global3"), before + (c.call ? 1 : 0));
      if (c.call) {
        EXPECT_TRUE(d.JournalHas(c.call));
      }
      // An accepted write rebuilds the rows, so the box used above may be gone and has to be found
      // again by name.
      auto* rebuilt = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, c.editor));
      ASSERT_NE(rebuilt, nullptr);
      // A null here leaves the shown text unchecked, as for altitude, where only the write and the
      // error mark are compared.
      if (c.shown) {
        EXPECT_STREQ(rebuilt->value.c_str(), c.shown);
      }
      // The error mark must be the exact opposite of a write: set for a refused text, and clear
      // again after the next accepted one in the same field.
      EXPECT_EQ(rebuilt->showError, c.call == nullptr);
    }
    EXPECT_STREQ(w.harbour->GetNombre().c_str(), "Quay");
  });
}

TEST(AppProperties, UnusualFieldsReadOnlyNumbersAndFailedWrites) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    auto* probe = new Probe("Probe");
    // The altitude field is normally a text box; clearing editable turns its row into a label, so
    // it is looked up as "label:41" below.
    probe->Add(kCampoAltitud, kPropNumero, "12", 12).editable = 0;
    probe->Add(901, 999, "odd");                          // an unknown kind, editable
    probe->Add(902, 999, "odd too").editable = 0;         // an unknown kind, read-only
    probe->Add(903, kPropNumero, "", 0).hasOptions = true;  // an empty option list
    // Add returns a reference to the new field. Each one is fully set up before the next Add, so
    // no reference is used after the set of fields has changed.
    Probe::Field& quiet = probe->Add(904, kPropTexto, "quiet");
    quiet.fails = true;                                   // refused without a reason
    Probe::Field& loud = probe->Add(905, kPropTexto, "loud");
    loud.fails = true;
    loud.error = "Not now.";
    probe->Add(906, kPropEtiqueta, "");                   // a label without a value
    // The probe needs all its fields before Open, because the rows are made from what it holds at
    // that moment.
    w.folder->AnyadeHijo(probe);
    TPageProperties3* page = Open(d, probe);
    TVOZADEzarerElement* altitude = Editor(page, "label:41");
    ASSERT_NE(altitude, nullptr);
    EXPECT_STREQ(altitude->label.c_str(), "12 m") << "a read-only number: value, blank, unit";
    EXPECT_TRUE(altitude->parent->isFocusable) << "a read-only row's value box takes the focus";
    // Kind 999 has no editor of its own, so editable decides: field 901 falls back to a text box
    // and field 902 to a plain label.
    EXPECT_NE(dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:901")), nullptr);
    EXPECT_STREQ(Editor(page, "label:902")->label.c_str(), "odd too");
    EXPECT_EQ(Editor(page, "label:906"), nullptr) << "no row for an empty label";

    // An empty option list: nothing to choose, nothing written.
    auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:903"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(Raise(combo, "fillElementFieldOptionsCombo")) << "the list may open";
    EXPECT_EQ(combo->listBox->items.Count(), 0);
    // With no items in the list, index 3 points past its end. The change event must then leave the
    // element alone, so the count of writes stays at 0.
    combo->listBox->selectedIndex = 3;  // out of range
    Raise(combo, "comboBoxValueChanged");
    EXPECT_EQ(probe->writes, 0);

    // A refused write: the engine's text in a message box, none for an empty text.
    const int32_t pages = d.UI()->pages.Count();
    auto* quietBox = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:904"));
    quietBox->value = "x";
    Raise(quietBox, "textBoxValueChanged");
    EXPECT_EQ(d.UI()->pages.Count(), pages);
    auto* loudBox = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:905"));
    loudBox->value = "x";
    Raise(loudBox, "textBoxValueChanged");
    auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text.c_str(), "Not now.");
    EXPECT_EQ(box->style, 1);
    // Refused attempts count as well: one from field 904 and one from 905. The combo box above
    // added none.
    EXPECT_EQ(probe->writes, 2);
    EXPECT_STREQ(probe->fields[905].value.texto.c_str(), "loud") << "the row keeps the old value";
  });
}

// With no fields there is nothing to edit and nothing to focus, but the page still opens, explains
// itself in one row, and OK answers with 1 as for any other element.
TEST(AppProperties, AnElementWithoutFieldsSaysSoAndCloses) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    auto* empty = new Probe("Nothing here");
    w.folder->AnyadeHijo(empty);
    TPageProperties3* page = Open(d, empty, 6);
    // The count of two proves that the message stands alone, with no field rows next to it.
    ASSERT_NE(page->editor, nullptr);
    // The icon table (empty) and a row that says why the form is empty.
    EXPECT_EQ(page->editor->boxFields->childElements.Count(), 2);
    TVOZADEzarerElement* message = page->editor->boxFields->FindById("lblNoFields", true);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->IsShown());
    EXPECT_STREQ(message->label.c_str(), "This element has no properties to show.");
    EXPECT_EQ(page->editor->focusCandidate, nullptr);
    d.Command("ok");
    EXPECT_TRUE(page->closed);
    EXPECT_EQ(Count(d, "EndProperties(Nothing here, 1)"), 1);
  });
}

TEST(AppProperties, ButtonRowsAndCommandButtonsUseTheSkinsImages) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    // A child element's button is an arrow button; a command field's the skin's button.
    TVOZADEzarerElement* address = Editor(page, "button:929");
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address->image.c_str(), "commonMoreItems3");
    EXPECT_NE(address->imageBitmap, nullptr);
    TVOZADEzarerElement* command = Editor(page, "button:925");
    ASSERT_NE(command, nullptr);
    // Each of the five state backgrounds needs a loaded bitmap, not just a name; a failure prints
    // the name of the image that was not found.
    for (int32_t state = 0; state < 5; state++) {
      SCOPED_TRACE(state);
      if (command->enabled) {
        EXPECT_NE(command->backgrounds[state].bitmap, nullptr) << command->backgrounds[state].imageName.c_str();
      }
    }
    for (const char* name : {"commonOk", "commonButton", "commonButtonFocused", "commonButtonPressed",
                             "commonButtonDisabled", "commonMoreItems3"})
      EXPECT_NE(page->resourceManager.GetBitmap(name), nullptr) << name;
    // Every command offered as a button has its two images.
    TUserControlProperties* e = page->editor;
    // Image names are built from the command number, so a command numbered 151 needs
    // "commonCommand151" and "commonCommand151Pressed". Command 10 is left out of this rule. A new
    // command offered here needs both images, or this loop fails.
    for (int32_t i = 0; i < e->commandList.Count(); i++) {
      const int32_t n = e->commandList.At(i)->comanda;
      if (n == 10) continue;
      DString image("commonCommand");
      image << static_cast<int>(n);
      // A copy is made so that "Pressed" is added to it alone and the plain name can still be
      // looked up below.
      DString pressed(image);
      pressed << "Pressed";
      EXPECT_NE(page->resourceManager.GetBitmap(image.c_str()), nullptr) << image.c_str();
      EXPECT_NE(page->resourceManager.GetBitmap(pressed.c_str()), nullptr) << pressed.c_str();
    }
  });
}

// A track's length reads in the unit of its number, whatever the length and the language: in
// metres below a kilometre, in kilometres from it, as the track's row in the list says.
TEST(AppProperties, ATracksLengthShowsTheUnitOfItsNumber) {
  // The unit follows the rounded number: 999.7 m would round to 1000, so it must read "1.0 km" and
  // not "1000 m". Languages 0 and 1 are both expected to use a decimal point.
  const struct {
    int32_t language;
    double metres;
    const char* shown;
  } cases[] = {
      {0, 875, "875 m"}, {0, 8000, "8.0 km"}, {1, 723, "723 m"}, {1, 1200, "1.2 km"}, {0, 999.7, "1.0 km"},
  };
  AppDriver driver;
  driver.Run("", [&cases](AppDriver& d) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.shown);
      // The language is changed before the track and its page are made, so their texts are formed
      // in it.
      ASSERT_TRUE(d.App()->Engine().CambiaIdioma(c.language));
      auto* track = new TTrack("Walk");
      std::vector<TPuntoTrack> points(2);
      points[0].punto = TPuntoCoord(-28.0, 46.0);
      // One degree along a meridian is about 111194.93 m on a sphere of radius 6371 km, so 8000 m
      // becomes about 0.0719 degrees. Only the second coordinate moves; a step in longitude would
      // shrink with the latitude.
      points[1].punto = TPuntoCoord(-28.0, 46.0 + c.metres / 111194.93);
      track->SetPuntos(points);
      d.App()->Engine().GetRaizDatos()->AnyadeHijo(track);
      // Confirms the geometry before any text is compared. The tolerance of 0.05 m keeps 999.7
      // safely above 999.5, where rounding to whole metres would change the result.
      ASSERT_NEAR(track->Longitud(), c.metres, 0.05);
      TPageProperties3* page = Open(d, track);
      ASSERT_NE(page->editor, nullptr);
      TVOZADEzarerElement* length = Editor(page, "label:704");
      ASSERT_NE(length, nullptr);
      EXPECT_EQ(std::string(length->label.c_str()), c.shown);
      DString row;
      ASSERT_TRUE(track->GetDescripcionFila(row));
      EXPECT_STREQ(row.c_str(), c.shown) << "the list's row";
      // Closes this pass's page before the next language and track; the tracks themselves stay in
      // the data tree.
      d.UI()->ClosePage(page, true);
    }
    // The language belongs to the engine and not to a page, so it is set back to 0 after the last
    // case.
    d.App()->Engine().CambiaIdioma(0);
  });
}
