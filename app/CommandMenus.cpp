// Command menus: the engine's command lists turned into menu elements (items, separators,
// sub-menus, images, repeating items, recent files), the items' states brought up to date
// from the engine, and the one command-state query that every menu, tool bar and page asks.
#include <string>

#include "OndrelApp.h"
#include "controls/ElementSeparator.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"
#include "map/MapViewerLink.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kSeparator = 10;

bool SkinHas(TVOZADEzarer* ui, const char* part) {
  return ui && std::string(ui->configuration.skinName.c_str()).find(part) != std::string::npos;
}

// The bitmap of that name through the element's page (null without a page or bitmap).
TDibIG* PageBitmap(TVOZADEzarerElement* element, const char* name) {
  TVOZADEzarerElementPage* page = element->GetPage();
  return page ? page->resourceManager.GetBitmap(name) : nullptr;
}

void CopyPadding(TVOZADEzarerPadding& to, const TVOZADEzarerPadding& from) {
  for (int32_t i = 0; i < 5; i++) {
    to.values[i] = from.values[i];
    to.rawValues[i] = from.rawValues[i];
    to.units[i] = from.units[i];
  }
}

void CopyForegrounds(TVOZADEzarerElement* to, const TVOZADEzarerElement* from) {
  for (int32_t i = 0; i < TVOZADEzarerElement::kStateCount; i++) to->foregrounds[i] = from->foregrounds[i];
}
void CopyBackgrounds(TVOZADEzarerElement* to, const TVOZADEzarerElement* from) {
  for (int32_t i = 0; i < TVOZADEzarerElement::kStateCount; i++) to->backgrounds[i] = from->backgrounds[i];
}
// Normal, pressed, focus and hover borders (the disabled one stays).
void CopyBorders(TVOZADEzarerElement* to, const TVOZADEzarerElement* from) {
  for (int32_t i : {TVOZADEzarerElement::kStateNormal, TVOZADEzarerElement::kStatePressed,
                    TVOZADEzarerElement::kStateFocus, TVOZADEzarerElement::kStateHover})
    to->borders[i] = from->borders[i];
}

// The three label steps: language keys, no '&', first letter upper-cased.
void MenuLabel(TVelmoraEngineInterface& engine, DString& label) {
  // The order matters: the keys go first so that the other two steps work on the translated text,
  // and the '&' goes before the capital because a leading '&' would otherwise stand where the
  // first letter is expected. "&open" becomes "Open".
  engine.Sustituye_Id_Idioma(label);
  label.Elimina_Umpersand();
  label.Primera_Letra_Mayusculas();
}

void SetColourBackground(TVOZADEzarerBackground& background, uint32_t colour) {
  background.kind = TVOZADEzarerBackground::Colour;
  background.colour = TColorIG(colour);
}

// The sub-menu of an item labelled "Debug" stands out with colours of its own.
void ApplyDebugColours(TVOZADEzarerElement* menu) {
  SetColourBackground(menu->backgrounds[TVOZADEzarerElement::kStateNormal], 0x7D7D7D);
  SetColourBackground(menu->backgrounds[TVOZADEzarerElement::kStatePressed], 0xFFFFFF);
  SetColourBackground(menu->backgrounds[TVOZADEzarerElement::kStateDisabled], 0x646464);
  SetColourBackground(menu->backgrounds[TVOZADEzarerElement::kStateFocus], 0x323232);
  SetColourBackground(menu->backgrounds[TVOZADEzarerElement::kStateHover], 0x969696);
  menu->foregrounds[TVOZADEzarerElement::kStateDisabled] = TColorIG(0xC8C8C8);
  menu->foregrounds[TVOZADEzarerElement::kStateHover] = TColorIG(0xFFFFFF);
  TVOZADEzarerBorder& border = menu->borders[TVOZADEzarerElement::kStateNormal];
  border.width = 1;
  border.style = TVOZADEzarerBorder::Solid;
  border.colour = TColorIG(0);
}

}  // namespace

// The menu methods copy shown and enabled straight into their items, so the zeros left when there
// is no map viewer hide and disable the item asked about. An output the caller does not need may
// be null.
void TOndrelApp::CommandState(int32_t number, const char* parameter, int32_t* kind, int32_t* on, uint8_t* shown,
                              uint8_t* enabled) {
  int32_t k = 0, o = 0;
  uint8_t s = 0, e = 0;
  if (mapViewer) {
    TCommandVelmoraadv query(number, parameter, nullptr, 0, 0);
    mapViewer->EstadoComanda(query, &k, &o, &s, &e);
  }
  if (kind) *kind = k;
  if (on) *on = o;
  if (shown) *shown = s;
  if (enabled) *enabled = e;
}

int32_t TOndrelApp::Get3DMode() { return engine.Get3DMode(); }

// The item's images by the image rules: its own or the command's picture with pressed and
// disabled forms, else the tool-bar strip's frame, else (3015) the small check box.
static void SetItemImages(TVOZADEzarerElementMenuItem* item, TVOZADEzarerElementBox* menu, const TItemComanda* entry,
                          TVOZADEzarer* ui) {
  const bool darkness = SkinHas(ui, "darkness");
  DString name;
  // An icon named by the entry wins over the numbered name. Without one, command 269 looks for
  // "commonCommand269", or "tools/commonCommand269" in a darkness skin.
  if (!entry->icono.IsEmpty()) {
    name = entry->icono;
  } else {
    name = darkness ? "tools/commonCommand" : "commonCommand";
    name += std::to_string(entry->comanda).c_str();
  }
  item->image = name;
  item->imageBitmap = PageBitmap(menu, name.c_str());
  if (item->imageBitmap) {
    item->imagePressedName = name + "Pressed";
    item->imagePressed = PageBitmap(menu, item->imagePressedName.c_str());
    item->imageDisabledName = name + "Disabled";
    item->imageDisabled = PageBitmap(menu, item->imageDisabledName.c_str());
    return;
  }
  if (darkness) {
    item->image = "tools/commonAttachments";
    item->imageBitmap = PageBitmap(menu, "tools/commonAttachments");
    return;
  }
  item->image = "";
  const int32_t index = IDiconComanda(entry->comanda, false, false);
  if (index == -1) return;
  TVOZADEzarerElementPage* page = menu->GetPage();
  if (page) item->imageBitmap = page->resourceManager.GetImageListFrame("toolbar_zarn_ol", index, 16, 16, false);
  // Reached only when the command has a strip index but no frame came of it; an index of -1 has
  // already left above.
  if (!item->imageBitmap && entry->comanda == kCommandOptionsMenu) {
    item->image = "commonCheckBoxSmall";
    item->imageBitmap = PageBitmap(menu, "commonCheckBoxSmall");
  }
}

// Adds elements to whatever the menu already holds, then tidies the separators among all its
// children and returns how many it counted as visible. Sub-lists are filled by a call to itself
// without template, command data or icons, so those three apply only to the level the caller asked
// for.
int32_t TOndrelApp::FillMenuFromCommands(TVOZADEzarerElementBox* menu, TVOZADEzarerElement* itemTemplate,
                                         TVectorComandas* list, int32_t level, const char* itemCommand, int32_t n1,
                                         int32_t n2, int32_t n3, bool toolBar, bool noIcons) {
  if (!menu) return 0;
  const auto add = [&](TVOZADEzarerElement* element) {
    if (toolBar)
      menu->InsertChild(element, 0, nullptr, nullptr);
    else
      menu->AddChild(element, nullptr, nullptr);
  };
  if (list) {
    menu->label = list->texto;
    for (int32_t i = 0; i < list->Count(); i++) {
      if (!list->IsValid(i)) continue;
      TItemComanda* entry = list->At(i);
      if (entry->comanda == kSeparator) {
        auto* separator = new TVOZADEzarerElementSeparator();
        separator->foregrounds[TVOZADEzarerElement::kStateNormal] =
            menu->foregrounds[TVOZADEzarerElement::kStateNormal];
        add(separator);
        continue;
      }
      TVOZADEzarerElementMenuItem* item = nullptr;
      // Clone returns a plain element, so a copy that turns out not to be a menu item is deleted,
      // and a fresh item is made from the menu's own look below.
      if (itemTemplate) {
        TVOZADEzarerElement* copy = itemTemplate->Clone();
        item = dynamic_cast<TVOZADEzarerElementMenuItem*>(copy);
        if (!item) delete copy;
      }
      if (!item) {
        item = new TVOZADEzarerElementMenuItem();
        CopyForegrounds(item, menu);
        CopyBorders(item, menu);
        CopyBackgrounds(item, menu);
        // Undoes part of the copied look: an item at rest or disabled has no background of its
        // own, while pressed, focus and hover keep the menu's.
        item->backgrounds[TVOZADEzarerElement::kStateNormal].kind = TVOZADEzarerBackground::None;
        item->backgrounds[TVOZADEzarerElement::kStateDisabled].kind = TVOZADEzarerBackground::None;
        item->font.size = menu->font.size;
        if (auto* asMenu = dynamic_cast<TVOZADEzarerElementMenu*>(menu)) item->showImage = asMenu->showImages;
        // Items of a horizontal menu get square limits: with a menu height between 40 and 60, an
        // item's width and height both have a minimum of 40 and a maximum of 60.
        if (menu->layout == TVOZADEzarerBoxLayout::Horizontal) {
          item->minimumWidth = item->minimumHeight = menu->minimumHeight;
          item->maximumWidth = item->maximumHeight = menu->maximumHeight;
        }
      }
      DString label = entry->Nombre();
      MenuLabel(engine, label);
      item->label = label;
      item->onCommand = itemCommand ? itemCommand : "";
      item->commandData1 = n1;
      item->commandData2 = n2;
      item->commandData3 = n3;
      // A plain pointer into the list: RefreshMenuItems follows it on later refreshes, so the list
      // and its entries must outlive this item.
      item->commandItem = entry;
      item->raiseMultipleCommandsWhenPressed = ComandaRepetitiva(entry->comanda);
      add(item);
      // Images once the item belongs to the menu's page.
      if (!noIcons && label != "AAA") SetItemImages(item, menu, entry, uiEngine);
      // Only an empty box is made here. RefreshMenuItems fills it with the files and looks for it
      // as the item's first child, so nothing may be added to the item ahead of it.
      if (entry->comanda == kCommandRecentFiles) {
        auto* recent = new TVOZADEzarerElementMenu();
        CopyPadding(recent->padding, menu->padding);
        CopyForegrounds(recent, menu);
        CopyBorders(recent, menu);
        CopyBackgrounds(recent, menu);
        recent->font.size = menu->font.size;
        item->AddChild(recent, nullptr, nullptr);
      }
      int32_t on = 0;
      uint8_t shown = 0, enabled = 0;
      CommandState(entry->comanda, entry->parametro.c_str(), nullptr, &on, &shown, &enabled);
      item->checked = on;
      item->visible = shown != 0;
      item->enabled = enabled != 0;
      if (entry->TieneSubLista()) {
        auto* sub = new TVOZADEzarerElementMenu();
        sub->visible = false;
        CopyForegrounds(sub, menu);
        CopyBorders(sub, menu);
        sub->borders[TVOZADEzarerElement::kStateNormal].style = TVOZADEzarerBorder::Solid;
        CopyBackgrounds(sub, menu);
        // Compared after MenuLabel, so "&debug" matches as well. It must follow the copies above,
        // which would overwrite these colours.
        if (item->label == "Debug") ApplyDebugColours(sub);
        // Only the first padding value decides: a sub-menu starting with 4 takes over the menu's
        // padding, one with 12 keeps its own.
        if (sub->padding.values[0] < 10) CopyPadding(sub->padding, menu->padding);
        sub->font.size = menu->font.size;
        item->AddChild(sub, nullptr, nullptr);
        // A sub-menu without a visible child takes its parent item with it. The loop runs over the
        // list, not over the children, so the removal skips no entry. RefreshMenuItems only
        // updates items that exist, so the entry comes back only when the menu is filled again.
        if (FillMenuFromCommands(sub, nullptr, entry->subLista, level + 1, itemCommand, 0, 0, 0, toolBar, true) == 0)
          menu->RemoveChild(item);
      }
    }
  }
  // Final pass: no two visible separators in a row, none at the end.
  int32_t count = 0;
  // Hidden children are passed over, so separators parted only by hidden items count as
  // neighbours: item, separator, hidden item, separator, item loses its second separator and
  // counts 3.
  TVOZADEzarerElement* lastVisible = nullptr;
  for (int32_t i = 0; i < menu->childElements.Count(); i++) {
    TVOZADEzarerElement* child = menu->childElements.At(i);
    const bool isSeparator = dynamic_cast<TVOZADEzarerElementSeparator*>(child) != nullptr;
    if (child->visible && isSeparator && lastVisible &&
        dynamic_cast<TVOZADEzarerElementSeparator*>(lastVisible))
      child->visible = false;
    if (child->visible) {
      count++;
      lastVisible = child;
    }
  }
  if (lastVisible && dynamic_cast<TVOZADEzarerElementSeparator*>(lastVisible)) lastVisible->visible = false;
  return count;
}

// Works in place on the items FillMenuFromCommands made: apart from the recent files it creates
// and removes nothing, and it does not tidy the separators again. The changed flag may be null; it
// is only ever set to true, when an item's visibility flips, so the caller has to clear it
// beforehand.
void TOndrelApp::RefreshMenuItems(TVOZADEzarerElementBox* menu, bool* changed) {
  if (!menu) return;
  for (int32_t i = 0; i < menu->childElements.Count(); i++) {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(menu->childElements.At(i));
    if (!item) continue;
    auto* entry = static_cast<TItemComanda*>(item->commandItem);
    auto* firstChild = item->childElements.Count() ? dynamic_cast<TVOZADEzarerElementBox*>(item->childElements.At(0)) : nullptr;
    if (!entry) {
      if (firstChild) RefreshMenuItems(firstChild, changed);
      continue;
    }
    const bool wasVisible = item->visible;
    int32_t on = 0;
    uint8_t shown = 0, enabled = 0;
    CommandState(entry->comanda, entry->parametro.c_str(), nullptr, &on, &shown, &enabled);
    item->checked = on;
    item->visible = shown != 0;
    item->enabled = enabled != 0;
    if (item->visible != wasVisible && changed) *changed = true;
    // Flipped after the engine's answer is stored, and reduced to 0 or 1: an inverted entry that
    // answers 2 ends as 0.
    if (entry->invertido) item->checked = item->checked == 0 ? 1 : 0;
    const std::string base = "commonCommand" + std::to_string(entry->comanda);
    if (entry->comanda == kCommandRecentFiles) {
      if (!firstChild) continue;
      // The file items are rebuilt on each refresh, so no pointer to one of them may be kept from
      // one refresh to the next.
      firstChild->RemoveAllChildren();
      TConfigRecent& recents = engine.Config().recientes;
      recents.ReadRecents();
      for (int32_t r = 0; r < recents.Count(); r++) {
        recents.ReadRecents();
        const DString path = recents.Get(r);
        // Empty places are skipped without renumbering. With places 0 and 2 filled, the labels
        // begin with 1 and 3 and the commands are openRecentFile0 and openRecentFile2, so the
        // number in the command stays the index in the recents list.
        if (path.IsEmpty()) continue;
        TStringNomFitx file(path.c_str());
        DString label("&");
        label += std::to_string(r + 1).c_str();
        label += " ";
        label += file.nom_fitx_ext();
        MenuLabel(engine, label);
        auto* recent = new TVOZADEzarerElementMenuItem();
        recent->label = label;
        recent->onCommand = ("openRecentFile" + std::to_string(r)).c_str();
        recent->commandItem = nullptr;
        recent->showcheck = false;
        recent->showImage = false;
        recent->checked = 0;
        firstChild->AddChild(recent, nullptr, nullptr);
        CopyForegrounds(recent, firstChild);
        CopyBorders(recent, firstChild);
        CopyBackgrounds(recent, firstChild);
        recent->font.size = firstChild->font.size;
      }
      firstChild->SetBounds(firstChild->left, firstChild->top, firstChild->width, firstChild->height);
    } else if (entry->comanda == kCommand3DView) {
      // Mode 1 takes "commonCommand269Pressed" and mode 2 "commonCommand269Pressed2"; in any other
      // mode the pressed image stays as it was.
      const int32_t mode = Get3DMode();
      if (mode == 1 || mode == 2) {
        item->imagePressedName = (base + (mode == 1 ? "Pressed" : "Pressed2")).c_str();
        item->imagePressed = PageBitmap(menu, item->imagePressedName.c_str());
      }
    } else if (entry->comanda == kCommandPauseRecording) {
      // Here the normal image changes: "commonCommand292" while recording,
      // "commonCommand292Pressed2" otherwise. A bitmap that is not found leaves the item without
      // an image, as the fallbacks of SetItemImages are not tried.
      const bool recording = engine.Config().estadoGrabacionTrack.GetValor() != 0;
      item->image = (recording ? base : base + "Pressed2").c_str();
      item->imageBitmap = PageBitmap(menu, item->image.c_str());
    } else if (firstChild) {
      RefreshMenuItems(firstChild, changed);
    }
  }
}
