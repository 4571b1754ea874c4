// The properties page's answers and changes: zoom-to, a page closed from outside, closing all
// pages, option lists, the theme, check boxes, deferred and fatal data changes, a reload, the
// element's commands as buttons, Cancel's question, Escape as the back button, and the buttons
// kept on the screen at every size.
#include <gtest/gtest.h>

#include <string>

#include "AppTestKit.h"
#include "PropertiesKit.h"
#include "WindowSizes.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/Propiedades.h"
#include "engine/Settings.h"
#include "engine/TestDriver.h"
#include "engine/Town.h"
#include "offscreen/OffscreenBackend.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/map/PageMain.h"
#include "pages/menus/PageListas.h"
#include "pages/places/PageChooseLocation.h"
#include "pages/properties/PageProperties3.h"
#include "skin/Configuration.h"

using namespace props;

namespace {

// The engine's own properties request for element (mode 1).
void PropertiesClosingRequest(AppDriver& d, TElementoGPS* element) {
  // Raising the engine's own callback leaves a Properties request pending that the page has to
  // answer. The tests in this file that count EndProperties entries depend on that.
  TArgsCallback a;
  a.elemento = element;
  a.entero1 = 1;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Properties, a);
}

// Gives null when the row has no editor or its editor is not a combo box, so check the result
// before use. Rows are rebuilt after changes, so look the combo up again instead of keeping the
// pointer.
TVOZADEzarerElementComboBox* Combo(TPageProperties3* page, const char* name) {
  return dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, name));
}

}  // namespace

// Two requests are made in one run: Harbour is answered with 1 by zoom-to, then Pier with 0 by
// being closed. The journal must end with exactly those two answers.
TEST(AppPropertiesClosing, ZoomToAndPagesClosedFromOutsideAnswerOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    PropertiesClosingRequest(d, w.harbour);
    auto* page = dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage());
    // A failed ASSERT returns from this lambda alone, not from the test body. It still guards the
    // uses of page below.
    ASSERT_NE(page, nullptr);
    // Zoom-to shows the element on a map page of its own (modal): leave it at once.
    d.After(50, [](AppDriver& d2) { d2.Command("cancel"); });
    // The cancel has to be queued before this command. The map page is modal, so nothing placed
    // after this line could close it.
    d.Command("zoomto");
    EXPECT_EQ(Count(d, "EndProperties(Harbour, 1)"), 1);
    EXPECT_EQ(d.App()->Engine().Visor()->GetObjetoSeleccionado(), w.harbour);
    EXPECT_TRUE(d.JournalHas("app ExecuteCommand 157"));
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_FALSE(page->closed) << "zoom-to keeps the page";
    d.Command("ok");
    d.UI()->CloseMarkedPages(false);
    // The text stops at the parenthesis, so it counts answers for any element and any result. A
    // second answer from OK would raise the count to 2.
    EXPECT_EQ(Count(d, "EndProperties("), 1) << "zoom-to was the answer";

    // Closed from outside before answering: (element, 0), once.
    PropertiesClosingRequest(d, w.pier);
    ASSERT_NE(dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage()), nullptr);
    // Closing takes two steps: pages are marked first and taken off the stack by CloseMarkedPages.
    // The answer is looked for after both.
    d.UI()->ClosePagesUntilFirst(0);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(Count(d, "EndProperties(Pier, 0)"), 1);
    EXPECT_FALSE(d.App()->Engine().Pendiente(TVelmoraEngineInterface::EPeticion::Properties));
    // One answer for Harbour and one for Pier; a late repeat of either would make it 3.
    EXPECT_EQ(Count(d, "EndProperties("), 2);
  });
}

// Runs the same closing twice, with the setting cerrarPaginasPregunta at 0 (close at once) and at
// 1 (ask first).
TEST(AppPropertiesClosing, AskedToCloseAllPages) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& eng = d.App()->Engine();
    DString error;
    TElementoGPS* general = eng.Visor()->GetConfigManager(0, "general", error);
    ASSERT_NE(general, nullptr) << error.c_str();
    for (int32_t ask : {0, 1}) {
      SCOPED_TRACE(ask);
      eng.Config().cerrarPaginasPregunta.SetValor(ask);
      Walks w(d);
      Open(d, w.harbour, 0);  // a page below, which closing all pages closes too
      TPageProperties3* page = Open(d, general, 6);
      // The journal carries on from the first pass into the second, so ReloadMenus is measured as
      // a difference from this count and not as a total.
      const int32_t reloads = Count(d, "call ReloadMenus");
      // The flag is set by hand before OK, so the page finds it raised when it finishes. It must
      // be 0 again afterwards, or the next page to end would close everything too.
      eng.Visor()->cerrarPaginas = 1;  // the engine asks during EndProperties
      d.Command("ok");
      EXPECT_EQ(eng.Visor()->cerrarPaginas, 0) << "read and cleared";
      if (ask == 0) {
        EXPECT_EQ(Count(d, "call ReloadMenus"), reloads + 1);
        d.UI()->CloseMarkedPages(false);
        EXPECT_EQ(d.UI()->pages.Count(), 1) << "down to the first page";
      } else {
        // With the question on, OK closes nothing yet: the menus are not reloaded and the page
        // stays open until "yes" arrives.
        auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
        ASSERT_NE(box, nullptr);
        // The box says why in the language in force, not as the text's key.
        EXPECT_STREQ(box->text.c_str(), "The changes need all pages to close. Close them now?");
        EXPECT_EQ(Count(d, "call ReloadMenus"), reloads);
        EXPECT_FALSE(page->closed) << "waits for the question";
        d.Command("yes");
        d.UI()->CloseMarkedPages(false);
        EXPECT_EQ(Count(d, "call ReloadMenus"), reloads + 1);
        EXPECT_EQ(d.UI()->pages.Count(), 1);
      }
    }
  });
}

TEST(AppPropertiesClosing, OptionListsAndTheirChoices) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    // The icon: each row its picture and name, the shown one selected.
    TVOZADEzarerElementComboBox* icon = Combo(page, "combobox:922");
    ASSERT_NE(icon, nullptr);
    // The combo's text is the option's name with a space before it, next to the picture. The
    // field's own text has no such space, as the checks after the choice show.
    EXPECT_STREQ(icon->value.c_str(), " Flag");
    EXPECT_NE(icon->imageBitmap, nullptr) << "the symbol's picture beside its name";
    // The list is filled on request, so this command comes before its rows are counted or one is
    // selected.
    EXPECT_TRUE(Raise(icon, "fillElementFieldOptionsCombo"));
    ASSERT_EQ(icon->listBox->items.Count(), 4);
    EXPECT_STREQ(icon->listBox->items.At(2)->text.c_str(), "Star");
    EXPECT_EQ(icon->listBox->selectedIndex, 0);
    // Setting selectedIndex writes nothing by itself; the command raised next does the write. Row
    // 2 is "Star", so the field becomes number 2 with that text.
    icon->listBox->selectedIndex = 2;
    Raise(icon, "comboBoxValueChanged");
    TValCampo value;
    w.harbour->ValorCampo(kPropCampoIcono, value, true);
    EXPECT_EQ(value.numero, 2);
    EXPECT_STREQ(value.texto.c_str(), "Star");
    EXPECT_STREQ(Combo(page, "combobox:922")->value.c_str(), " Star") << "rebuilt";
    // The symbols' names are the language's in force, not picture names.
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(1));
    // Nothing is written between the two reads. The stored number still stands for the same symbol
    // and only its name follows the language.
    w.harbour->ValorCampo(kPropCampoIcono, value, true);
    EXPECT_STREQ(value.texto.c_str(), "Estrella");
    // So are the messages of a value refused.
    DString error;
    TValCampo latitude;
    // Latitude ends at 90 degrees, so 95 is refused. The message repeats the typed text after the
    // reason.
    latitude.texto = "95";
    EXPECT_FALSE(w.harbour->SetValorCampo(kPropCampoLatitud, latitude, error));
    EXPECT_STREQ(error.c_str(), "Latitud no v\xC3\xA1lida (fuera de rango): 95");
    TValCampo ninth;
    // The icon list has four rows, numbered 0 to 3, so 9 matches none of them.
    ninth.numero = 9;
    EXPECT_FALSE(w.harbour->SetValorCampo(kPropCampoIcono, ninth, error));
    EXPECT_STREQ(error.c_str(), "No es una de las opciones.");
    // Back to language 0, so that the rest of the test runs in the language it started with.
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(0));

    // A language list: flags and tall rows; the choice writes number and text.
    auto* probe = new Probe("Languages");
    Probe::Field& language = probe->Add(kPropCampoIdioma, kPropNumero, "English", 0);
    language.hasOptions = true;
    for (const char* name : {"English", "Spanish"}) {
      TValCampo o;
      // The size is read before the push, so each option's number equals its row: "English" gets 0
      // and "Spanish" gets 1. The later checks of row 1 and value 1 rely on this.
      o.numero = static_cast<double>(language.options.size());
      o.texto = name;
      language.options.push_back(o);
    }
    w.folder->AnyadeHijo(probe);
    page = Open(d, probe);
    TVOZADEzarerElementComboBox* combo = Combo(page, "combobox:10021");
    ASSERT_NE(combo, nullptr);
    Raise(combo, "fillElementFieldOptionsCombo");
    ASSERT_EQ(combo->listBox->items.Count(), 2);
    // Row 1 shows frame 1 of the flags, so the order of the pictures has to match the order of the
    // options.
    EXPECT_EQ(combo->listBox->items.At(1)->image,
              page->resourceManager.GetImageListFrame("languageFlags", 1, 32, 32, false));
    EXPECT_EQ(combo->listBox->minimumItemHeight, 140);
    EXPECT_EQ(combo->listBox->selectedIndex, 0);
    combo->listBox->selectedIndex = 1;
    Raise(combo, "comboBoxValueChanged");
    EXPECT_EQ(probe->fields[kPropCampoIdioma].value.numero, 1);
    EXPECT_STREQ(probe->fields[kPropCampoIdioma].value.texto.c_str(), "Spanish");
  });
}

TEST(AppPropertiesClosing, ThemeChoiceAndCheckBoxes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    auto* probe = new Probe("Look");
    // The theme field holds the key "day" and not the shown name "Day"; the page matches it
    // against the keys in the theme list.
    probe->Add(kPropCampoTemaUI, kPropTemaUI, "day");
    probe->Add(kPropCampoVisible, kPropCheck, "", 1);
    w.folder->AnyadeHijo(probe);
    // Each entry is key=name and ends with a semicolon. The list is set before the page opens
    // because the combo takes its rows from it.
    d.UI()->configuration.themeList = "day=Day;dark=Dark;night=Night;";
    TPageProperties3* page = Open(d, probe);
    TVOZADEzarerElementComboBox* theme = Combo(page, "combobox:956");
    ASSERT_NE(theme, nullptr);
    // No fill command is raised here, unlike for the icon: the theme combo has its rows as soon as
    // the page is open.
    ASSERT_EQ(theme->listBox->items.Count(), 3);
    // The dark row is hidden but keeps its place, so row numbers still match the list. That is why
    // "night" is row 2 below and not row 1.
    EXPECT_FALSE(theme->listBox->items.At(1)->visible) << "dark themes are not offered";
    EXPECT_EQ(theme->listBox->selectedIndex, 0) << "the theme in use";
    EXPECT_STREQ(theme->value.c_str(), "Day");
    Raise(theme, "comboBoxValueUIThemeChanged");
    EXPECT_EQ(probe->writes, 0) << "the theme in use is not written again";
    theme->listBox->selectedIndex = 2;
    Raise(theme, "comboBoxValueUIThemeChanged");
    EXPECT_EQ(probe->writes, 1);
    // The write carries both the row number and the theme's key, "night", not the name shown to
    // the user.
    EXPECT_EQ(probe->fields[kPropCampoTemaUI].value.numero, 2);
    EXPECT_STREQ(probe->fields[kPropCampoTemaUI].value.texto.c_str(), "night");
    // The mark is checked on the page itself, which is the top page here. The reload is only noted
    // at this point, so page can still be used below.
    EXPECT_TRUE(page->reloadMark) << "the theme was applied: the top page reloads";

    // A check box writes its state; a page that then needs a reload is marked for one.
    page->reloadMark = false;
    auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(Editor(page, "checkbox:923"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->checked);
    check->checked = false;
    // A theme name that differs from the one in use makes the page count as loaded under an old
    // theme, which is the condition for the reload.
    page->loadTheme = "a theme of before";
    Raise(check, "checkBoxValueChanged");
    EXPECT_EQ(probe->fields[kPropCampoVisible].value.numero, 0);
    EXPECT_TRUE(page->reloadMark);
  });
}

TEST(AppPropertiesClosing, DataChangesWaitForTheEditAndCloseForALockedElement) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    auto* name = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:700"));
    page->SetFocusedElement(name);
    name->value = "Harb";
    // Focus together with the modified flag stands for a user in the middle of typing. A rebuild
    // now would throw away the half-typed "Harb".
    name->modified = true;
    d.Command("zarnEngine_datosModificados");
    EXPECT_TRUE(page->editor->deferredRebuild);
    EXPECT_EQ(Editor(page, "textbox:700"), name) << "not rebuilt during the edit";
    // The flag is dropped before the command, as when typing ends. The command then writes "Harb"
    // and lets the waiting rebuild run.
    name->modified = false;
    Raise(name, "textBoxValueChanged");
    EXPECT_FALSE(page->editor->deferredRebuild);
    // From here on the old pointer is compared but not used. The rebuilt row has a text box of its
    // own, which is looked up afresh.
    EXPECT_NE(Editor(page, "textbox:700"), name) << "rebuilt once the edit ended";

    // An empty name is refused with the engine's text.
    auto* again = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:700"));
    // Two blanks count as an empty name. The refusal shows a message box, and the element keeps
    // "Harb" from the earlier edit.
    again->value = "  ";
    Raise(again, "textBoxValueChanged");
    auto* box = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->text.IsEmpty());
    EXPECT_STREQ(w.harbour->GetNombre().c_str(), "Harb");
    DropTop(d);

    // The engine locks the element: the next data change closes the page with 0.
    d.App()->Engine().Visor()->BloqueaElemento(w.harbour);
    d.Command("zarnEngine_datosModificados");
    EXPECT_TRUE(page->closed);
    // A false result is what becomes the 0 in the answer, the same as for a cancelled page.
    EXPECT_FALSE(page->result);
    d.App()->Engine().Visor()->BloqueaElemento(nullptr);
  });
}

TEST(AppPropertiesClosing, AReloadKeepsTheElementTheRecordsAndTheFieldRecord) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    // Sets up two things that a reload could lose: the neighbour shown in place of Harbour, and
    // one nested record on the stack.
    d.Command("showElementNext");
    Raise(Editor(page, "button:926"), "showElement");
    ASSERT_EQ(page->editor->recordStack.Count(), 1);
    page->Reload();
    // The editor is read through the page again after the reload, and not through a pointer taken
    // before it.
    ASSERT_NE(page->editor, nullptr);
    EXPECT_EQ(page->editor->currentElement, w.pier);
    EXPECT_EQ(page->editor->recordStack.Count(), 1);
    // A row of the nested record is there again, so the page came back at the record and not at
    // the element's first level.
    EXPECT_NE(Editor(page, "textbox:927"), nullptr);
    EXPECT_FALSE(page->reloadPending);
  });
}

// Compares the buttons with the editor's command list three ways: which ones there are, their
// order, and their place in the button box.
TEST(AppPropertiesClosing, TheElementsCommandsBecomeButtons) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    TUserControlProperties* e = page->editor;
    EXPECT_TRUE(d.JournalHas("call GetTools(Harbour, -2147483648) -> 0 entries"));
    EXPECT_TRUE(d.JournalHas("call GetContextMenuMapa(128, Harbour)"));
    // Collects the names of the command buttons in box order. It starts at child 2, past the
    // page's own first buttons, and leaves out the hidden template, which is no command itself.
    auto commandButtons = [e]() {
      std::string names;
      for (int32_t i = 2; i < e->boxButtons->childElements.Count(); i++) {
        TVOZADEzarerElement* b = e->boxButtons->childElements.At(i);
        if (b->onCommand == "menuItemClicked" && b != e->btnItemButtonTemplate) names += std::string(b->name.c_str()) + " ";
      }
      return names;
    };
    std::string expected;
    int32_t commands = 0;
    for (int32_t i = 0; i < e->commandList.Count(); i++) {
      // Entries whose comanda is 10 get no button, so they are left out of both the expected names
      // and the count.
      if (e->commandList.At(i)->comanda == 10) continue;
      expected += "button:" + std::string(e->commandList.At(i)->GetId2().c_str()) + " ";
      commands++;
    }
    ASSERT_GT(commands, 0);
    EXPECT_EQ(commandButtons(), expected) << "in item order, right before the hidden template";
    // The command buttons stand directly before the template, so the first one is found by
    // counting back from it. With the template at place 5 and 3 commands, the first is at 2.
    const int32_t firstAt = e->boxButtons->IndexOfChild(e->btnItemButtonTemplate) - commands;
    ASSERT_GE(firstAt, 2) << "after the page's own buttons";
    TVOZADEzarerElement* first = e->boxButtons->childElements.At(firstAt);
    // The picture's name is a fixed word with the command's number after it, so command 151 would
    // use "commonCommand151". The comparison needs the first list entry to be one that has a
    // button.
    DString image("commonCommand");
    image << static_cast<int>(e->commandList.At(0)->comanda);
    EXPECT_STREQ(first->image.c_str(), image.c_str());
    d.Command("showContextMenuAsButtons");
    EXPECT_EQ(commandButtons(), expected) << "rebuilt, not added again";
    // Five children are fixed and the rest are command buttons. A second build that did not remove
    // the first would exceed this sum.
    EXPECT_EQ(e->boxButtons->childElements.Count(), 5 + commands);

    // A command that succeeded rebuilds; 758 closes down to the first page.
    TItemComanda* entry = e->commandList.At(0);
    TVOZADEzarerCommand ended(page, "menuItemClickedEnd", static_cast<void*>(entry));
    page->OnCommand(ended);
    EXPECT_FALSE(page->closed);
    // The entry is fetched again because the command before it rebuilt the page, and the old
    // pointer may no longer belong to the list.
    entry = e->commandList.At(0);
    entry->comanda = 758;
    TVOZADEzarerCommand closing(page, "menuItemClickedEnd", static_cast<void*>(entry));
    page->OnCommand(closing);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(d.UI()->pages.Count(), 1);
  });
}

TEST(AppPropertiesClosing, LandscapeButtonsShareTheColumn) {
  AppDriver driver;
  // The screen is set before the run so that the page is laid out for it from the start. At 800 by
  // 260 it is much wider than high.
  driver.SetScreen(800, 260);
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour, 6);
    TUserControlProperties* e = page->editor;
    e->Relayout();
    // A height of -1 means that no button has been measured yet, so the first one is not compared.
    // Each later one is compared with the one before, which is enough to prove them all equal.
    int32_t visible = 0, total = 0, height = -1;
    bool equal = true;
    for (int32_t i = 0; i < e->boxButtons->childElements.Count(); i++) {
      TVOZADEzarerElement* b = e->boxButtons->childElements.At(i);
      if (!b->visible) continue;
      visible++;
      total += b->height;
      if (height >= 0 && b->height != height) equal = false;
      height = b->height;
    }
    // With one or two buttons the checks on equal height and on the total would prove little.
    ASSERT_GT(visible, 2);
    EXPECT_TRUE(equal);
    EXPECT_LE(total, e->boxButtons->height);
  });
}

// The track's colour chosen in its properties is the track's: the properties read it back and
// the map draws the track in it.
TEST(AppPropertiesClosing, ATracksColourReachesTheTrackAndTheMap) {
  AppDriver driver;
  // Both start at -1, so the test fails if the delayed steps do not run: -1 is not greater than -1
  // + 50.
  int32_t redBefore = -1, redAfter = -1;
  // Counts the pixels that are clearly red. The limits leave room for small differences in shade,
  // and i + 3 keeps the reads within the last whole pixel.
  const auto redPixels = [](AppDriver& d) {
    const std::vector<uint8_t>& frame = d.Offscreen()->FramePixels();
    int32_t count = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
      if (frame[i + 2] > 180 && frame[i + 1] < 60 && frame[i] < 60) count++;  // B, G, R, A
    return count;
  };
  driver.Run("", [&](AppDriver& d) {
    TTrack* track = d.App()->Engine().Pueblo().Track();
    ASSERT_NE(track, nullptr);
    // The wait gives the map time to draw before the first count. The track is copied into the
    // lambda because it is a local of a function that has returned by then; the two counts live in
    // the test body and can be referred to.
    d.After(500, [&, track](AppDriver& d2) {
      redBefore = redPixels(d2);
      TPageProperties3* page = Open(d2, track);
      auto* colour = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:940"));
      ASSERT_NE(colour, nullptr);
      Raise(colour, "fillElementFieldOptionsCombo");
      ASSERT_EQ(colour->listBox->items.Count(), 4);
      colour->listBox->selectedIndex = 1;  // red
      Raise(colour, "comboBoxValueChanged");
      // The colour keeps red in its lowest byte: D0 is 208, and green and blue are 20, or 32. That
      // passes the pixel test above, which wants red over 180 and the others under 60.
      EXPECT_EQ(static_cast<uint32_t>(track->GetColor()), 0x002020D0u);
      auto* again = dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:940"));
      ASSERT_NE(again, nullptr);
      EXPECT_NE(std::string(again->value.c_str()).find("Red"), std::string::npos) << "read back from the track";
      d2.Command("ok");  // kept (Cancel would give the track its colour back)
      d2.After(800, [&](AppDriver& d3) {
        EXPECT_EQ(d3.UI()->pages.Count(), 1) << d3.PageStack();
        d3.UI()->Invalidate(1);
        redAfter = redPixels(d3);
      });
    });
  });
  // The margin of 50 pixels keeps a few stray red ones elsewhere on the map from passing for the
  // track.
  EXPECT_GT(redAfter, redBefore + 50) << "the track is drawn red on the map";
}

// Cancel on an element's page gives the element back what its fields held when the page
// opened, nested records included; OK keeps the changes.
TEST(AppPropertiesClosing, CancelGivesTheElementItsValuesBackAndOkKeepsThem) {
  for (const char* button : {"cancel", "ok"}) {
    SCOPED_TRACE(button);
    // A driver for each button, so the "ok" pass does not start from what the "cancel" pass left
    // behind.
    AppDriver driver;
    driver.Run("", [button](AppDriver& d) {
      Walks w(d);
      // Reads from the element itself and not from the page, so it shows what was really written
      // or given back.
      const auto text = [&w](TEnumCampo field) {
        TValCampo v;
        w.harbour->ValorCampo(field, v, true);
        return std::string(v.texto.c_str());
      };
      // Taken before the page opens, as these are the values that Cancel has to restore.
      const std::string comment = text(kPropCampoComentario), notes = text(kPropCampoNotas);
      TPageProperties3* page = Open(d, w.harbour);
      TValCampo v;
      v.texto = "Changed";
      ASSERT_TRUE(page->editor->SetField(kPropCampoComentario, v));
      ASSERT_TRUE(page->editor->SetField(kPropCampoNotas, v));
      ASSERT_EQ(text(kPropCampoComentario), "Changed");
      d.Command(button);
      const bool kept = std::string(button) == "ok";
      if (!kept) {
        // Cancel asks before it drops the edits; "no" stays with them, "yes" drops them.
        for (const char* answer : {"no", "yes"}) {
          // The first turn meets the question raised by Cancel above. After "no", Cancel is sent
          // again at the end of the turn, so the second turn finds a new question to answer with
          // "yes".
          auto* question = dynamic_cast<TPageMessageBox*>(d.UI()->GetTopPage());
          ASSERT_NE(question, nullptr) << answer;
          EXPECT_STREQ(question->text.c_str(), "Discard the changes to \"Harbour\"?");
          EXPECT_FALSE(page->closed) << answer;
          EXPECT_EQ(text(kPropCampoComentario), "Changed") << answer;
          d.Command(answer);
          d.UI()->CloseMarkedPages(false);  // the question goes and answers the page
          // The order matters: the question leaves the stack, then what its answer posted is run,
          // and the second CloseMarkedPages removes the properties page if the answer closed it.
          d.UI()->DispatchPostedEvents();
          d.UI()->CloseMarkedPages(false);
          if (std::string(answer) == "no") {
            EXPECT_EQ(d.UI()->GetTopPage(), page);
            EXPECT_FALSE(page->closed);
            d.Command(button);
          }
        }
      }
      EXPECT_EQ(text(kPropCampoComentario), kept ? "Changed" : comment);
      EXPECT_EQ(text(kPropCampoNotas), kept ? "Changed" : notes);
      if (kept) {
        // After OK the page is marked but still on the stack, so its flag can be read.
        EXPECT_TRUE(page->closed);
      } else {
        // After "yes" the page has already been taken off the stack, so the stack is searched
        // instead of reading through the old pointer.
        for (int32_t i = 0; i < d.UI()->pages.Count(); i++)
          EXPECT_EQ(dynamic_cast<TPageProperties3*>(d.UI()->pages.At(i)), nullptr) << "the page closed";
      }
    });
  }
}

// Waypoints > Lookout > Properties, the name changed and confirmed, then Escape: Escape leads
// back as the page's back button does, so the list shows the new name and the change awaits a
// save; it does not drop what the user confirmed.
TEST(AppPropertiesClosing, EscapeKeepsAConfirmedEditAsTheBackButtonDoes) {
  AppDriver driver;
  driver.SetWindowSize(1024, 600);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(3101);
    auto* list = dynamic_cast<TPageListas*>(d.UI()->GetTopPage());
    ASSERT_NE(list, nullptr) << TopPage(d);
    // The row number is negative when no row has the text, here and in the checks at the end.
    const int32_t lookout = RowWithText(list->lstItems, "Lookout");
    ASSERT_GE(lookout, 0);
    // Each step is queued from inside the one before, so the window can handle the click or key in
    // between. The pointers are captured by value because the enclosing lambda has returned by the
    // time the step runs.
    d.After(200, [list, lookout](AppDriver& d2) {
      ClickRow(d2, list->lstItems, lookout, TOffscreenBackend::TMouseButton::Right);
      d2.After(300, [list](AppDriver& d3) {
        ASSERT_EQ(list->popups.Count(), 1) << "the right click opened no menu";
        TVOZADEzarerElementMenuItem* properties = nullptr;
        for (int32_t i = 0; i < list->ctmContextMenu->childElements.Count(); i++)
          if (auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(list->ctmContextMenu->childElements.At(i)))
            if (item->commandItem && static_cast<TItemComanda*>(item->commandItem)->comanda == 151) properties = item;
        ASSERT_NE(properties, nullptr);
        // Sends the list page the command that a click on this menu item would send.
        TVOZADEzarerCommand clicked(properties, "menuItemClicked");
        list->OnCommand(clicked);
        d3.After(300, [list](AppDriver& d4) {
          auto* page = dynamic_cast<TPageProperties3*>(d4.UI()->GetTopPage());
          ASSERT_NE(page, nullptr) << TopPage(d4);
          // The element is kept apart from the page, since Escape closes the page and the name is
          // still checked afterwards.
          TElementoGPS* element = page->element;
          auto* name = dynamic_cast<TVOZADEzarerElementTextBox*>(Editor(page, "textbox:700"));
          ASSERT_NE(name, nullptr);
          name->value = "Bay lookout";
          Raise(name, "textBoxValueChanged");
          ASSERT_STREQ(element->GetNombre().c_str(), "Bay lookout") << "confirmed";
          // 27 is the code of the Escape key. It goes in through the backend, so it takes the path
          // of a real key press and not that of a command.
          d4.Offscreen()->InjectKeyPress(27);
          d4.After(300, [list, element](AppDriver& d5) {
            EXPECT_EQ(d5.UI()->GetTopPage(), list) << TopPage(d5);
            EXPECT_STREQ(element->GetNombre().c_str(), "Bay lookout");
            EXPECT_GE(RowWithText(list->lstItems, "Bay lookout"), 0) << "the list shows the new name";
            EXPECT_LT(RowWithText(list->lstItems, "Lookout"), 0);
            VectorP<TElementoGPS> pending(0, 10, false);
            d5.App()->Engine().Datos().GetElemParaGuardar(pending);
            // Exactly one element waits to be saved, so the rename was recorded and nothing else
            // was marked as changed.
            EXPECT_EQ(pending.Count(), 1) << "Quit offers the change to save";
          });
        });
      });
    });
  });
}

// On a settings page too, Escape keeps the change as the back button does.
TEST(AppPropertiesClosing, EscapeOnASettingsPageKeepsTheChange) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TConfig& config = d.App()->Engine().Config();
    const int32_t before = config.cerrarPaginasPregunta.GetValor();
    d.App()->ExecuteCommandNumber(501, nullptr, -1, "general");
    auto* page = dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr) << TopPage(d);
    auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(Editor(page, "checkbox:960"));
    ASSERT_NE(check, nullptr);
    // Flips whatever state the box has, so the test does not depend on the setting's default.
    check->checked = !check->checked;
    Raise(check, "checkBoxValueChanged");
    const int32_t changed = config.cerrarPaginasPregunta.GetValor();
    // Without a real change here, the last check would hold even if Escape had undone it.
    ASSERT_NE(changed, before);
    d.Offscreen()->InjectKeyPress(27);
    // The changed value is copied, because this step runs after the lambda that holds it has
    // returned.
    d.After(300, [changed](AppDriver& d2) {
      EXPECT_EQ(dynamic_cast<TPageMain*>(d2.UI()->GetTopPage()), d2.App()->MainPage()) << TopPage(d2);
      EXPECT_EQ(d2.App()->Engine().Config().cerrarPaginasPregunta.GetValor(), changed);
    });
  });
}

// The properties page of a waypoint (with its tool buttons), the place chooser's position (OK,
// Cancel, the tools list and its tool buttons) and the settings pages keep OK, Cancel and the
// back button (those their mode shows) whole on the screen at every size, in English and in
// Spanish's longer words; tool buttons with no room give way, the tools list stays.
TEST(AppPropertiesClosing, OkCancelAndBackStayOnTheScreenAtEverySize) {
  // A marker for the table below and not a command to run. Rows with it open the place chooser,
  // rows with 0 use the engine's request, and the others run their number as a command.
  constexpr int32_t kPositionChoice = -1;
  AtEachWindowSize({{320, 240}, {240, 320}, {480, 272}, {800, 480}, {1920, 1080}}, [](AppDriver& d, const WindowSize& size) {
    const struct {
      const char* name;
      int32_t command;
      const char* parameter;
      int32_t language;
    } pages[] = {{"Lookout", 0, "", 0},
                 {"Lookout", 151, "", 0},
                 {"Position", kPositionChoice, "", 0},
                 {"Posici\xC3\xB3n", kPositionChoice, "", 1},
                 {"General settings", 501, "general", 0},
                 {"Brightness", 187, "", 0}};
    for (const auto& p : pages) {
      SCOPED_TRACE(p.name);
      TPageProperties3* page = nullptr;
      SCOPED_TRACE(p.command);
      // Set for each row before its page opens, so the texts are made in that language and the
      // Spanish row does not carry over to the settings pages after it.
      ASSERT_TRUE(d.App()->Engine().CambiaIdioma(p.language));
      TPageChooseLocation* chooser = nullptr;
      if (p.command == kPositionChoice) {
        chooser = new TPageChooseLocation(d.App(), "", 0, 0);
        d.UI()->ShowPage(chooser);
        TVOZADEzarerCommand typed(chooser, "selectCoordinates");  // the position choice
        chooser->OnCommand(typed);
        // The position page opens on top of the chooser, so this row leaves two pages to drop at
        // the end.
        page = dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage());
      } else if (p.command == 0 || p.command == 151) {
        TElementoGPS* lookout = nullptr;
        TElementoGPS* waypoints = d.App()->Engine().Pueblo().Balizas();
        for (int32_t i = 0; i < waypoints->NumHijos(); i++)
          if (waypoints->Hijo(i)->GetNombre() == p.name) lookout = waypoints->Hijo(i);
        ASSERT_NE(lookout, nullptr);
        if (p.command == 0) {
          PropertiesClosingRequest(d, lookout);  // the engine's request
        } else {
          // Properties of the selected element, as the waypoint's menu runs it.
          d.App()->Engine().Visor()->SetObjetoSeleccionado(lookout, -1, true);
          // The command is given no element and works on the selected one, so the selection has to
          // be made first.
          d.App()->ExecuteCommandNumber(151);
        }
        page = dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage());
      } else {
        d.App()->ExecuteCommandNumber(p.command, nullptr, -1, p.parameter);
        page = dynamic_cast<TPageProperties3*>(d.UI()->GetTopPage());
      }
      ASSERT_NE(page, nullptr);
      ASSERT_NE(page->editor, nullptr);
      // The layout is brought up to date before anything is measured; the rectangles read below
      // depend on it.
      page->Relayout();
      page->Layout();
      const struct {
        const char* what;
        TVOZADEzarerElement* element;
      } buttons[] = {{"OK", page->editor->btnOk}, {"Cancel", page->editor->btnCancel}, {"back", page->btnTitleOk}};
      for (const auto& b : buttons) {
        SCOPED_TRACE(b.what);
        ASSERT_NE(b.element, nullptr);
        if (!b.element->visible) continue;  // not a button of the page's mode
        EXPECT_TRUE(b.element->IsShown());
        TRectIG r;
        b.element->GetScreenRect(r);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        // The right and bottom edges lie just past the last pixel, so a button may end exactly at
        // 320 on a window 320 wide.
        EXPECT_LE(r.right, size.width);
        EXPECT_LE(r.bottom, size.height);
        EXPECT_GE(r.bottom - r.top, 16) << "tall enough to tap";
        EXPECT_GE(r.right - r.left, 16) << "wide enough to tap";
        TVOZADEzarerTextSize text;
        d.UI()->MeasureText(text, b.element->font, b.element->label, -1, 0);
        // The label needs its own height plus the padding on both sides: text 14 high with a
        // padding of 4 above and below needs a button of 22.
        EXPECT_GE(r.bottom - r.top, text.height + b.element->padding.GetTop() + b.element->padding.GetBottom())
            << "tall enough for its label";
      }
      if (!page->editor->buttonsGivenWay.empty()) {
        EXPECT_TRUE(page->editor->btnToolsMenu->visible) << "the tool buttons gave way to a tools list";
      }
      if (page->editor->btnToolsMenu->visible) {
        EXPECT_TRUE(page->editor->btnToolsMenu->IsShown()) << "the tools list offers every command";
        TRectIG r;
        page->editor->btnToolsMenu->GetScreenRect(r);
        EXPECT_LE(r.bottom, size.height);
        EXPECT_GE(r.bottom - r.top, 16);
      }
      // The properties page goes first and then the chooser beneath it, so the next row starts
      // from the same stack of pages.
      DropTop(d);
      if (chooser) DropTop(d);
    }
  });
}
