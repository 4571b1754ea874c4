#include "pages/menus/PageToolbarButtonsSelector.h"

#include <utility>

#include "OndrelApp.h"
#include "controls/ElementCheckBox.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "engine/Commands.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

constexpr int32_t kPageToolbarButtonsSelectorMessageBoxYes = 6;
// A modeless yes/no question.
constexpr int32_t kPageToolbarButtonsSelectorCancelQuestionFlags = 4100;

bool PageToolbarButtonsSelectorContains(const VectorS<TComandasVelmora>& list, TComandasVelmora command) {
  for (int32_t i = 0; i < list.Count(); i++)
    if (*list.At(i) == command) return true;
  return false;
}

}  // namespace

TPageToolbarButtonsSelector::TPageToolbarButtonsSelector(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageToolbarButtonsSelector"), app(app_), chosenCommands(10, 10) {}

void TPageToolbarButtonsSelector::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageToolbarButtonsSelector");
  boxElements = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxElements", true));
  boxElementTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxElementTemplate", true));
  btnOk = FindById("btnOk", true);
  lblTitle = FindById("lblTitle", true);
  if (!boxElements || !boxElementTemplate) return;
  boxElementTemplate->visible = false;
  chosenCommands.Clear(true);
  TVectorComandas& toolBar = app->Engine().ListaToolbar();
  // The bar puts each entry of its list in front of the ones before it, so it shows the list
  // from its last entry on the left to its first on the right; the rows follow the bar.
  for (int32_t i = toolBar.Count() - 1; i >= 0; i--)
    if (toolBar.IsValid(i)) chosenCommands.Add(toolBar.At(i)->comanda);
  // The title names the mode whose bar the page edits: each mode keeps a bar of its own.
  if (lblTitle) {
    DString title = engine->Translate("{H1448}");
    title << ": " << engine->Translate(app->Engine().Config().modoOnRoad.GetValor() == 1 ? "{H1528}" : "{H1529}");
    lblTitle->label = title;
  }
  Rebuild(-1, -1);
}

TVOZADEzarerElementBox* TPageToolbarButtonsSelector::BuildRow(TComandasVelmora command, bool checked, bool upWanted,
                                                              bool downWanted) {
  auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxElementTemplate->Clone());
  if (!row) return nullptr;
  row->visible = true;
  row->tagValue = command;
  if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(row->FindById("chkElement", false))) {
    DString name;
    NomComanda(command, name, nullptr);
    check->label = name;
    check->checked = checked;
    check->onCommand = checked ? "fieldUnchecked" : "fieldChecked";
    check->tagValue = command;
  }
  if (TVOZADEzarerElement* up = row->FindById("btnMoveUp", false)) {
    up->visible = upWanted;
    up->tagValue = command;
  }
  if (TVOZADEzarerElement* down = row->FindById("btnMoveDown", false)) {
    down->visible = downWanted;
    down->tagValue = command;
  }
  return row;
}

void TPageToolbarButtonsSelector::Rebuild(TComandasVelmora commandToFocus, int32_t rowIndex) {
  if (!boxElements || !boxElementTemplate) return;
  SetFocusedElement(nullptr, true);
  boxElements->RemoveAllChildren();
  VectorS<TComandasVelmora> offered(20, 10);
  Set_Comandas_Disponibles_ToolBar_Ondrel_2(offered);
  VectorS<TComandasVelmora> left(20, 10);
  for (int32_t i = 0; i < offered.Count(); i++) left.Add(*offered.At(i));
  const int32_t last = chosenCommands.Count() - 1;
  for (int32_t i = 0; i <= last; i++) {
    const TComandasVelmora command = *chosenCommands.At(i);
    TVOZADEzarerElementBox* row = BuildRow(command, true, i > 0, i < last);
    if (!row) continue;
    // Whether the engine offers it is asked of its whole list, so that a command chosen twice
    // shows both rows.
    if (!PageToolbarButtonsSelectorContains(offered, command)) row->visible = false;
    boxElements->AddChild(row, nullptr, nullptr);
    for (int32_t k = left.Count() - 1; k >= 0; k--)
      if (*left.At(k) == command) left.RemoveAndDelete(k);
  }
  for (int32_t i = 0; i < left.Count(); i++)
    if (TVOZADEzarerElementBox* row = BuildRow(*left.At(i), false, false, false))
      boxElements->AddChild(row, nullptr, nullptr);
  Relayout();
  TVOZADEzarerElementBox* focusRow = nullptr;
  const int32_t rows = boxElements->childElements.Count();
  if (rowIndex >= 0 && rowIndex < rows) {
    focusRow = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(rowIndex));
  } else if (commandToFocus >= 0) {
    for (int32_t i = 0; i < rows && !focusRow; i++)
      if (boxElements->childElements.At(i)->tagValue == commandToFocus)
        focusRow = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(i));
  }
  if (focusRow) {
    TVOZADEzarerElement* check = focusRow->FindById("chkElement", false);
    SetFocusedElement(check ? check : focusRow, true);
    focusRow->ScrollIntoView();
  }
  Invalidate();
}

int32_t TPageToolbarButtonsSelector::ChosenPlaceOf(TVOZADEzarerElement* sender) {
  if (!sender || !boxElements) return -1;
  TVOZADEzarerElement* row = sender;
  while (row && row->parent != boxElements) row = row->parent;
  if (row) {
    const int32_t index = boxElements->childElements.Find(row);
    if (index >= 0 && index < chosenCommands.Count() && *chosenCommands.At(index) == sender->tagValue) return index;
  }
  for (int32_t i = 0; i < chosenCommands.Count(); i++)
    if (*chosenCommands.At(i) == sender->tagValue) return i;
  return -1;
}

void TPageToolbarButtonsSelector::Move(TVOZADEzarerElement* sender, int32_t step) {
  modified = true;
  const int32_t place = ChosenPlaceOf(sender);
  if (place < 0) return;
  const TComandasVelmora command = *chosenCommands.At(place);
  const int32_t target = place + step;
  if (target >= 0 && target < chosenCommands.Count()) std::swap(*chosenCommands.At(place), *chosenCommands.At(target));
  Rebuild(command, target >= 0 && target < chosenCommands.Count() ? target : place);
}

void TPageToolbarButtonsSelector::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVOZADEzarerElement* sender = command.sender;
  if (name == "load") return;
  if (name == "fieldChecked") {
    modified = true;
    if (!sender) return;
    const TComandasVelmora chosen = static_cast<TComandasVelmora>(sender->tagValue);
    chosenCommands.Add(chosen);
    Rebuild(chosen, -1);
    return;
  }
  if (name == "fieldUnchecked") {
    modified = true;
    if (!sender) return;
    const TComandasVelmora dropped = static_cast<TComandasVelmora>(sender->tagValue);
    int32_t lowest = -1;
    for (int32_t i = chosenCommands.Count() - 1; i >= 0; i--) {
      if (*chosenCommands.At(i) != dropped) continue;
      chosenCommands.RemoveAndDelete(i);
      lowest = i;
    }
    Rebuild(-1, lowest);
    return;
  }
  if (name == "moveUp" || name == "moveDown") {
    Move(sender, name == "moveUp" ? -1 : 1);
    return;
  }
  if (name == "reset") {
    app->ShowMessageBox(engine->Translate("{H2040}").c_str(), "", kPageToolbarButtonsSelectorCancelQuestionFlags, 0, nullptr, "resetEnd");
    return;
  }
  if (name == "resetEnd") {
    // The rows show the list Ondrel ships for the tool bar in force; "ok" stores it, "cancel"
    // asks before dropping it.
    const auto* box = dynamic_cast<TPageMessageBox*>(sender);
    if (!box || box->answer != kPageToolbarButtonsSelectorMessageBoxYes) return;
    const TVectorComandas* shipped = TCatalogoComandas::Global().Lista(app->Engine().ListaToolbar().nombreLista.c_str());
    chosenCommands.Clear(true);
    for (int32_t i = shipped ? shipped->Count() - 1 : -1; i >= 0; i--)
      if (shipped->IsValid(i)) chosenCommands.Add(shipped->At(i)->comanda);
    modified = true;
    Rebuild(-1, 0);
    return;
  }
  if (name == "ok") {
    TVectorComandas& toolBar = app->Engine().ListaToolbar();
    toolBar.Vacia();
    // Rows run left to right along the bar, the list from its right end (see Create).
    for (int32_t i = chosenCommands.Count() - 1; i >= 0; i--)
      toolBar.Anyade_Comanda(*chosenCommands.At(i), false, nullptr, nullptr, nullptr, -1, false);
    DString error;
    if (!toolBar.GuardaXML(&error)) {
      DString line("Tool-bar buttons not stored: ");
      line << error;
      app->Engine().RegistraGPS2(line.c_str(), true);
    }
    app->NotifyDataModified(nullptr, 0);
    ClosePage(true);
    return;
  }
  if (name == "cancel") {
    if (modified) {
      TVOZADEzarerCommand advice(this, "showCancelAdvice");
      OnCommand(advice);
    } else {
      ClosePage(false);
    }
    return;
  }
  if (name == "showCancelAdvice") {
    app->ShowMessageBox(engine->Translate("{E318}").c_str(), "", kPageToolbarButtonsSelectorCancelQuestionFlags, 0, nullptr,
                        "showCancelAdviceEnd");
    return;
  }
  if (name == "showCancelAdviceEnd") {
    const auto* box = dynamic_cast<TPageMessageBox*>(sender);
    if (box && box->answer == kPageToolbarButtonsSelectorMessageBoxYes) ClosePage(false);
    return;
  }
  command.result = false;
}

void TPageToolbarButtonsSelector::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(focusedElement);
  if (check && (key == VK_LEFT || key == VK_RIGHT)) {
    TVOZADEzarerCommand move(check, key == VK_LEFT ? "moveUp" : "moveDown");
    OnCommand(move);
    handled = handled2 = true;
    return;
  }
  TVOZADEzarerElementPage::OnKeyDown(key, handled, handled2);
}
