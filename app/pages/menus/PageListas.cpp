#include "pages/menus/PageListas.h"

#include "OndrelApp.h"
#include "elements/ElementListBox.h"
#include "elements/ElementMenu.h"
#include "elements/ElementMenuItem.h"
#include "engine/Elements.h"
#include "engine/Units.h"
#include "engine/viewer/Visor.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

constexpr int32_t kPageListasIconSize = 32;
const char* const kPageListasIconStrip = "elements32_od";

// A field value as the element gives it: its text, followed by its unit's name.
DString FieldText(const TElementoGPS& element, TEnumCampo field) {
  TValCampo value;
  if (!element.Retorna_Val_Campo(field, value)) return DString();
  DString text = value.texto;
  if (!text.IsEmpty() && value.unidad != TUnidades::kNinguna)
    text << " " << TUnidades::Nombre_Unidad(value.unidad, 0);
  return text;
}

}  // namespace

TPageListas::TPageListas(TOndrelApp* app_, TElementoGPS* listElement_, int32_t menuKind_, int32_t listFlags_)
    : TVOZADEzarerElementPage(app_->UI(), "pageListas"),
      app(app_),
      listElement(listElement_),
      mode(listFlags_ & 0x3),
      menuKind(menuKind_),
      listFlags(listFlags_) {}

TPageListas::~TPageListas() { engineAnswer.CancelIfOwed(); }

void TPageListas::Detach() {
  // The element tree goes (a reload builds it again): the bound elements with it.
  lblTitle = nullptr;
  lstItems = nullptr;
  ctmContextMenu = nullptr;
  btnCancel = nullptr;
  TVOZADEzarerElementPage::Detach();
}

void TPageListas::AnswersEngine() {
  engineAnswer.Arm(&app->Engine(), TVelmoraEngineInterface::EPeticion::Lists, listElement);
}

void TPageListas::Answer(int32_t choice, TElementoGPS* chosen) {
  if (!engineAnswer.Take()) return;
  bool flag = false;  // the engine's answer; the page closes whatever it says
  app->Engine().EndLists(listElement, choice, chosen, &flag);
}

void TPageListas::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                         TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageListas");
  lblTitle = FindById("lblTitle", true);
  lstItems = dynamic_cast<TVOZADEzarerElementListBox*>(FindById("lstItems", true));
  ctmContextMenu = dynamic_cast<TVOZADEzarerElementMenu*>(FindById("ctmContextMenu", true));
  btnCancel = FindById("btnCancel", true);
  if (!lblTitle || !lstItems || !ctmContextMenu || !btnCancel) return;  // reported; the engine is ending
  ctmContextMenu->visible = false;
  FillList();
  if (lstItems->items.Count() == 0 && focusToFirstVisibleElementOnLoad) SetFocusedElement(btnCancel);
}

void TPageListas::RowTexts(const TElementoGPS& child, DString& text, DString& description) {
  text = "";
  description = "";
  TCampos fields;
  child.GetCampos(fields);
  for (int32_t i = 0; i < fields.Count(); i++) {
    const DString value = FieldText(child, *fields.Get(i));
    if (i == 0) {
      text = value;
      continue;
    }
    // An empty field adds nothing (no dangling separators).
    if (value.IsEmpty()) continue;
    if (!description.IsEmpty()) description << ", ";
    description << value;
  }
}

void TPageListas::FillList() {
  if (!lstItems || !lblTitle || !btnCancel) return;
  fills++;
  children.Clear(children.ownsElements);
  if (listElement) listElement->GetHijos(children);
  lblTitle->label = listElement ? listElement->GetNombre() : DString();

  // A refill (the list's element changed, a command ran on a row) keeps the row chosen on
  // the element it was on while that is still listed.
  const void* chosen =
      lstItems->items.IsValid(lstItems->selectedIndex) ? lstItems->items.At(lstItems->selectedIndex)->ownerData : nullptr;
  lstItems->items.Clear(true);
  lstItems->selectedIndex = -1;
  btnCancel->visible = mode >= 0 && mode <= 3;
  for (int32_t i = 0; i < children.Count(); i++) {
    TElementoGPS* child = children.IsValid(i) ? children.At(i) : nullptr;
    if (!child) continue;
    auto* row = new TVOZADEzarerElementListBox::ListBoxItem(child);
    row->userValue = reinterpret_cast<intptr_t>(child);
    if (child->GetIcono() < 0)
      row->image = resourceManager.GetBitmap(child->GetNombreBitmap().c_str());
    else
      row->image = resourceManager.GetImageListFrame(kPageListasIconStrip, child->GetIcono(), kPageListasIconSize, kPageListasIconSize, false);
    RowTexts(*child, row->text, row->description);
    row->hasDescription = !row->description.IsEmpty();
    lstItems->items.Add(row);
  }
  if (lstItems->items.Count() > 0) {
    lstItems->selectedIndex = 0;
    for (int32_t i = 0; chosen && i < lstItems->items.Count(); i++)
      if (lstItems->items.At(i)->ownerData == chosen) lstItems->selectedIndex = i;
    lstItems->EnsureItemVisible(lstItems->selectedIndex);
    SetFocusedElement(lstItems);
  }
  Relayout();
  Invalidate();
}

void TPageListas::ShowContextMenu(int32_t x, int32_t y) {
  if (!lstItems || !ctmContextMenu) return;
  const int32_t index = lstItems->selectedIndex;
  TElementoGPS* element = listElement;
  if (lstItems->items.IsValid(index)) element = static_cast<TElementoGPS*>(lstItems->items.At(index)->ownerData);
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (viewer) viewer->SetObjetoSeleccionado(element, -1, true);
  // The old items point into the list: they go before it is emptied.
  ctmContextMenu->RemoveAllChildren();
  commands.Vacia();
  app->Engine().Get_Context_Menu_List(menuKind, element, commands);
  app->FillMenuFromCommands(ctmContextMenu, nullptr, &commands, 0, "menuItemClicked", 0, 0, 0, false, false);
  if (ctmContextMenu->childElements.Count() > 0) ctmContextMenu->Popup(x, y, "");
}

void TPageListas::OnContextMenu(int32_t x, int32_t y, bool& handled) {
  // The list box has made the row under the pointer the selected one on its way up.
  TRectIG screen;
  GetScreenRect(screen);
  ShowContextMenu(x + screen.left, y + screen.top);
  handled = true;
}

void TPageListas::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") {
    // Showing the page steps the focus on from where Create put it: put it back.
    if (lstItems && btnCancel) {
      if (lstItems->items.Count() > 0)
        SetFocusedElement(lstItems);
      else if (focusToFirstVisibleElementOnLoad)
        SetFocusedElement(btnCancel);
    }
    return;
  }
  if (name == "messageBoxEmptyListEnd") return;
  if (!lstItems) {
    command.handled = false;
    return;
  }
  if (name == "listBoxElementSelected") {
    const int32_t index = lstItems->selectedIndex;
    if (!lstItems->items.IsValid(index) || mode == 0) {
      ShowContextMenu(command.secondValue, command.firstValue);
    } else if (mode >= 1 && mode <= 3) {
      Answer(1, static_cast<TElementoGPS*>(lstItems->items.At(index)->ownerData));
      ClosePage(true);
    }
    return;
  }
  if (name == "showContextMenu") {
    ShowContextMenu(command.secondValue, command.firstValue);
    return;
  }
  if (name == "menuItemClicked") {
    auto* item = dynamic_cast<TVOZADEzarerElementMenuItem*>(command.sender);
    auto* entry = item ? static_cast<TItemComanda*>(item->commandItem) : nullptr;
    if (!entry) return;
    TVOZADEzarerCommand end(this, "menuItemClickedEnd", static_cast<void*>(entry));
    app->ExecuteCommandNumber(entry->comanda, &end, -1, entry->parametro.c_str());
    // A page the command left open over the list (properties) answers when it closes.
    pageOpenedAbove = !closed && !IsTopPage();
    return;
  }
  if (name == "menuItemClickedEnd") {
    auto* entry = static_cast<TItemComanda*>(command.object);
    // A command that opened a page over the list leaves the list under it: the page's back
    // leads here.
    const bool pageAbove = !IsTopPage() || pageOpenedAbove;
    if (IsTopPage()) pageOpenedAbove = false;
    if (!pageAbove && command.handled && entry && ComandaCierraMenu(entry->comanda)) {
      Answer(0, nullptr);
      ClosePage(true);
      return;
    }
    FillList();
    command.handled = true;
    return;
  }
  if (name == "zarnEngine_datosModificados") {
    // The refill starts at the top; the rows stay where the user had scrolled them.
    const int32_t offset = static_cast<int32_t>(lstItems->scrollBar.scrollOffset);
    lstItems->scrollBar.scrollOffset = 0;
    FillList();
    lstItems->scrollBar.scrollOffset = static_cast<float>(offset);
    return;
  }
  if (name == "cancel") {
    Answer(0, nullptr);
    ClosePage(false);
    return;
  }
  command.handled = false;
}
