// The data tree page on a small tree of our own hung under the engine's data root: the path
// that opens and selects a node, the row count, expanded nodes that survive the page, search
// (its parents kept, its expanded set restored by a check), the picking modes and their one
// EndLists, the single-instance refusal, the children callback, the command buttons and the
// animated move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "AppTestPages.h"
#include "KeyCodes.h"
#include "RecordingsKit.h"
#include "FramePicture.h"
#include "RecordingDC.h"
#include "SysUtils.h"
#include "WindowSizes.h"
#include "controls/ElementTextBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/ElementosDatos.h"
#include "engine/Elements.h"
#include "engine/Propiedades.h"
#include "engine/Town.h"
#include "engine/TestDriver.h"
#include "engine/viewer/FuenteMapa.h"
#include "engine/viewer/Visor.h"
#include "map/GadgetVisor2D.h"
#include "pages/files/PageArbolDeDatos.h"
#include "pages/map/PageShowInMap.h"
#include "engine/GrabadorTrack.h"
#include "pages/dialogs/PageInputSaveFiles.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/menus/PageContextMenu.h"
#include "pages/menus/PageListas.h"
#include "pages/menus/PageToolsMenu.h"

namespace {

// Root{North{Mill{Cabin trail}, Dock walk}} under the engine's data root (which owns it).
// Cabin trail and Dock walk are tracks (they have check boxes).
struct Tree {
  TElementoGPS* root = nullptr;
  TElementoGPS* north = nullptr;
  TElementoGPS* mill = nullptr;
  TTrack* cabin = nullptr;
  TTrack* dock = nullptr;
  explicit Tree(AppDriver& d) {
    root = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Root");
    north = new TElementoGPS(TElementoGPS::kTipoCarpeta, "North");
    mill = new TElementoGPS(TElementoGPS::kTipoCarpeta, " Mill\t");
    cabin = new TTrack("Cabin trail");
    dock = new TTrack("Dock walk");
    mill->AnyadeHijo(cabin);
    north->AnyadeHijo(mill);
    north->AnyadeHijo(dock);
    root->AnyadeHijo(north);
    d.App()->Engine().GetRaizDatos()->AnyadeHijo(root);
  }
};

TPageArbolDeDatos* DatatreeOpen(AppDriver& d, TElementoGPS* root, const char* path, int32_t mode = 0) {
  auto* page = new TPageArbolDeDatos(d.App(), root, mode, nullptr, false, path, false);
  d.UI()->ShowPage(page);
  return page;
}

std::string DatatreeRows(TPageArbolDeDatos* page) {
  std::string text;
  for (int32_t i = 0; i < page->lstItems->items.Count(); i++) {
    TVOZADEzarerElementListBox::ListBoxItem* row = page->lstItems->items.At(i);
    if (!row->visible) continue;
    text += std::string(static_cast<size_t>(row->level), ' ') + row->text.c_str() + (row->expanded ? "+" : "") + "\n";
  }
  return text;
}

void Select(TPageArbolDeDatos* page, const TElementoGPS* element) {
  page->lstItems->selectedIndex = page->RowOf(element);
  Send(page, "listboxSelectedIndexChanged");
}

// The engine's list request for a tree (flag 0x80 added).
void Request(AppDriver& d, TElementoGPS* element, int32_t listFlags, int32_t kinds, int32_t contextFlags = 0) {
  TArgsCallback a;
  a.elemento = element;
  a.entero1 = listFlags | 0x80;
  a.entero2 = kinds;
  a.entero3 = contextFlags;
  TEngineTestDriver(d.App()->Engine()).Dispara(ECallback::Listas, a);
}

}  // namespace

TEST(AppDataTree, PathCountExpandedNodesAndCollapse) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Tree t(d);
    TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North/Mill/Cabin trail");
    // The path opens North and Mill (names trimmed) and selects the track.
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cabin trail\n Dock walk\n");
    ASSERT_NE(page->SelectedRow(), nullptr);
    EXPECT_EQ(page->SelectedRow()->Element(), t.cabin);
    EXPECT_EQ(page->lblInfo->label, "(4 items)");
    EXPECT_EQ(page->pathText, "/North/Mill/Cabin trail");
    EXPECT_EQ(page->lblTitle->label, "Choose");
    EXPECT_TRUE(t.north->GetExpandido() && t.mill->GetExpandido());
    // A part that matches nothing leaves the last match selected.
    TPageArbolDeDatos* other = DatatreeOpen(d, t.north, "Mill/Nowhere");
    EXPECT_EQ(other->SelectedRow()->Element(), t.mill);
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);

    // Reopened without a path: the same nodes are open.
    page = DatatreeOpen(d, t.root, "");
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cabin trail\n Dock walk\n");
    // Collapsing a node removes its rows; collapsing the root removes all of them.
    page->Collapse(t.mill);
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill\n Dock walk\n");
    EXPECT_FALSE(t.mill->GetExpandido());
    page->Collapse(t.root);
    EXPECT_EQ(page->lstItems->items.Count(), 0);
    EXPECT_EQ(page->lblInfo->label, "(0 items)");
    // The expander of a collapsed row lists its children again.
    Send(page, "load");
    page->lstItems->selectedIndex = page->RowOf(t.north);
    Send(page, "listBoxElementImageSelected");
    EXPECT_EQ(DatatreeRows(page), "North\n");
    Send(page, "listBoxElementImageSelected");
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill\n Dock walk\n");
    d.Command("cancel");
  });
  // An application's tree never answers the engine.
  EXPECT_EQ(JournalCount(driver, "EndLists("), 0);
}

TEST(AppDataTree, SearchKeepsParentsAndACheckClearsIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Tree t(d);
    t.dock->Activa();  // a checked element is searched too
    TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North/Mill/Cabin trail");
    // One character changes nothing.
    auto* find = dynamic_cast<TVOZADEzarerElementTextBox*>(page->txtFind);
    ASSERT_NE(find, nullptr);
    find->value = "a";
    Send(page, "textFinderChanged");
    EXPECT_TRUE(page->searchText.IsEmpty());
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cabin trail\n Dock walk\n");
    // "aB" finds "Cabin" in any case; its parents stay; the rest hides.
    find->value = "aB";
    Send(page, "textFinderChanged");
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cabin trail\n");
    EXPECT_EQ(page->lblInfo->label, "(3 items)");
    EXPECT_EQ(d.App()->Engine().Config().textoBusquedaArbol.GetValor(), "aB");
    // The checked track got its expanded bit for the search, remembered.
    EXPECT_TRUE(t.dock->GetExpandido());
    ASSERT_EQ(page->expandedSet.Count(), 1);
    // Accents: the search upper-cases UTF-8 letters too.
    t.cabin->SetNombre("Cab\xC3\xA9");
    find->value = "\xC3\xA9";
    Send(page, "textFinderChanged");
    find->value = "B\xC3\xA9";
    Send(page, "textFinderChanged");
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cab\xC3\xA9\n");
    // Checking the found track clears the search and restores the expanded bits.
    page->lstItems->selectedIndex = page->RowOf(t.cabin);
    Send(page, "listBoxElementCheckedUnchecked");
    EXPECT_TRUE(t.cabin->GetCheck());
    EXPECT_TRUE(page->searchText.IsEmpty());
    EXPECT_FALSE(t.dock->GetExpandido());
    EXPECT_EQ(page->expandedSet.Count(), 0);
    EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cab\xC3\xA9\n Dock walk\n");
    EXPECT_TRUE(d.LogHas("ShowMessageBox Search cleared"));
  });
}

TEST(AppDataTree, PickingModesAnswerOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    auto* root = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Pick");
    auto* three = new TElementoGPS(3, "Three");
    auto* seven = new TElementoGPS(7, "Seven");
    auto* idle = new TElementoGPS(7, "Idle seven");
    for (TElementoGPS* e : {three, seven, idle}) {
      e->SetTieneCheck(true);
      root->AnyadeHijo(e);
    }
    three->Activa();
    seven->Activa();
    engine.GetRaizDatos()->AnyadeHijo(root);

    // Mode 2 (neither 0x8 nor 0x10) with pick-only and kind 7.
    Request(d, root, 0x1, 7);
    auto* page = dynamic_cast<TPageArbolDeDatos*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mode, 2);
    EXPECT_TRUE(page->btnOk->visible);
    EXPECT_EQ(TopPage(d), "TPageArbolDeDatos(" + PointerText(root) + ", 2, {7}, 1, \"Choose\", 0)");
    Select(page, three);
    EXPECT_FALSE(page->btnOk->enabled);
    d.Command("ok");  // a kind outside the filter: nothing
    Select(page, idle);
    EXPECT_FALSE(page->btnOk->enabled);
    d.Command("ok");  // unchecked: nothing
    EXPECT_EQ(JournalCount(d, "EndLists("), 0);
    Select(page, seven);
    EXPECT_TRUE(page->btnOk->enabled);
    d.Command("ok");
    EXPECT_EQ(JournalCount(d, "EndLists(Pick, 1, Seven)"), 1);
    EXPECT_TRUE(page->closed);
    EXPECT_TRUE(page->result);
    d.UI()->CloseMarkedPages(false);  // destroyed: nothing more
    EXPECT_EQ(JournalCount(d, "EndLists("), 1);

    // Kept open by the engine: a later cancel answers (root, 0).
    engine.SetListasSigueAbierta(true);
    Request(d, root, 0x1, 7);
    page = dynamic_cast<TPageArbolDeDatos*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    Select(page, seven);
    d.Command("ok");
    EXPECT_EQ(JournalCount(d, "EndLists(Pick, 1, Seven)"), 2);
    EXPECT_FALSE(page->closed);
    EXPECT_TRUE(page->visible);
    engine.SetListasSigueAbierta(false);
    // A second tree for the same root is refused and answers its own request.
    Request(d, root, 0x1 | 0x400, 7);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_EQ(JournalCount(d, "EndLists(Pick, 0, null)"), 1);
    d.Command("cancel");
    EXPECT_EQ(JournalCount(d, "EndLists(Pick, 0, null)"), 2);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(JournalCount(d, "EndLists("), 4);

    // Closed from outside: its destructor answers.
    Request(d, root, 0x1, 0);
    d.UI()->GetTopPage()->ClosePage(false);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(JournalCount(d, "EndLists(Pick, 0, null)"), 3);
  });
}

TEST(AppDataTree, ChildrenCallbackReachesOnlyOpenTrees) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Tree t(d);
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    ASSERT_NE(viewer, nullptr);
    TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "");
    EXPECT_EQ(DatatreeRows(page), "North\n");
    // A child added meanwhile appears once the engine tells the tree.
    t.root->AnyadeHijo(new TElementoGPS(TElementoGPS::kTipoCarpeta, "South"));
    viewer->AvisaHijosCambiados(t.root);
    EXPECT_EQ(DatatreeRows(page), "North\nSouth\n");
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);
    const int32_t told = JournalCount(d, "a tree view is told");
    t.root->AnyadeHijo(new TElementoGPS(TElementoGPS::kTipoCarpeta, "West"));
    viewer->AvisaHijosCambiados(t.root);
    EXPECT_EQ(JournalCount(d, "a tree view is told"), told);
  });
}

TEST(AppDataTree, ALoadedDataFileAppearsInTheOpenTree) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TPageArbolDeDatos* page = DatatreeOpen(d, engine.GetRaizDatos(), "");
    const int32_t before = page->lstItems->GetVisibleItemCount();
    TStringNomFitx file(engine.CarpetaDatos());
    file << "/datafiles/harbour_walks.json";
    DString error;
    TManagerFiles* loaded = engine.CargaArchivoDatos(file, error);
    ASSERT_NE(loaded, nullptr) << error.c_str();
    EXPECT_GE(page->RowOf(loaded), 0);
    EXPECT_EQ(page->lstItems->GetVisibleItemCount(), before + 1);
  });
}

TEST(AppDataTree, CommandButtonsBetweenTheFixedOnes) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    // A track outside a data file: its tools of the catalogue (755, 123, 151, 3227, separator,
    // 708) but the separator and "Recording", which only opens a sub-list, and, while nothing is
    // recorded, "Stop the track" (it is not being recorded).
    auto* file = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Trips");
    auto* track = new TTrack("Ridge");
    file->AnyadeHijo(track);
    engine.GetRaizDatos()->AnyadeHijo(file);
    TPageArbolDeDatos* page = DatatreeOpen(d, file, "Ridge");
    ASSERT_EQ(page->SelectedRow()->Element(), track);
    auto children = [&] {
      std::string ids;
      for (int32_t i = 0; i < page->boxButtons->childElements.Count(); i++)
        ids += std::string(page->boxButtons->childElements.At(i)->id.c_str()) + " ";
      return ids;
    };
    EXPECT_EQ(page->boxButtons->childElements.Count(), 7) << children();
    EXPECT_EQ(page->boxButtons->childElements.At(0), page->btnCancel);
    EXPECT_EQ(page->boxButtons->childElements.At(1), page->btnToolsMenu);
    EXPECT_EQ(page->boxButtons->childElements.At(5), page->lblInfo);
    EXPECT_EQ(page->boxButtons->childElements.At(6), page->btnOk);
    TVOZADEzarerElement* first = page->boxButtons->childElements.At(2);
    EXPECT_EQ(first->onCommand, "menuItemClicked");
    EXPECT_EQ(reinterpret_cast<TItemComanda*>(first->tagValue)->comanda, 755);
    EXPECT_EQ(first->image, "commonCommand755");
    EXPECT_NE(first->imageBitmap, nullptr);
    EXPECT_EQ(reinterpret_cast<TItemComanda*>(page->boxButtons->childElements.At(4)->tagValue)->comanda, 151);
    // The context menu's return rebuilds them.
    page->boxButtons->RemoveChild(page->boxButtons->childElements.At(2));
    Send(page, "showToolsMenuEnd");
    EXPECT_EQ(page->boxButtons->childElements.Count(), 7);
    // A command that closes the menu pages closes every page above the first.
    for (int32_t number : {453, 758, 853, 3204}) {
      auto* above = DatatreeOpen(d, file, "Ridge");
      TItemComanda entry(number);
      TVOZADEzarerCommand end(above, "menuItemClickedEnd", &entry);
      end.handled = true;
      above->OnCommand(end);
      d.UI()->CloseMarkedPages(false);
      EXPECT_EQ(d.UI()->pages.Count(), 1) << number;
      page = nullptr;
    }
    // Other commands refresh the tree and keep it.
    auto* tree = DatatreeOpen(d, file, "Ridge");
    TItemComanda info(151);
    TVOZADEzarerCommand end(tree, "menuItemClickedEnd", &info);
    end.handled = true;
    tree->OnCommand(end);
    d.UI()->CloseMarkedPages(false);
    EXPECT_EQ(d.UI()->GetTopPage(), tree);
    d.Command("cancel");
    d.UI()->CloseMarkedPages(false);

    // A category root with the track-category filter gets the filter button before the last two.
    auto* categories = new TElementoGPS(TElementoGPS::kTipoCategoria, "Categories");
    categories->AnyadeHijo(new TElementoGPS(TElementoGPS::kTipoCategoria, "Hikes"));
    engine.GetRaizDatos()->AnyadeHijo(categories);
    engine.Config().filtroCategoriasTrack.SetValor(true);
    tree = DatatreeOpen(d, categories, "");
    const int32_t n = tree->boxButtons->childElements.Count();
    EXPECT_EQ(tree->boxButtons->childElements.At(n - 3)->onCommand, "filterTrackCategoriesSelect");
    EXPECT_EQ(tree->boxButtons->childElements.At(n - 3)->image, "commonFilterTrackCategories");
    engine.Config().filtroCategoriasTrack.SetValor(false);
    Send(tree, "showContextMenuAsButtons");
    EXPECT_EQ(tree->boxButtons->childElements.Count(), n - 1);
  });
}

// The tree puts the row chosen into the viewer's selection (the red circle on the maps); the
// page takes its own away when it goes, and leaves one that another page made since.
TEST(AppDataTree, TheSelectionTheTreeMadeLeavesWithIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    Tree t(d);
    for (bool otherSince : {false, true}) {
      SCOPED_TRACE(otherSince);
      TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North/Dock walk");
      ASSERT_EQ(viewer->GetObjetoSeleccionado(), t.dock);
      if (otherSince) viewer->SetObjetoSeleccionado(t.cabin, -1, true);
      d.Command("cancel");
      d.UI()->CloseMarkedPages(false);
      ASSERT_NE(d.UI()->GetTopPage(), page);
      EXPECT_EQ(viewer->GetObjetoSeleccionado(), otherSince ? t.cabin : nullptr);
    }
  });
}

TEST(AppDataTree, MoveAnimationTiming) {
  // Distance / (scale x 0.23) ms, at least 10, and 2999 past 3000.
  EXPECT_FLOAT_EQ(TPageArbolDeDatos::MoveDuration(230, 1.0f), 1000.0f);
  EXPECT_FLOAT_EQ(TPageArbolDeDatos::MoveDuration(-460, 2.0f), 1000.0f);
  EXPECT_FLOAT_EQ(TPageArbolDeDatos::MoveDuration(1, 1.0f), 10.0f);
  EXPECT_FLOAT_EQ(TPageArbolDeDatos::MoveDuration(690, 1.0f), 3000.0f);
  EXPECT_FLOAT_EQ(TPageArbolDeDatos::MoveDuration(700, 1.0f), 2999.0f);
  // Ease in, ease out.
  EXPECT_DOUBLE_EQ(TPageArbolDeDatos::Ease(0.0), 0.0);
  EXPECT_DOUBLE_EQ(TPageArbolDeDatos::Ease(0.25), 0.125);
  EXPECT_DOUBLE_EQ(TPageArbolDeDatos::Ease(0.5), 0.5);
  EXPECT_DOUBLE_EQ(TPageArbolDeDatos::Ease(0.75), 0.875);
  EXPECT_DOUBLE_EQ(TPageArbolDeDatos::Ease(1.0), 1.0);
  // The 32-bit tick wraps after 2^32 ms: the elapsed time stays right.
  EXPECT_EQ(TPageArbolDeDatos::Elapsed(0xFFFFFFF0u, 0x10u), 0x20u);
  EXPECT_EQ(TPageArbolDeDatos::Elapsed(100u, 350u), 250u);
}

TEST(AppDataTree, MovedElementSlidesThenTheRowsAreRebuilt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    Tree t(d);
    TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North/Mill/Cabin trail");
    d.UI()->Invalidate(0);
    // The track moves from Mill to the root: a new copy there, the old one buried.
    auto* moved = new TTrack("Cabin trail");
    t.root->AnyadeHijo(moved);
    TElementoGPS::Entierra(t.cabin);
    TTablaLinksElemGPS::Anyade(moved, t.cabin);
    TVOZADEzarerCommand event(nullptr, "zarnEngine_datosModificados", static_cast<void*>(moved));
    event.argument = "DM_loadAnim";
    page->OnCommand(event);
    ASSERT_TRUE(page->move.running);
    EXPECT_EQ(page->NeedsTicks(), 1);
    EXPECT_EQ(page->move.targetRow->Element(), moved);
    EXPECT_TRUE(page->move.hideOld);
    // While it runs, data changes only tell the root.
    TVOZADEzarerCommand changed(nullptr, "zarnEngine_datosModificados", static_cast<void*>(t.dock));
    page->OnCommand(changed);
    EXPECT_EQ(t.root->UltimoCambiado(), t.dock);
    page->StepMove(nullptr);
    EXPECT_GE(page->move.duration, 10.0f);
    EXPECT_LE(page->move.duration, 2999.0f);
    d.After(3100, [=](AppDriver&) {
      page->StepMove(nullptr);  // the paint after the end rebuilds the rows
      EXPECT_FALSE(page->move.running);
      EXPECT_EQ(DatatreeRows(page), "North+\n Mill+\n Dock walk\nCabin trail\n");
      ASSERT_NE(page->SelectedRow(), nullptr);
      EXPECT_EQ(page->SelectedRow()->Element(), moved);
      // A move whose element already has a row does not animate: the rows are rebuilt at once.
      TTablaLinksElemGPS::Anyade(moved, t.dock);
      TVOZADEzarerCommand again(nullptr, "zarnEngine_datosModificados", static_cast<void*>(moved));
      again.argument = "DM_loadAnim";
      page->OnCommand(again);
      EXPECT_FALSE(page->move.running);
    });
  });
}

// A waypoint's symbol chosen on its properties is its icon in the data tree and in the lists,
// and stays so after a restart (once the change is saved).
TEST(AppDataTree, AWaypointsChosenSymbolIsItsIconInTheTreeAndTheListsAfterARestart) {
  // The image of the row of the tree on top whose element is e (loaded as for drawing), and
  // the strip's frame that the symbol's icon should show.
  const auto treeImage = [](AppDriver& d, TElementoGPS* e) -> TDibIG* {
    auto* tree = dynamic_cast<TPageArbolDeDatos*>(d.UI()->GetTopPage());
    for (int32_t i = 0; tree && i < tree->lstItems->items.Count(); i++) {
      auto* row = static_cast<TTreeItem*>(tree->lstItems->items.At(i));
      if (row->Element() != e) continue;
      row->EnsureLoaded(false);
      return row->image;
    }
    return nullptr;
  };
  const auto frame = [](AppDriver& d, int32_t index) {
    return d.UI()->GetTopPage()->resourceManager.GetImageListFrame("elements32_od", index, 32, 32, false);
  };
  constexpr int32_t kStar = 2, kStarFrame = 33, kFlagFrame = 5;
  AppDriver first;
  bool saved = false;
  first.Run("", [&](AppDriver& d) {
    TElementoGPS* slipway = d.App()->Engine().Pueblo().Balizas()->Hijo(0);
    ASSERT_STREQ(slipway->GetNombre().c_str(), "Slipway");
    EXPECT_EQ(slipway->GetIcono(), kFlagFrame);
    // The tree open while the symbol is chosen and the properties accepted.
    d.App()->ExecuteCommandNumber(405);
    EXPECT_EQ(treeImage(d, slipway), frame(d, kFlagFrame));
    DString error;
    TValCampo star;
    star.numero = kStar;
    star.valido = true;
    ASSERT_TRUE(slipway->SetValorCampo(kPropCampoIcono, star, error)) << error.c_str();
    EXPECT_EQ(slipway->GetIcono(), kStarFrame);
    d.App()->Engine().EndProperties(slipway, 1);
    d.After(100, [&, slipway](AppDriver& d2) {
      ASSERT_NE(treeImage(d2, slipway), nullptr);
      EXPECT_EQ(treeImage(d2, slipway), frame(d2, kStarFrame));
      EXPECT_NE(treeImage(d2, slipway), frame(d2, kFlagFrame));
      DropTop(d2);
      // The main menu's "Waypoints".
      d2.App()->ExecuteCommandNumber(3101);
      auto* list = dynamic_cast<TPageListas*>(d2.UI()->GetTopPage());
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->lstItems->items.At(0)->image, frame(d2, kStarFrame));
      DropTop(d2);
      VectorP<TElementoGPS> pending(0, 10, false);
      d2.App()->Engine().Datos().GetElemParaGuardar(pending);
      DString why;
      saved = d2.App()->Engine().Datos().Guarda_Elementos(pending, false, why);
      EXPECT_TRUE(saved) << why.c_str();
    });
  });
  ASSERT_TRUE(saved);
  AppDriver again;
  std::filesystem::copy(first.AppData() + "/data", again.AppData() + "/data", std::filesystem::copy_options::recursive);
  again.Run("", [&](AppDriver& d) {
    TElementoGPS* slipway = d.App()->Engine().Pueblo().Balizas()->Hijo(0);
    EXPECT_EQ(slipway->GetIcono(), kStarFrame);
    d.App()->ExecuteCommandNumber(405);
    EXPECT_EQ(treeImage(d, slipway), frame(d, kStarFrame));
    DropTop(d);
  });
}

namespace {

// The command numbers of the tree's buttons between its fixed ones.
std::vector<int32_t> ButtonCommands(TPageArbolDeDatos* page) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < page->boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* b = page->boxButtons->childElements.At(i);
    if (b->onCommand == "menuItemClicked" && b->tagValue)
      out.push_back(reinterpret_cast<TItemComanda*>(b->tagValue)->comanda);
  }
  return out;
}

TVOZADEzarerElement* ButtonOf(TPageArbolDeDatos* page, int32_t command) {
  for (int32_t i = 0; i < page->boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* b = page->boxButtons->childElements.At(i);
    if (b->onCommand == "menuItemClicked" && b->tagValue &&
        reinterpret_cast<TItemComanda*>(b->tagValue)->comanda == command)
      return b;
  }
  return nullptr;
}

void Tap(AppDriver& d, TVOZADEzarerElement* element) {
  TRectIG r;
  element->GetScreenRect(r);
  d.Offscreen()->InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::vector<std::string> MenuTexts(TVOZADEzarerElementListBox* list) {
  std::vector<std::string> out;
  for (int32_t i = 0; list && i < list->items.Count(); i++) out.push_back(list->items.At(i)->text.c_str());
  return out;
}

bool Has(const std::vector<std::string>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

// Data > Tracks > a track > Tools: a tap on Tools opens the selected track's tools (not the
// folder's), and they run on it.
TEST(AppDataTree, ToolsAreTheSelectedElements) {
  for (const auto& size : {std::pair<int32_t, int32_t>{480, 800}, {1280, 720}}) {
    SCOPED_TRACE(size.first);
    AppDriver driver;
    driver.SetWindowSize(size.first, size.second);
    driver.Run("", [](AppDriver& d) {
      TElementoGPS* track = d.App()->Engine().Pueblo().Track();
      TPageArbolDeDatos* page = DatatreeOpen(d, d.App()->Engine().Pueblo().CarpetaTracks(), track->GetNombre().c_str());
      ASSERT_EQ(page->SelectedRow()->Element(), track);
      d.After(200, [page, track](AppDriver& d2) {
        ASSERT_TRUE(page->btnToolsMenu->visible);
        Tap(d2, page->btnToolsMenu);
        d2.After(300, [track](AppDriver& d3) {
          auto* tools = dynamic_cast<TPageToolsMenu*>(d3.UI()->GetTopPage());
          ASSERT_NE(tools, nullptr) << "the first tap opens the tools: " << TopPage(d3);
          EXPECT_EQ(tools->element, track);
          EXPECT_EQ(d3.App()->Engine().Visor()->GetObjetoSeleccionado(), track);
          EXPECT_TRUE(Has(MenuTexts(tools->lstItems), "Track graph"));
        });
      });
    });
  }
}

// A recording is the user's: Delete is among its buttons, tools and context menu; it asks
// first, the quit's save page offers the change, and the recording is gone after a restart.
// One being recorded says so in the question and stops; "No" keeps a recording.
TEST(AppDataTree, ARecordingIsDeletedAfterAQuestionAndStaysGoneAfterARestart) {
  AppDriver first;
  first.SetWindowSize(1024, 600);
  std::string name;
  bool exited = false;
  first.Run("", [&](AppDriver& d) {
    d.App()->ExecuteCommandNumber(290);
    d.After(20000, [&](AppDriver& d2) {
      d2.App()->ExecuteCommandNumber(291);
      ASSERT_EQ(Recordings(d2).size(), 1u);
      TTrack* recording = Recordings(d2)[0];
      name = recording->GetNombre().c_str();
      TPageArbolDeDatos* page = DatatreeOpen(d2, d2.App()->Engine().Pueblo().CarpetaTracks(), name.c_str());
      ASSERT_EQ(page->SelectedRow()->Element(), recording);
      const std::vector<int32_t> buttons = ButtonCommands(page);
      EXPECT_NE(std::find(buttons.begin(), buttons.end(), 3113), buttons.end());
      // The tools and the context menu offer it too.
      Send(page, "showToolsMenu");
      auto* tools = dynamic_cast<TPageToolsMenu*>(d2.UI()->GetTopPage());
      ASSERT_NE(tools, nullptr);
      EXPECT_TRUE(Has(MenuTexts(tools->lstItems), "Delete"));
      d2.Command("cancel");
      d2.UI()->CloseMarkedPages(false);
      Send(page, "showContextMenu");
      auto* menu = dynamic_cast<TPageContextMenu*>(d2.UI()->GetTopPage());
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(Has(MenuTexts(menu->lstItems), "Delete"));
      d2.Command("cancel");
      d2.UI()->CloseMarkedPages(false);
      ASSERT_EQ(d2.UI()->GetTopPage(), page);
      d2.After(200, [&, page, recording](AppDriver& d3) {
        Tap(d3, ButtonOf(page, 3113));
        d3.After(200, [&, page, recording](AppDriver& d4) {
          auto* question = dynamic_cast<TPageMessageBox*>(d4.UI()->GetTopPage());
          ASSERT_NE(question, nullptr) << TopPage(d4);
          EXPECT_EQ(std::string(question->text.c_str()), "Delete \"" + name + "\"?");
          EXPECT_TRUE(TElementoGPS::EsValido(recording)) << "nothing goes before the answer";
          d4.Command("yes");
          d4.After(200, [&, page](AppDriver& d5) {
            EXPECT_TRUE(Recordings(d5).empty());
            EXPECT_EQ(DatatreeRows(page).find(name), std::string::npos) << DatatreeRows(page);
            d5.App()->ExecuteCommandNumber(506);
            d5.Command("yes");
            d5.After(100, [&](AppDriver& d6) {
              auto* save = dynamic_cast<TPageInputSaveFiles*>(d6.UI()->GetTopPage());
              ASSERT_NE(save, nullptr) << "the deletion is a change to save";
              bool offered = false;
              for (int32_t i = 0; i < save->elements.Count(); i++)
                offered |= save->elements.At(i) == d6.App()->Engine().Pueblo().CarpetaTracks();
              EXPECT_TRUE(offered);
              d6.Command("yes");
              exited = d6.UI()->exiting;
            });
          });
        });
      });
    });
  });
  EXPECT_TRUE(exited);
  ASSERT_FALSE(name.empty());

  AppDriver again;
  namespace fs = std::filesystem;
  if (fs::exists(first.AppData() + "/data"))
    fs::copy(first.AppData() + "/data", again.AppData() + "/data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  again.Run("", [&](AppDriver& d) {
    EXPECT_TRUE(Recordings(d).empty());
    // One being recorded: the question says it stops; "No" keeps it, "Yes" stops and deletes.
    d.App()->ExecuteCommandNumber(290);
    d.After(5000, [](AppDriver& d2) {
      ASSERT_EQ(Recordings(d2).size(), 1u);
      TTrack* recording = Recordings(d2)[0];
      TPageArbolDeDatos* page = DatatreeOpen(d2, d2.App()->Engine().Pueblo().CarpetaTracks(), recording->GetNombre().c_str());
      ASSERT_EQ(page->SelectedRow()->Element(), recording);
      const auto ask = [](AppDriver& dd, const char* answer, AppDriver::Step then) {
        dd.Offscreen()->InjectKeyPress(46);
        dd.After(200, [answer, then](AppDriver& d3) {
          auto* question = dynamic_cast<TPageMessageBox*>(d3.UI()->GetTopPage());
          ASSERT_NE(question, nullptr) << answer << TopPage(d3);
          EXPECT_NE(std::string(question->text.c_str()).find("is being recorded"), std::string::npos);
          d3.Command(answer);
          d3.After(200, then);
        });
      };
      ask(d2, "no", [recording, ask](AppDriver& d3) {
        EXPECT_EQ(d3.App()->Engine().Grabador().Estado(), 1) << "no: it goes on";
        EXPECT_TRUE(TElementoGPS::EsValido(recording));
        ask(d3, "yes", [recording](AppDriver& d4) {
          EXPECT_EQ(d4.App()->Engine().Grabador().Estado(), 0);
          EXPECT_FALSE(TElementoGPS::EsValido(recording));
          EXPECT_TRUE(Recordings(d4).empty());
        });
      });
    });
  });
}

// Right to left the tree mirrors like the other lists: the icons at the right, each level's
// further in from the right, and the check boxes in one column at the rows' right edge.
TEST(AppDataTree, RightToLeftTheTreeIsMirrored) {
  AppDriver driver;
  driver.SetWindowSize(800, 480);
  driver.Run("", [](AppDriver& d) {
    d.App()->ExecuteCommandNumber(1517, nullptr, -1, "2");
    ASSERT_TRUE(d.UI()->configuration.rightToLeft);
    Tree t(d);
    TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North/Mill/Cabin trail");
    ASSERT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cabin trail\n Dock walk\n");
    HideFocusMark(d);  // the edges looked for are the rows' own
    d.After(300, [page, t](AppDriver& d2) {
      TTreeItem* north = page->Row(page->RowOf(t.north));
      TTreeItem* mill = page->Row(page->RowOf(t.mill));
      TTreeItem* cabin = page->Row(page->RowOf(t.cabin));
      TTreeItem* dock = page->Row(page->RowOf(t.dock));
      TRectIG list;
      page->lstItems->GetScreenRect(list);
      const int32_t middle = (list.right - list.left) / 2;
      EXPECT_GT(north->imageRect.left, middle) << "the icons at the right";
      EXPECT_LT(mill->imageRect.right, north->imageRect.right) << "a child further in from the right";
      EXPECT_LT(cabin->imageRect.right, mill->imageRect.right);
      // The check box's right edge: the first pixel from the row's right that is not its background.
      const auto boxEdge = [&d2](TTreeItem* row) {
        const int32_t y = (row->cellRect[1] + row->cellRect[3]) / 2;
        const uint32_t background = FrameRgb(*d2.Offscreen(), row->cellRect[2] - 3, y);
        for (int32_t x = row->cellRect[2] - 3; x > row->cellRect[0]; x--)
          if (FrameRgb(*d2.Offscreen(), x, y) != background) return x;
        return -1;
      };
      const int32_t dockEdge = boxEdge(dock), cabinEdge = boxEdge(cabin);
      EXPECT_GT(dockEdge, middle);
      EXPECT_EQ(cabinEdge, dockEdge) << "the check boxes in one column";
      EXPECT_LT(cabin->imageRect.right + list.left, cabinEdge - 10) << "the icon inside the check box";
      if (HasFailure()) SaveFramePicture("rtl_tree.png", *d2.Offscreen());
    });
  });
}

// Data > Tracks > the demo track's show button shows it on the map; Back, and the map follows
// the position again as it did before, at its scale.
TEST(AppDataTree, BackFromATrackShownOnTheMapLeavesTheMapFollowing) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TVisor_VelmoraTarvo* viewer = d.App()->Engine().Visor();
    ASSERT_TRUE(viewer->GetAutoCentro());
    TElementoGPS* track = d.App()->Engine().Pueblo().Track();
    TPageArbolDeDatos* page = DatatreeOpen(d, d.App()->Engine().Pueblo().CarpetaTracks(), track->GetNombre().c_str());
    ASSERT_EQ(page->SelectedRow()->Element(), track);
    const int32_t scale = viewer->GetPasoEscala();
    bool shown = false;
    d.After(300, [&shown, viewer, scale](AppDriver& d2) {
      shown = TopPage(d2).rfind("TPageShowInMap", 0) == 0;
      EXPECT_NE(viewer->GetPasoEscala(), scale) << "the whole track shown";
      d2.Command("cancel");  // Back
    });
    TVOZADEzarerElement* show = ButtonOf(page, 123);
    ASSERT_NE(show, nullptr);
    TVOZADEzarerCommand tap(show, "menuItemClicked");
    page->OnCommand(tap);
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.UI()->GetTopPage(), page);
    EXPECT_TRUE(viewer->GetAutoCentro()) << "the map follows the position again";
    EXPECT_EQ(viewer->GetPasoEscala(), scale) << "at its scale";
  });
}

// A track's row, which the track draws itself, reads in the list's font as the folders' rows
// do, on a small screen as on a large one.
TEST(AppDataTree, TrackRowsUseTheListsFont) {
  for (const auto& size : {std::make_pair(800, 480), std::make_pair(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
    AppDriver driver;
    driver.SetWindowSize(size.first, size.second);
    driver.Run("", [](AppDriver& d) {
      Tree t(d);
      TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North/Mill/Cabin trail");
      ASSERT_EQ(DatatreeRows(page), "North+\n Mill+\n  Cabin trail\n Dock walk\n");
      d.After(300, [page](AppDriver&) {
        TVOZADEzarerElementListBox* list = page->lstItems;
        RecordingDC dc;
        TDibIG bitmap;
        ASSERT_TRUE(bitmap.Create(list->width, -list->height, 32));
        dc.BeginPaintDBuffer(&bitmap);
        list->Paint(&dc, -list->left, -list->top);
        dc.EndPaintDBuffer();
        int32_t drawn = 0;
        for (const std::string& call : dc.Calls()) {
          for (const char* name : {"\"Cabin trail\"", "\"Dock walk\""}) {
            if (call.rfind(std::string("DrawText(") + name, 0) != 0) continue;
            // DrawText(text,rect,flags,colour,background,size,orientation,bold)
            std::vector<std::string> parts;
            size_t end = call.size() - 1;
            for (int i = 0; i < 3; i++) {
              const size_t comma = call.rfind(',', end - 1);
              parts.push_back(call.substr(comma + 1, end - comma - 1));
              end = comma;
            }
            EXPECT_EQ(parts[2], std::to_string(list->font.size)) << call;
            drawn++;
          }
        }
        EXPECT_EQ(drawn, 2) << "both track rows drawn by their tracks";
      });
    });
  }
}

// The data (main menu > Data) shows three whole rows or more at every window size, between
// the header and the button bar, whose buttons keep a height a finger can use.
TEST(AppDataTree, TheDataShowsThreeRowsAtEverySize) {
  AtEachWindowSize({{320, 240}, {480, 272}, {240, 320}, {800, 480}, {1920, 1080}},
                   [](AppDriver& d, const WindowSize& size) {
    TVOZADEzarerCommand event(nullptr, "answer");
    d.App()->ExecuteCommandNumber(126, &event, -1, "");
    auto* page = Top<TPageArbolDeDatos>(d);
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->lstItems->items.Count(), 3);
    d.After(300, [page, &size](AppDriver& d2) {
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/data_rows_" + size.Name() + ".png");
      page->Layout();
      const int32_t row = page->lstItems->GetItemHeight() + page->lstItems->padding.GetInner();
      EXPECT_GE(page->lstItems->height, 3 * row) << "row " << row;
      TVOZADEzarerRect list, cancel;
      page->lstItems->GetAbsoluteRect(list);
      page->btnCancel->GetAbsoluteRect(cancel);
      EXPECT_LE(list.bottom, cancel.top);
      EXPECT_LE(cancel.bottom, size.height);
      EXPECT_GE(cancel.bottom - cancel.top, 32);
    });
  });
}

// At 320x240 a selected track's row and the bar stay whole: the row's long name ends in an
// ellipsis, and the bar's command buttons that find no room give way to the tools list instead
// of running off the screen past Delete and the row count.
TEST(AppDataTree, ASmallScreenKeepsTheTrackRowAndTheBarWhole) {
  AppDriver driver;
  driver.SetWindowSize(320, 240);
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TTrack* track = engine.Pueblo().Track();
    TPageArbolDeDatos* page = DatatreeOpen(d, engine.Pueblo().CarpetaTracks(), track->GetNombre().c_str());
    ASSERT_NE(page, nullptr);
    d.After(300, [page, track](AppDriver& d2) {
      page->Layout();
      TRectIG bar;
      page->boxButtons->GetScreenRect(bar);
      int32_t commands = 0;
      for (int32_t i = 0; i < page->boxButtons->childElements.Count(); i++) {
        TVOZADEzarerElement* child = page->boxButtons->childElements.At(i);
        if (!child->visible) continue;
        TRectIG r;
        child->GetScreenRect(r);
        EXPECT_LE(r.right, bar.right) << child->id.c_str() << " runs off the bar";
        if (child->onCommand == "menuItemClicked") {
          commands++;
          EXPECT_GE(r.Width(), child->minimumWidth) << child->id.c_str() << " squeezed";
        }
      }
      EXPECT_GT(commands, 0) << "some buttons stay";
      ASSERT_NE(page->btnToolsMenu, nullptr);
      EXPECT_TRUE(page->btnToolsMenu->visible) << "the tools list offers the rest";
      TVOZADEzarerElementListBox* list = page->lstItems;
      RecordingDC dc;
      TDibIG bitmap;
      ASSERT_TRUE(bitmap.Create(list->width, -list->height, 32));
      dc.BeginPaintDBuffer(&bitmap);
      list->Paint(&dc, -list->left, -list->top);
      dc.EndPaintDBuffer();
      int32_t drawn = 0;
      const std::string start = std::string("DrawText(\"") + track->GetNombre().c_str() + "\"";
      for (const std::string& call : dc.Calls()) {
        if (call.rfind(start, 0) != 0) continue;
        // DrawText(text,rect,flags,colour,background,size,orientation,bold): the flags are the
        // sixth value from the end.
        size_t end = call.size() - 1;
        std::string flags;
        for (int i = 0; i < 6; i++) {
          const size_t comma = call.rfind(',', end - 1);
          flags = call.substr(comma + 1, end - comma - 1);
          end = comma;
        }
        EXPECT_NE(std::stoll(flags) & 0x40000, 0) << call << ": no ellipsis";
        drawn++;
      }
      EXPECT_EQ(drawn, 1);
      (void)d2;
    });
  });
}

// The bar's command buttons that give way in a small window come back when the page grows:
// the bar takes the room anew at every layout, not only when it is built.
TEST(AppDataTree, TheBarsButtonsThatGaveWayComeBackWhenThePageGrows) {
  AppDriver driver;
  driver.SetWindowSize(240, 320);
  driver.Run("", [](AppDriver& d) {
    TVelmoraEngineInterface& engine = d.App()->Engine();
    TPageArbolDeDatos* page =
        DatatreeOpen(d, engine.Pueblo().CarpetaTracks(), engine.Pueblo().Track()->GetNombre().c_str());
    ASSERT_NE(page, nullptr);
    d.After(300, [page](AppDriver&) {
      auto commandsShown = [page] {
        int32_t shown = 0, all = 0;
        for (int32_t i = 0; i < page->boxButtons->childElements.Count(); i++) {
          TVOZADEzarerElement* child = page->boxButtons->childElements.At(i);
          if (child->onCommand != "menuItemClicked") continue;
          all++;
          shown += child->visible ? 1 : 0;
        }
        return std::make_pair(shown, all);
      };
      page->Layout();
      const auto narrow = commandsShown();
      ASSERT_LT(narrow.first, narrow.second) << "some commands give way at 240 pixels";
      page->ClearSizeCache();
      page->SetBounds(0, 0, 800, 480);
      const auto wide = commandsShown();
      EXPECT_EQ(wide.first, wide.second) << "every command back at 800 pixels";
      page->Layout();
      EXPECT_EQ(commandsShown(), narrow) << "and away again at 240";
    });
  });
}

// Data > Tracks: a tap on a track's row selects it and shows its buttons (a second tap meant
// for one of them finds them there); its show button opens the map fitted to the whole track,
// drawn over the purple route.
TEST(AppDataTree, ATapSelectsATrackAndItsShowButtonShowsItWholeOverTheRoute) {
  for (const auto& size : {std::pair<int32_t, int32_t>{1280, 720}, {480, 800}}) {
    SCOPED_TRACE(size.first);
    AppDriver driver;
    driver.SetWindowSize(size.first, size.second);
    driver.Run("", [](AppDriver& d) {
      TVelmoraEngineInterface& engine = d.App()->Engine();
      TTrack* track = engine.Pueblo().Track();
      TPageArbolDeDatos* page = DatatreeOpen(d, engine.Pueblo().CarpetaTracks(), track->GetNombre().c_str());
      ASSERT_EQ(page->SelectedRow()->Element(), track);
      {
        d.After(300, [page, track](AppDriver& d3) {
          if (d3.UI()->GetTopPage() != page) {
            ADD_FAILURE() << "the tap selects the row: " << TopPage(d3);
            d3.Command("cancel");
            return;
          }
          EXPECT_EQ(page->SelectedRow()->Element(), track);
          TVOZADEzarerElement* show = ButtonOf(page, 123);
          ASSERT_NE(show, nullptr) << "the row's buttons show";
          Tap(d3, show);
          d3.After(500, [track](AppDriver& d4) {
            auto* map = dynamic_cast<TPageShowInMap*>(d4.UI()->GetTopPage());
            ASSERT_NE(map, nullptr) << TopPage(d4);
            ASSERT_NE(map->gadget, nullptr);
            TVisor_VelmoraTarvo* viewer = d4.App()->Engine().Visor();
            TRectIG view;
            map->gadget->GetScreenRect(view);
            int32_t outside = 0, underRoute = 0, drawn = 0;
            const TTrackRutaBase* route = d4.App()->Engine().Pueblo().Ruta();
            const TColorIG routeColour = route ? route->GetColor() : TColorIG(0u);
            const uint32_t routeRgb = (static_cast<uint32_t>(routeColour.GetR()) << 16) |
                                      (static_cast<uint32_t>(routeColour.GetG()) << 8) | routeColour.GetB();
            const TColorIG own = track->GetColor();
            const uint32_t ownRgb =
                (static_cast<uint32_t>(own.GetR()) << 16) | (static_cast<uint32_t>(own.GetG()) << 8) | own.GetB();
            // The view (north up, flat) is centred on the gadget's middle.
            ASSERT_FALSE(viewer->GetAutoCentro());
            const TPuntoCoord centre = viewer->GetCentroVista();
            const double mpp = viewer->GetMetrosPorPixel() / std::cos(centre.y * 3.14159265358979 / 180.0);
            const auto pixel = [&](const TPuntoCoord& w) {
              return TPointIG(
                  static_cast<int32_t>(std::floor((view.left + view.right) / 2.0 +
                                                  (MercatorX(w.x) - MercatorX(centre.x)) / mpp)),
                  static_cast<int32_t>(std::floor((view.top + view.bottom) / 2.0 -
                                                  (MercatorY(w.y) - MercatorY(centre.y)) / mpp)));
            };
            for (const TPuntoTrack& p : track->Puntos()) {
              const TPointIG q = pixel(p.punto);
              if (!view.PtInRect(q.x, q.y)) {
                outside++;
                continue;
              }
              const uint32_t rgb = FrameRgb(*d4.Offscreen(), q.x, q.y);
              if (rgb == routeRgb) underRoute++;
              if (rgb == ownRgb) drawn++;
            }
            EXPECT_EQ(outside, 0) << "of " << track->Puntos().size() << " points";
            EXPECT_EQ(underRoute, 0) << "track points covered by the route";
            EXPECT_GT(drawn, static_cast<int32_t>(track->Puntos().size()) / 2);
            if (HasFailure()) SaveFramePicture("datatree_track_shown.png", *d4.Offscreen());
            d4.Command("cancel");
          });
        });
      }
      Send(page, "listBoxElementSelected");
    });
  }
}

namespace {

// One key on the tree and what it leaves: the rows (as DatatreeRows) and the selected row.
struct TreeKeyStep {
  uint32_t key;
  const char* rows;
  const char* selected;
};

// Presses the steps' keys one by one through the window, checking each step's rows.
void PressTreeKeys(AppDriver& d, TPageArbolDeDatos* page, std::vector<TreeKeyStep> steps, size_t i = 0) {
  if (i >= steps.size()) return;
  d.Offscreen()->InjectKeyPress(steps[i].key, steps[i].key == VK_RETURN ? "\r" : nullptr);
  d.After(150, [page, steps, i](AppDriver& d2) {
    ASSERT_EQ(d2.UI()->GetTopPage(), page) << "step " << i << "\n" << d2.PageStack();
    EXPECT_EQ(DatatreeRows(page), steps[i].rows) << "step " << i;
    TTreeItem* row = page->SelectedRow();
    EXPECT_STREQ(row ? row->text.c_str() : "<none>", steps[i].selected) << "step " << i;
    PressTreeKeys(d2, page, steps, i + 1);
  });
}

}  // namespace

// A tree by keys: the arrow that points into the tree's indent (Right; Left in a right-to-left
// language) opens the selected row and then goes to its first child, the other closes it and
// then goes to its parent; Return on a row with children opens or closes it.
TEST(AppDataTree, ArrowsAndReturnOpenAndCloseRowsMirroredRightToLeft) {
  for (const bool rtl : {false, true}) {
    AppDriver driver;
    driver.SetWindowSize(800, 480);
    driver.Run("", [rtl](AppDriver& d) {
      if (rtl) d.App()->ExecuteCommandNumber(1517, nullptr, -1, "2");
      ASSERT_EQ(d.UI()->configuration.rightToLeft, rtl);
      Tree t(d);
      TPageArbolDeDatos* page = DatatreeOpen(d, t.root, "North");
      ASSERT_EQ(DatatreeRows(page), "North\n");
      const uint32_t in = rtl ? VK_LEFT : VK_RIGHT, out = rtl ? VK_RIGHT : VK_LEFT;
      const char* open = "North+\n Mill\n Dock walk\n";
      const char* both = "North+\n Mill+\n  Cabin trail\n Dock walk\n";
      PressTreeKeys(d, page,
                    {{in, open, "North"},
                     {in, open, "Mill"},
                     {in, both, "Mill"},
                     {out, open, "Mill"},
                     {out, open, "North"},
                     {out, "North\n", "North"},
                     {VK_RETURN, open, "North"},
                     {VK_DOWN, open, "Mill"},
                     {VK_RETURN, both, "Mill"},
                     {VK_RETURN, open, "Mill"},
                     {VK_UP, open, "North"},
                     {VK_RETURN, "North\n", "North"}});
    });
  }
}

// A tree that picks with a kind filter, by keys: Return on an unchecked row of the kind checks
// it, as a tap does; Return on a checked one takes it, as OK does.
TEST(AppDataTree, ReturnChecksARowOfAPickingTreeThenTakesIt) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    auto* root = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Pick");
    auto* idle = new TElementoGPS(7, "Idle seven");
    idle->SetTieneCheck(true);
    root->AnyadeHijo(idle);
    d.App()->Engine().GetRaizDatos()->AnyadeHijo(root);
    Request(d, root, 0x1, 7);
    auto* page = dynamic_cast<TPageArbolDeDatos*>(d.UI()->GetTopPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->mode, 2);
    page->SetFocusedElement(page->lstItems);
    Select(page, idle);
    d.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
    d.After(300, [page, idle](AppDriver& d2) {
      ASSERT_EQ(d2.UI()->GetTopPage(), page);
      EXPECT_TRUE(idle->GetCheck());
      EXPECT_EQ(JournalCount(d2, "EndLists("), 0);
      d2.Offscreen()->InjectKeyPress(VK_RETURN, "\r");
      d2.After(300, [](AppDriver& d3) { EXPECT_EQ(JournalCount(d3, "EndLists(Pick, 1, Idle seven)"), 1); });
    });
  });
}
