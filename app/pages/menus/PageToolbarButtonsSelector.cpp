#include "pages/menus/PageToolbarButtonsSelector.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "OndrelApp.h"
#include "controls/ElementCheckBox.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "engine/Commands.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"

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
  // The title names the mode whose bar the page edits: each mode keeps a bar of its own.
  if (lblTitle) {
    DString title = engine->Translate("{H1448}");
    title << ": " << engine->Translate(app->Engine().Config().modoOnRoad.GetValor() == 1 ? "{H1528}" : "{H1529}");
    lblTitle->label = title;
  }
  if (rebuilding) {
    // Rebuilt (a new window size, language or look): the rows as the user left them, their
    // ticks and their order, not yet taken.
    BuildRows(-1, -1);
    return;
  }
  chosenCommands.Clear(true);
  TVectorComandas& toolBar = app->Engine().ListaToolbar();
  // The bar puts each entry of its list in front of the ones before it, so it shows the list
  // from its last entry on the left to its first on the right; the rows follow the bar.
  for (int32_t i = toolBar.Count() - 1; i >= 0; i--)
    if (toolBar.IsValid(i)) chosenCommands.Add(toolBar.At(i)->comanda);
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
  rows.clear();
  VectorS<TComandasVelmora> offered(20, 10);
  Set_Comandas_Disponibles_ToolBar_Ondrel_2(offered);
  VectorS<TComandasVelmora> left(20, 10);
  for (int32_t i = 0; i < offered.Count(); i++) left.Add(*offered.At(i));
  for (int32_t i = 0; i < chosenCommands.Count(); i++) {
    const TComandasVelmora command = *chosenCommands.At(i);
    // Whether the engine offers it is asked of its whole list, so that a command chosen twice
    // shows both rows.
    rows.push_back({command, true, PageToolbarButtonsSelectorContains(offered, command)});
    for (int32_t k = left.Count() - 1; k >= 0; k--)
      if (*left.At(k) == command) left.RemoveAndDelete(k);
  }
  for (int32_t i = 0; i < left.Count(); i++) rows.push_back({*left.At(i), false, true});
  BuildRows(commandToFocus, rowIndex);
}

void TPageToolbarButtonsSelector::BuildRows(TComandasVelmora commandToFocus, int32_t rowIndex) {
  SetFocusedElement(nullptr, true);
  boxElements->RemoveAllChildren();
  for (size_t i = 0; i < rows.size();) {
    TVOZADEzarerElementBox* row = BuildRow(rows[i].command, rows[i].checked, false, false);
    if (!row) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    boxElements->AddChild(row, nullptr, nullptr);
    i++;
  }
  ShowRows();
  Relayout();
  TVOZADEzarerElementBox* focusRow = nullptr;
  const int32_t count = boxElements->childElements.Count();
  if (rowIndex >= 0 && rowIndex < count) {
    focusRow = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(rowIndex));
  } else if (commandToFocus >= 0) {
    for (int32_t i = 0; i < count && !focusRow; i++)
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

void TPageToolbarButtonsSelector::ShowRows() {
  if (!boxElements) return;
  chosenCommands.Clear(true);
  const int32_t count = std::min(static_cast<int32_t>(rows.size()), boxElements->childElements.Count());
  // A chosen row shows the arrow of a direction in which a shown chosen row lies.
  const auto movable = [this](int32_t i) {
    const TRow& row = rows[static_cast<size_t>(i)];
    return row.checked && row.offered;
  };
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < count; i++)
    if (movable(i)) {
      if (first < 0) first = i;
      last = i;
    }
  for (int32_t i = 0; i < count; i++) {
    const TRow& data = rows[static_cast<size_t>(i)];
    if (data.checked) chosenCommands.Add(data.command);
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(i));
    if (!row) continue;
    row->visible = data.offered;
    row->tagValue = data.command;
    if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(row->FindById("chkElement", false))) {
      if (check->tagValue != data.command) {
        DString name;
        NomComanda(data.command, name, nullptr);
        check->label = name;
      }
      check->checked = data.checked;
      check->onCommand = data.checked ? "fieldUnchecked" : "fieldChecked";
      check->tagValue = data.command;
      check->Invalidate();
    }
    const bool chosen = movable(i);
    if (TVOZADEzarerElement* up = row->FindById("btnMoveUp", false)) {
      up->visible = chosen && i > first;
      up->tagValue = data.command;
    }
    if (TVOZADEzarerElement* down = row->FindById("btnMoveDown", false)) {
      down->visible = chosen && i < last;
      down->tagValue = data.command;
    }
  }
  Invalidate();
}

int32_t TPageToolbarButtonsSelector::RowOf(TVOZADEzarerElement* sender) const {
  if (!sender || !boxElements) return -1;
  TVOZADEzarerElement* row = sender;
  while (row && row->parent != boxElements) row = row->parent;
  const int32_t index = row ? boxElements->childElements.Find(row) : -1;
  if (index >= 0 && index < static_cast<int32_t>(rows.size())) return index;
  // A sender outside the rows (a test, a key) names its command: its first row.
  for (size_t i = 0; i < rows.size(); i++)
    if (rows[i].command == sender->tagValue) return static_cast<int32_t>(i);
  return -1;
}

void TPageToolbarButtonsSelector::Move(TVOZADEzarerElement* sender, int32_t step) {
  modified = true;
  const int32_t from = RowOf(sender);
  if (from < 0 || !rows[static_cast<size_t>(from)].checked) return;
  int32_t to = from + step;
  const int32_t count = static_cast<int32_t>(rows.size());
  while (to >= 0 && to < count && !(rows[static_cast<size_t>(to)].checked && rows[static_cast<size_t>(to)].offered))
    to += step;
  if (to < 0 || to >= count) return;
  std::swap(rows[static_cast<size_t>(from)], rows[static_cast<size_t>(to)]);
  ShowRows();
  Layout();
  // The focus follows the row onto the arrow that moved it, so that the same key moves it
  // again (and never lands on its tick, where it would untick it); at the end of the chosen
  // rows that arrow is gone, and the other arrow or the tick takes the focus.
  if (auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(to))) {
    const char* const same = step < 0 ? "btnMoveUp" : "btnMoveDown";
    const char* const other = step < 0 ? "btnMoveDown" : "btnMoveUp";
    TVOZADEzarerElement* target = nullptr;
    for (const char* id : {same, other, "chkElement"}) {
      TVOZADEzarerElement* e = row->FindById(id, false);
      if (e && e->visible) {
        target = e;
        break;
      }
    }
    SetFocusedElement(target ? target : row, true);
    row->ScrollIntoView();
  }
  Invalidate();
}

void TPageToolbarButtonsSelector::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVOZADEzarerElement* sender = command.sender;
  if (name == "load") return;
  if (name == "fieldChecked" || name == "fieldUnchecked") {
    // The row stays where it is: ticked, it joins the bar at its place among the chosen rows
    // (after them all when it lies below them); unticked, every row of its command leaves the bar.
    modified = true;
    const int32_t at = RowOf(sender);
    if (at < 0) return;
    const bool checked = name == "fieldChecked";
    const TComandasVelmora command = rows[static_cast<size_t>(at)].command;
    if (checked) {
      rows[static_cast<size_t>(at)].checked = true;
    } else {
      for (TRow& row : rows)
        if (row.command == command) row.checked = false;
    }
    ShowRows();
    Layout();
    if (auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(at)))
      if (TVOZADEzarerElement* check = row->FindById("chkElement", false)) SetFocusedElement(check, true);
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

