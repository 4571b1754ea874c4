// The data tree's command buttons, the animated move of an element and the list's paint
// hooks (row texts drawn by the elements, the moving row drawn over the list).
#include <algorithm>
#include <cstdlib>

#include "IDC.h"
#include "OndrelApp.h"
#include "SysUtils.h"
#include "elements/ElementBox.h"
#include "engine/ElementosDatos.h"
#include "engine/Elements.h"
#include "engine/viewer/Visor.h"
#include "pages/files/PageArbolDeDatos.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {
constexpr int32_t kSingleLine = 0x20;
constexpr int32_t kVCenter = 0x4;
constexpr int32_t kWordEllipsis = 0x40000;
constexpr int32_t kPageArbolDeDatosButtonsSeparator = 10;
constexpr int32_t kRight = 0x2;
// Narrower than this, the bar has no room for Delete beside the other buttons: it stays in the
// tools, the context menu and the Delete key.
constexpr int32_t kNarrowPage = 400;
// A row's text, on two lines with its description under it when it has one. The flags differ
// for the two-line and the one-line form.
void DrawRowText(TVOZADEzarer* ui, IDC* idc, TVOZADEzarerElementListBox* list, const DString& text,
                 const DString* description, const TRectIG& rect, TColorIG colour, bool selected, int32_t twoLineFlags,
                 int32_t oneLineFlags) {
  if (description) {
    TRectIG upper(rect.left, rect.top, rect.right, rect.top + rect.Height() / 2);
    TRectIG lower(rect.left, upper.bottom, rect.right, rect.bottom);
    ui->DrawText(idc, list->font, colour, nullptr, text, upper, twoLineFlags, 0);
    const TColorIG described = selected ? list->foregroundItemFocusDescription : list->foregroundItemDescription;
    ui->DrawText(idc, list->descriptionFont, described, nullptr, *description, lower, twoLineFlags, 0);
  } else {
    TRectIG whole = rect;
    ui->DrawText(idc, list->font, colour, nullptr, text, whole, oneLineFlags, 0);
  }
}
}  // namespace

// ---- command buttons -----------------------------------------------------------------------

void TPageArbolDeDatos::ShowCommandsAsButtons() {
  if (!boxButtons || !btnItemButtonTemplate || !lstItems) return;
  std::pair<DString, DString> targets;
  SavePointerTargets(targets);
  // The first two and the last two children are the bar's own.
  while (boxButtons->childElements.Count() > 4) boxButtons->RemoveChild(boxButtons->childElements.At(2));

  TTreeItem* row = SelectedRow();
  TElementoGPS* element = row ? row->Element() : root;
  if (!Knows(element)) element = nullptr;
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (element && viewer) {
    if (IsTopPage()) SelectInViewer(element);
    if (loaded && app->Engine().Config().reproducirAlElegir.GetValor()) viewer->PlayElemContenedor(element);
  }

  // Tools are the selected element's (the root's without one).
  if (btnToolsMenu) {
    TElementoGPS* owner = element ? element : (Knows(root) ? root : nullptr);
    btnToolsMenu->visible = owner && app->Engine().GetTools(nullptr, owner, kToolsNinguno);
  }
  toolCommands.Vacia();
  if (!pickOnly && element) {
    if (!app->Engine().GetTools(&toolCommands, root, kToolsBotonesArbol))
      app->Engine().GetContextMenuMapa(toolCommands, contextFlags | 0x40, element);
  }
  int32_t at = 2;
  for (int32_t i = 0; i < toolCommands.Count(); i++) {
    TItemComanda* entry = toolCommands.At(i);
    if (!entry || entry->comanda == kPageArbolDeDatosButtonsSeparator) continue;
    if (entry->comanda == kCommandDelete && width > 0 && width < kNarrowPage) continue;
    TVOZADEzarerElement* button = btnItemButtonTemplate->Clone();
    if (!button) continue;
    button->enabled = true;
    button->visible = true;
    button->label = entry->Nombre();
    button->onCommand = "menuItemClicked";
    button->image = "";
    button->tagValue = reinterpret_cast<intptr_t>(entry);
    button->id = entry->GetId2();
    int32_t kind = 0, on = 0;
    uint8_t shown = 1, enabled = 1;
    app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabled);
    button->visible = shown != 0;
    button->enabled = enabled != 0;
    boxButtons->InsertChild(button, at++, nullptr, nullptr);
    DString image = entry->icono;
    if (image.IsEmpty()) {
      image = "commonCommand";
      image << static_cast<int>(entry->comanda);
    }
    DString pressedImage = image;
    pressedImage << "Pressed";
    button->image = image;
    button->imageBitmap = resourceManager.GetBitmap(image.c_str());
    button->SetAttribute("imagePressed", pressedImage.c_str());
  }
  if (root && Knows(root) && root->GetTipo() == TElementoGPS::kTipoCategoria &&
      app->Engine().Config().filtroCategoriasTrack.GetValor()) {
    if (TVOZADEzarerElement* button = btnItemButtonTemplate->Clone()) {
      button->enabled = true;
      button->visible = true;
      button->label = "";
      button->onCommand = "filterTrackCategoriesSelect";
      button->id = "btnFilterTrackCategories";
      boxButtons->InsertChild(button, boxButtons->childElements.Count() - 2, nullptr, nullptr);
      button->image = "commonFilterTrackCategories";
      button->imageBitmap = resourceManager.GetBitmap("commonFilterTrackCategories");
    }
  }
  // Where the bar has no room for every button, the last commands give way instead of running
  // off the screen: the tools list and the context menu keep them all.
  for (int32_t i = 2; i < at; i++) boxButtons->childElements.At(i)->giveWay = {{at - 1 - i}};
  RestorePointerTargets(targets);
  Relayout();
  Invalidate();
}

int32_t TPageArbolDeDatos::CommandBarMissing() {
  // The information text takes what is left, so it needs nothing.
  if (!boxButtons || boxButtons->width <= 0) return 0;
  const int32_t height = boxButtons->height > 0 ? boxButtons->height : boxButtons->minimumHeight;
  int64_t sum = static_cast<int64_t>(boxButtons->padding.GetLeft()) + boxButtons->padding.GetRight();
  for (int32_t i = 0; i < boxButtons->childElements.Count(); i++) {
    TVOZADEzarerElement* child = boxButtons->childElements.At(i);
    if (!child || !child->visible || child == lblInfo) continue;
    sum += std::max(child->minimumWidth, child->GetPreferredWidth(height)) + child->margin.GetLeft() +
           child->margin.GetRight();
  }
  return static_cast<int32_t>(std::min<int64_t>(sum - boxButtons->width, INT32_MAX));
}

void TPageArbolDeDatos::CommandEnded(TVOZADEzarerCommand& command) {
  // The answer of a command that opened a page (a question) comes from that page when it
  // closes: the entry it names counts only while it is still one of this page's own.
  const auto* entry = static_cast<const TItemComanda*>(command.object);
  bool ours = command.sender == this;
  for (const TVectorComandas* list : {&toolCommands, &contextCommands})
    for (int32_t i = 0; i < list->Count() && !ours; i++) ours = list->IsValid(i) && list->At(i) == entry;
  if (!ours) entry = nullptr;
  const auto* fromPage = dynamic_cast<TVOZADEzarerElementPage*>(command.sender);
  const bool fromChat = fromPage && fromPage != this && fromPage->lowerName == "pagechat";
  const bool succeeded = command.handled;
  command.handled = true;
  if (succeeded && entry && !fromChat) {
    switch (entry->comanda) {
      case 453:
      case 758:
      case 853:
      case 3204:
        engine->ClosePagesUntilFirst(0);
        return;
      default:
        break;
    }
  }
  if ((succeeded && entry) || fromChat) {
    TVOZADEzarerCommand changed(this, "zarnEngine_datosModificados");
    OnCommand(changed);
    ShowCommandsAsButtons();
  }
}

// ---- move animation ------------------------------------------------------------------------

double TPageArbolDeDatos::Ease(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

float TPageArbolDeDatos::MoveDuration(int32_t distance, float scale) {
  const float perMs = (scale > 0 ? scale : 1.0f) * 0.23f;
  float duration = static_cast<float>(std::abs(distance)) / perMs;
  if (duration < 10.0f) duration = 10.0f;
  if (duration > 3000.0f) duration = 2999.0f;
  return duration;
}

bool TPageArbolDeDatos::StartMove(TElementoGPS* element, TElementoGPS* old, int32_t value) {
  if (!lstItems || !root || !element || !old || !element->GetPadre() || !old->GetPadre()) return false;
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (!viewer || !Knows(root)) return false;
  VectorP<TElementoGPS> children(1000, 1000, false);
  TObtenHijosParams params;
  TConfig& config = app->Engine().Config();
  params.expandirListas = (contextFlags & 0x08) ? 1 : config.listasCompactas.GetValor() ? 0
                                                   : (config.listasExpandidas.GetValor() ? 1 : 0);
  viewer->Tree_Obten_Hijos(root, children, params, nullptr, this);
  int32_t index = children.Find(element);
  if (index < 0) {
    index = children.Find(element->GetPadre());
    if (index < 0) return false;
    index++;
  }
  // The index among the top-level entries becomes a row index: the deeper rows above it count.
  int32_t rowIndex = 0, top = 0;
  for (int32_t i = 0; i < lstItems->items.Count(); i++) {
    if (lstItems->items.At(i)->level == 0) {
      if (top == index) break;
      top++;
    }
    rowIndex = i + 1;
  }
  const int32_t oldRow = RowOf(old);
  if (RowOf(element) >= 0 || oldRow < 0) return false;
  if (value & 0x20) rowIndex++;
  rowIndex = std::min(rowIndex, lstItems->items.Count());
  move.Reset();
  move.movingRow = Row(oldRow);
  move.hideOld = true;
  const int32_t parentRow = RowOf(element->GetPadre());
  TTreeItem* target = MakeRow(element, parentRow >= 0 ? Row(parentRow)->level + 1 : 0);
  lstItems->items.Add(target, rowIndex);
  lstItems->selectedIndex = rowIndex;
  // The children of the moving row follow it.
  const int32_t moving = RowOf(old);
  for (int32_t i = moving + 1; i < lstItems->items.Count() && lstItems->items.At(i)->level > move.movingRow->level;
       i++) {
    if (move.childFirst < 0) move.childFirst = i;
    move.childLast = i;
  }
  move.targetIndex = (value & 0x20) ? 0 : rowIndex;
  move.targetRow = target;
  move.running = true;
  move.duration = 3000.0f;
  move.startTime = GetTickCountAdv();
  move.oldFactor = 1.0f;
  move.newFactor = 0.0f;
  move.currentTop = -1000;
  move.startX = move.movingRow->cellRect[0];
  move.startY = move.movingRow->cellRect[1];
  move.movingRow->offset = 0;
  target->offset = 0;
  if (engine) engine->Wake();
  Invalidate();
  return true;
}

void TPageArbolDeDatos::StepMove(IDC* idc) {
  if (!move.running || !lstItems || !move.movingRow) return;
  TTreeItem* moving = move.movingRow;
  TTreeItem* target = move.targetRow;
  move.startX = moving->cellRect[0];
  move.startY = moving->cellRect[1];
  move.endX = target ? target->cellRect[0] : move.startX;
  move.endY = target ? target->cellRect[1] : move.startY + 33;
  const int32_t distance = target ? move.endY - move.startY : 33;
  if (move.duration == 3000.0f) {
    const float scale = engine ? engine->configuration.skinScale : 1.0f;
    move.duration = MoveDuration(distance, scale);
    move.scrollStart = static_cast<int32_t>(lstItems->scrollBar.scrollOffset);
    TRectIG screen;
    lstItems->GetScreenRect(screen);
    move.scrollDelta = target && target->cellRect[1] < screen.top ? move.scrollStart : 0;
  }
  // The clock may wrap between the start and now: the unsigned difference stays right.
  const uint32_t elapsed = Elapsed(move.startTime, GetTickCountAdv());
  const double t = Ease(std::min(1.0, elapsed / static_cast<double>(move.duration)));
  const int32_t rowHeight = lstItems->GetItemHeight();
  if (elapsed > move.duration) {
    move.running = false;
    move.endTime = static_cast<int32_t>(GetTickCountAdv());
  } else {
    move.newFactor = static_cast<float>(t);
    move.oldFactor = move.hideOld ? static_cast<float>(1 - t) : 1.0f;
    moving->offset = static_cast<int32_t>(rowHeight * move.oldFactor);
    if (target) target->offset = static_cast<int32_t>(rowHeight * move.newFactor);
    for (int32_t i = move.childFirst; i >= 0 && i <= move.childLast; i++)
      if (TTreeItem* child = Row(i)) child->offset = moving->offset;
    move.currentX = static_cast<int32_t>(move.startX + (move.endX - move.startX) * t);
    move.currentY = static_cast<int32_t>(move.startY + (move.endY - move.startY) * t);
    move.currentTop = move.currentY;
    lstItems->scrollBar.scrollOffset =
        std::max(0.0f, static_cast<float>(move.scrollStart - move.scrollDelta * t));
    // The moving row, white on black, over the list at its current place.
    lstItems->selectedIndex = -1;
    if (idc && target && engine) {
      TRectIG place(target->cellRect[0], move.currentTop, target->cellRect[2], move.currentTop + rowHeight);
      idc->RectangleGradient(place, TColorIG(0u), TColorIG(0u), false);
      const TColorIG white(0x00FFFFFFu);
      engine->DrawText(idc, lstItems->font, white, nullptr, target->text, place, kSingleLine | kVCenter | kWordEllipsis,
                       0);
    }
    // The page asks for ticks while the move runs (NeedsTicks): the next frame comes anyway.
    return;
  }
  // Just ended: the rows are built again from the root and the moved element selected.
  if (move.hideOld) moving->visible = false;
  if (target) target->offset = 0;
  const int32_t index = move.targetIndex;
  move.Reset();
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  if (rootRow) AddRootRow();
  LoadChildren(root, true);
  if (lstItems->items.IsValid(index)) {
    lstItems->selectedIndex = index;
    lstItems->EnsureItemVisible(index);
  }
}

// ---- list hooks ----------------------------------------------------------------------------

bool TPageArbolDeDatos::AfterPaint(void* data, IDC* idc, const TRectIG&, int32_t, int32_t, bool, bool) {
  auto* page = static_cast<TPageArbolDeDatos*>(data);
  if (page) page->StepMove(idc);
  return false;
}

bool TPageArbolDeDatos::RowText(void* data, IDC* idc, const TRectIG& area, int32_t, int32_t index, bool selected,
                                bool showLabel) {
  auto* page = static_cast<TPageArbolDeDatos*>(data);
  if (!page || !page->lstItems || !page->engine || page->engine->exiting || !idc) return false;
  TVOZADEzarerElementListBox* list = page->lstItems;
  TTreeItem* row = page->Row(index);
  if (!row) return false;
  const TColorIG colour = selected ? list->foregroundItemFocus : list->foregroundItem;
  TRectIG rect = area;
  // Right to left the row is mirrored like every list's: icon at the right, text aligned right.
  const bool rtl = page->engine->configuration.rightToLeft;
  // The list leaves the image to a row it does not draw itself: the icon, with the expander
  // over its lower corner on the start side, where a tap on it finds it (imageRect).
  row->EnsureLoaded(false);
  if ((list->showImage || row->treeNode) && row->image && row->drawContent) {
    const TVOZADEzarerConfiguration& settings = page->engine->configuration;
    const double s = static_cast<double>(settings.skinScale) * list->listScale;
    TDibIG* image = row->image;
    const int32_t w = static_cast<int32_t>(image->GetWidth() * s);
    const int32_t h = std::min(static_cast<int32_t>(image->GetAbsHeight() * s), rect.Height());
    const int32_t top = rect.top + (rect.Height() - h) / 2;
    const TRectIG place = rtl ? TRectIG(rect.right - w, top, rect.right, top + h) : TRectIG(rect.left, top, rect.left + w, top + h);
    idc->StretchDIBits_Transparent(place, TRectIG(0, 0, image->GetWidth(), image->GetAbsHeight()), image,
                                   settings.transparentColour);
    TDibIG* expander = list->expanderBitmap;
    if (row->treeNode && expander && expander->GetAbsHeight() > 0) {
      const int32_t frame = expander->GetAbsHeight();
      const int32_t drawn = static_cast<int32_t>(frame * s);
      const TRectIG box = rtl ? TRectIG(place.right - drawn, place.bottom - drawn, place.right, place.bottom)
                              : TRectIG(place.left, place.bottom - drawn, place.left + drawn, place.bottom);
      const int32_t frameLeft = row->expanded ? frame : 0;
      idc->StretchDIBits(box, TRectIG(frameLeft, 0, frameLeft + frame, frame), expander);
    }
    TRectIG screen;
    list->GetScreenRect(screen);
    row->imageRect = TRectIG(place.left - screen.left, place.top - screen.top, place.right - screen.left,
                             place.bottom - screen.top);
    if (rtl)
      rect.right = place.left - list->paddingItem.GetInner();
    else
      rect.left = place.right + list->paddingItem.GetInner();
  }
  TElementoGPS* element = row->Element();
  if (rtl && page->Knows(element)) {
    // The elements draw their own text from the left: right to left the page draws it, a line
    // in its own colour as it draws itself.
    row->hasDescription = element->GetDescripcionFila(row->description);
    TColorIG own = colour;
    if (const auto* line = dynamic_cast<const TTrack*>(element)) own = line->GetColor();
    if (!showLabel) return true;
    DrawRowText(page->engine, idc, list, row->text, row->hasDescription ? &row->description : nullptr, rect, own, selected, kWordEllipsis | kSingleLine | kVCenter | kRight,
                kWordEllipsis | kSingleLine | kVCenter | kRight);
    return true;
  }
  if (page->Knows(element)) {
    // The list's font is already at the screen's scale: the element gets it as it is, so that a
    // row it draws itself reads at the size of the rows the list draws.
    TFontIG normal, bold;
    normal.Create(page->font.face.c_str(), list->font.size, 0, false, 1.0f);
    bold.Create(page->font.face.c_str(), list->font.size, 0, true, 1.0f);
    const int32_t level = row->level >= 0 && row->level < 10 ? page->levelValues[row->level] : -1;
    if (element->PintaTextoFila(*idc, rect, normal, bold, colour, level)) return true;
    row->hasDescription = element->GetDescripcionFila(row->description);
  }
  if (!showLabel) return true;
  // The list's own two-line or one-line drawing.
  DrawRowText(page->engine, idc, list, row->text, row->hasDescription ? &row->description : nullptr, rect, colour, selected, kWordEllipsis | kSingleLine | kVCenter,
              kSingleLine | kVCenter);
  return true;
}
