// The properties page's rows: one editor per field chosen by the field's kind, with its name,
// enabled state, title and unit; the track bar of a transparency; texts written back by kind.
#include <gtest/gtest.h>

#include <string>

#include "PropertiesKit.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "controls/ElementTrackBar.h"
#include "engine/Propiedades.h"

using namespace props;

// Opens the properties page on one saved element and holds its rows against a table of expected
// editors. Each entry is looked up by name, then its control, enabled state, title and unit are
// compared. The two checks after the loop cover a pair of fields that share one row.
TEST(AppProperties, EveryKindOfRowGetsItsEditor) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    ASSERT_NE(page->editor, nullptr);
    struct Row {
      // The control's tag and the field's number, joined by a colon; buttons and labels are named
      // this way too.
      const char* name;
      const char* tag;
      bool enabled;
      const char* title;
      const char* units;  // "" hidden
    };
    const Row rows[] = {
        {"textbox:700", "textbox", true, "Name:", ""},
        {"textbox:920", "textbox", true, "Time:", ""},
        {"textbox:921", "textbox", true, "Date:", ""},
        {"textbox:41", "textbox", true, "Altitude:", "m"},
        {"combobox:922", "combobox", true, "Icon:", ""},
        {"checkbox:923", "checkbox", true, "Visible:", ""},
        {"combobox:19", "combobox", true, "Position:", ""},
        {"combobox:924", "combobox", true, "Photo:", ""},
        {"button:926", "button", true, "", ""},
        {"button:929", "button", true, "", ""},
        {"label:930", "label", false, "Created with", ""},
        {"textbox:932", "textbox", true, "Comment:", ""},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      TVOZADEzarerElement* editor = Editor(page, r.name);
      // Ends the whole step at the first missing editor, since the lines below dereference it.
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(std::string(editor->tag.c_str()), r.tag);
      EXPECT_EQ(editor->enabled, r.enabled);
      EXPECT_EQ(RowText(editor, "lblFieldTitle"), r.title);
      TVOZADEzarerElement* units = RowOf(editor)->FindById("lblFieldUnits", false);
      // A hidden unit label counts as "" whatever text it still holds, so only a visible one must
      // match, as "m" does for the altitude.
      EXPECT_EQ(units->visible ? std::string(units->label.c_str()) : std::string(), r.units);
    }
    EXPECT_EQ(std::string(Editor(page, "label:930")->label.c_str()), "Ondrel") << "the pair's value";
    // Field 931 must have no editor of its own, because 930's row already shows it.
    EXPECT_EQ(Editor(page, "label:931"), nullptr) << "the pair consumes its second field";
  });
}
