// The pages the property editor opens and what their answers write: files, folders, data
// fields, coordinates, the hidden value, the tools; and the commands of command fields and
// remove buttons.
#include <gtest/gtest.h>

#include <string>

#include "PropertiesKit.h"
#include "controls/ElementTextBox.h"
#include "pages/dialogs/PageInputBox.h"
#include "controls/ElementComboBox.h"
#include "engine/Propiedades.h"
#include "engine/viewer/Visor.h"
#include "pages/map/PageShowInMap.h"
#include "pages/files/PageFileOpen.h"
#include "pages/files/PageFolderOpen.h"
#include "pages/properties/PageProperties3.h"
#include "pages/viewers/PageTextViewer.h"
#include "pages/search/PageCoordinatesInputBox.h"
#include "pages/datafields/PagePolivalentDataSelector.h"
#include "pages/menus/PageToolsMenu.h"

using namespace props;

namespace {

// Closes the top page with a result; its answer reaches the page below.
void CloseTop(AppDriver& d, bool result) {
  d.UI()->GetTopPage()->ClosePage(result);
  d.UI()->CloseMarkedPages(false);
}

}  // namespace

TEST(AppPropertiesChoosers, FilesFoldersCoordinatesAndDataFields) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    // A file: the chooser asks for the field, and its choice is written as a text.
    EXPECT_FALSE(Raise(Editor(page, "combobox:924"), "showFileOpen")) << "the combo's own list stays shut";
    auto* files = dynamic_cast<TPageFileOpen*>(d.UI()->GetTopPage());
    ASSERT_NE(files, nullptr);
    EXPECT_STREQ(files->request.titulo.c_str(), "Photo");
    files->request.archivo = "/nowhere/pictures/quay.jpg";
    CloseTop(d, false);
    EXPECT_STREQ(dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:924"))->value.c_str(), "")
        << "a cancelled chooser changes nothing";
    Raise(Editor(page, "combobox:924"), "showFileOpen");
    files = dynamic_cast<TPageFileOpen*>(d.UI()->GetTopPage());
    files->request.archivo = "/nowhere/pictures/quay.jpg";
    CloseTop(d, true);
    EXPECT_STREQ(dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:924"))->value.c_str(), "quay.jpg");

    // Coordinates: the coordinate editor with the field's name and text (in the coordinate
    // format in force, decimal degrees without settings); its text is written, in whichever
    // form the box gives it.
    Raise(Editor(page, "combobox:934"), "showCoordinatesInputBox");
    auto* coordinates = dynamic_cast<TPageCoordinatesInputBox*>(d.UI()->GetTopPage());
    ASSERT_NE(coordinates, nullptr);
    EXPECT_STREQ(coordinates->title.c_str(), "Latitude");
    EXPECT_STREQ(coordinates->givenValue.c_str(), "0.00000\xC2\xBA N");
    coordinates->resultText = "51\xC2\xBA 30.000' N";
    CloseTop(d, true);
    EXPECT_NEAR(w.harbour->GetPunto().y, 51.5, 1e-9);
    EXPECT_STREQ(dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, "combobox:934"))->value.c_str(),
                 "51.50000\xC2\xBA N");

    // Settings: a folder, and the data-field layout through the editor of the data bar and pages.
    DString error;
    TElementoGPS* general = d.App()->Engine().Visor()->GetConfigManager(0, "general", error);
    page = Open(d, general, 6);
    Raise(Editor(page, "combobox:957"), "showFolderOpen");
    auto* folders = dynamic_cast<TPageFolderOpen*>(d.UI()->GetTopPage());
    ASSERT_NE(folders, nullptr);
    folders->currentFolder = d.AppData().c_str();
    CloseTop(d, true);
    EXPECT_STREQ(d.App()->Engine().Config().carpetaTemporal.GetValor().c_str(), d.AppData().c_str());
    TVOZADEzarerElement* layout = Editor(page, "combobox:958");
    ASSERT_NE(layout, nullptr);
    Raise(layout, "showDataFieldChooser");
    // The layout the row describes, the data bar first, with its pages.
    auto* chooser = dynamic_cast<TPagePolivalentDataSelector*>(d.UI()->GetTopPage());
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->pageUse);
    EXPECT_EQ(chooser->targetPageIndex, 0);
    CloseTop(d, true);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
  });
}

TEST(AppPropertiesChoosers, CoordinateRowsMoveTheWaypointThroughTheCoordinateBox) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Degrees and minutes chosen (Units > Coordinate format): the rows and the box in them.
    d.App()->Engine().Config().formatoCoordenadas.SetValor(32);
    Walks w(d);
    TPageProperties3* page = Open(d, w.harbour);
    const auto rowText = [page](const char* name) {
      return std::string(dynamic_cast<TVOZADEzarerElementComboBox*>(Editor(page, name))->value.c_str());
    };
    // Each coordinate row opens the box on its own text, which the box reads as degrees and
    // decimal minutes with the direction.
    struct Case {
      const char* row;
      const char* keys;  // digits typed from the first figure
      bool south;        // the second direction (S or W) chosen
      bool accept;
      double latitude, longitude;  // the waypoint's point afterwards
      const char* shown;           // the row's text afterwards
    };
    const Case cases[] = {
        {"combobox:934", "4530", true, true, -45.5, 0, "45\xC2\xBA 30.000' S"},
        {"combobox:935", "00215", false, false, -45.5, 0, "0\xC2\xBA 00.000' E"},
        {"combobox:935", "00215", true, true, -45.5, -2.25, "2\xC2\xBA 15.000' W"},
        {"combobox:934", "12", false, false, -45.5, -2.25, "45\xC2\xBA 30.000' S"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.row) + " " + c.keys);
      const std::string before = rowText(c.row);
      Raise(Editor(page, c.row), "showCoordinatesInputBox");
      auto* box = dynamic_cast<TPageCoordinatesInputBox*>(d.UI()->GetTopPage());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(std::string(box->givenValue.c_str()), before);
      EXPECT_EQ(box->format, 1);
      for (const char* k = c.keys; *k; k++) d.Command(("key" + std::to_string(static_cast<int>(*k))).c_str());
      box->cbbDirection->listBox->selectedIndex = c.south ? 1 : 0;
      d.Command("directionChanged");
      d.Command(c.accept ? "ok" : "cancel");
      d.UI()->CloseMarkedPages(false);
      ASSERT_EQ(d.UI()->GetTopPage(), page);
      EXPECT_NEAR(w.harbour->GetPunto().y, c.latitude, 1e-9);
      EXPECT_NEAR(w.harbour->GetPunto().x, c.longitude, 1e-9);
      EXPECT_EQ(rowText(c.row), c.shown);
    }
    EXPECT_TRUE(d.ErrorBoxes().empty());
  });
}

TEST(AppPropertiesChoosers, HiddenValuesToolsCommandFieldsAndRemoval) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Walks w(d);
    DString error;
    TElementoGPS* general = d.App()->Engine().Visor()->GetConfigManager(0, "general", error);
    ASSERT_TRUE(TSecretos::Global().Set("tiles.key", "k-123", error)) << error.c_str();
    TPageProperties3* page = Open(d, general, 6);
    TVOZADEzarerElement* secret = Editor(page, "button:959");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(std::string(secret->label.c_str()).find("k-123"), std::string::npos) << "the value is not shown";
    // "Change" opens a box to type the key in, masked; OK writes what was typed.
    Raise(secret, "showStringEncriptValue");
    auto* box = dynamic_cast<TPageInputBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->txtValue, nullptr);
    EXPECT_TRUE(box->txtValue->showAsteriscs) << "the key is masked";
    EXPECT_TRUE(box->masked) << "and never copied out";
    EXPECT_STREQ(box->txtValue->value.c_str(), "k-123") << "OK without typing keeps it";
    EXPECT_FALSE(box->lblTitle->label.IsEmpty());
    box->txtValue->value = "k-456";
    d.Command("ok");
    d.UI()->CloseMarkedPages(false);
    EXPECT_STREQ(TSecretos::Global().Get("tiles.key").c_str(), "k-456");
    ASSERT_EQ(d.UI()->GetTopPage(), page);
    // Cancel on the box changes nothing.
    Raise(Editor(page, "button:959"), "showStringEncriptValue");
    box = dynamic_cast<TPageInputBox*>(d.UI()->GetTopPage());
    ASSERT_NE(box, nullptr);
    box->cancelAdvice = false;
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);
    EXPECT_STREQ(TSecretos::Global().Get("tiles.key").c_str(), "k-456");
    for (const std::string& line : d.Journal()) {
      EXPECT_EQ(line.find("k-123"), std::string::npos) << line;
      EXPECT_EQ(line.find("k-456"), std::string::npos) << line;
    }
    for (const std::string& line : d.EngineLog()) EXPECT_EQ(line.find("k-456"), std::string::npos) << line;
    DropTop(d);

    page = Open(d, w.harbour);
    d.Command("showToolsMenu");
    EXPECT_EQ(TopPage(d), "TPageToolsMenu(" + PointerText(w.harbour) + ", 0)");
    DropTop(d);

    // A command field posts its command; here "show on map", a modal page left at once.
    TVOZADEzarerElement* command = Editor(page, "button:925");
    ASSERT_NE(command, nullptr);
    DString parameter;
    ASSERT_EQ(w.harbour->ComandaCampo(kPropCampoComanda, parameter), 123);
    Raise(command, "ejecutaAccion");
    bool shown = false;
    d.After(50, [&shown](AppDriver& d2) {
      shown = dynamic_cast<TPageShowInMap*>(d2.UI()->GetTopPage()) != nullptr;
      d2.Command("cancel");
    });
    d.UI()->DispatchPostedEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.UI()->GetTopPage(), page);

    // The remove button empties the field.
    TVOZADEzarerElement* comment = Editor(page, "textbox:932");
    ASSERT_NE(comment, nullptr);
    TVOZADEzarerElement* remove = RowOf(comment)->FindById("btnFieldRemove", false);
    ASSERT_TRUE(remove->visible);
    Raise(remove, "eliminaPropiedad");
    TValCampo value;
    w.harbour->ValorCampo(kPropCampoComentario, value, true);
    EXPECT_STREQ(value.texto.c_str(), "");
  });
}
