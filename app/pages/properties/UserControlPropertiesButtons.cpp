// The property editor's command buttons, its moves into child elements and nested records and
// back, OK and cancel with the engine's answer, and the data changes the engine reports.
#include <algorithm>
#include <utility>

#include "CommandArgs.h"
#include "OndrelApp.h"
#include "controls/ElementSliderBox.h"
#include "controls/ElementTextBox.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "engine/Elements.h"
#include "engine/Facade.h"
#include "engine/Settings.h"
#include "engine/viewer/Visor.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"
#include "CommandNumbers.h"

namespace {
constexpr int32_t kUserControlPropertiesButtonsSeparator = 10;
constexpr int32_t kOwnButtons = 5;  // the buttons box's own children; commands go in before the template
constexpr int32_t kMapContextFlags = 128;
constexpr int32_t kModelessBox = 4096;
constexpr int32_t kDiscardQuestionFlags = kModelessBox | 4;  // a modeless yes/no question
constexpr int32_t kDiscardYes = 6;
}  // namespace

// ---- command buttons ------------------------------------------------------------------------

void TUserControlProperties::ShowContextMenuAsButtons() {
  if (!bound || !app) return;
  TVelmoraEngineInterface& eng = app->Engine();
  std::pair<DString, DString> targets;
  if (page) page->SavePointerTargets(targets);
  ownButtonHeights.clear();  // the buttons are made again
  // The commands stand right before the hidden template, wherever the description put it.
  while (boxButtons->childElements.Count() > kOwnButtons && boxButtons->IndexOfChild(btnItemButtonTemplate) > 0)
    boxButtons->RemoveChild(boxButtons->childElements.At(boxButtons->IndexOfChild(btnItemButtonTemplate) - 1));
  commandList.Vacia();

  TElementoGPS* element = currentElement;
  if (element) {
    if (TVisor_VelmoraTarvo* viewer = eng.Visor()) viewer->SetObjetoSeleccionado(element, -1, true);
    if (!eng.GetTools(&commandList, element, kToolsBotonesArbol))
      eng.GetContextMenuMapa(commandList, kMapContextFlags, element);
  }
  int32_t at = std::max(0, boxButtons->IndexOfChild(btnItemButtonTemplate));
  for (int32_t i = 0; i < commandList.Count(); i++) {
    TItemComanda* entry = commandList.At(i);
    if (!entry || entry->comanda == kUserControlPropertiesButtonsSeparator) continue;
    TVOZADEzarerElement* button = btnItemButtonTemplate->Clone();
    if (!button) continue;
    boxButtons->InsertChild(button, at++, nullptr, nullptr);
    button->enabled = true;
    button->visible = true;
    button->label = entry->Nombre();
    button->onCommand = "menuItemClicked";
    button->tagValue = reinterpret_cast<intptr_t>(entry);
    DString image("commonCommand");
    image << static_cast<int>(entry->comanda);
    DString pressed(image);
    pressed << "Pressed";
    button->image = image;
    button->imageBitmap = page ? page->resourceManager.GetBitmap(image.c_str()) : nullptr;
    button->SetAttribute("imagePressed", pressed.c_str());
    DString buttonName("button:");
    buttonName << entry->GetId2();
    button->name = buttonName;
    button->id = "";
    button->EnsureId();
    int32_t kind = 0, on = 0;
    uint8_t shown = 1, enabledState = 1;
    app->CommandState(entry->comanda, entry->parametro.c_str(), &kind, &on, &shown, &enabledState);
    button->visible = shown != 0;
    button->enabled = enabledState != 0;
  }
  if (page) page->RestorePointerTargets(targets);
  btnToolsMenu->visible = element && eng.GetTools(nullptr, element, kToolsNinguno);
  if (page) page->Relayout();
  Invalidate();
}

void TUserControlProperties::CommandEnded(TVOZADEzarerCommand& command) {
  const bool succeeded = command.handled;
  command.handled = true;
  if (!succeeded) return;
  const auto* entry = static_cast<const TItemComanda*>(command.object);
  bool known = false;
  for (int32_t i = 0; entry && i < commandList.Count(); i++) known = known || commandList.At(i) == entry;
  if (known && entry->comanda == kCommandClosesToFirstPage) {
    if (engine) engine->ClosePagesUntilFirst(0);
    return;
  }
  TVOZADEzarerCommand changed(this, "zarnEngine_datosModificados");
  HandleCommand(changed);
  if (page && !page->closed) ShowContextMenuAsButtons();
}

// ---- navigation -----------------------------------------------------------------------------

void TUserControlProperties::SaveStateToPage() {
  TPageProperties3* owner = PropertiesPage();
  if (!owner) return;
  owner->savedElement = currentElement;
  owner->savedRecord = fieldRecord;
  owner->savedStack.Clear(true);
  for (int32_t i = 0; i < recordStack.Count(); i++) owner->savedStack.Add(*recordStack.Get(i));
}

void TUserControlProperties::Slide(bool forward) {
  if (!sliderProperties) return;
  sliderProperties->forceSlideSamePage = true;
  sliderProperties->SetCurrentIndex(sliderProperties->layoutCardIndex);
  sliderProperties->direction =
      forward ? TVOZADEzarerElementSliderBox::kForward : TVOZADEzarerElementSliderBox::kBackward;
}

void TUserControlProperties::ShowElement(const TDatosCampo& record) {
  if (!currentElement) return;
  if (!record.campos) {
    if (TElementoGPS* child = currentElement->HijoCampo(record.campo)) {
      childTrail.push_back(currentElement);
      currentElement = child;
      fieldRecord = record;
    }
  } else {
    recordStack.Add(record);
  }
  nested = recordStack.Count() > 0;
  SaveStateToPage();
  Slide(true);
  BuildRows(-1);
  FocusFields();
}

// ---- OK and cancel --------------------------------------------------------------------------

void TUserControlProperties::ClosePageWith(int32_t result) {
  if (page) page->ClosePage(result != 0);
}

void TUserControlProperties::AnswerEngine(int32_t result) {
  if (TPageProperties3* owner = PropertiesPage())
    owner->Answer(currentElement, result);
  else if (app)
    app->Engine().EndProperties(currentElement, result);
}

void TUserControlProperties::RestoreOpening() {
  TPageProperties3* owner = PropertiesPage();
  if (!owner || !app) return;
  bool themeChanged = false;
  if (owner->RestoreOpeningValues(themeChanged) == 0) return;
  closing = true;  // the editor is on its way out: the notice below is not for it
  // The pages below show what the element holds again; a theme written back is shown too.
  app->NotifyDataModified(owner->element, 0);
  if (themeChanged) app->ApplyUITheme();
}

bool TUserControlProperties::AsksBeforeDiscarding() {
  TPageProperties3* owner = PropertiesPage();
  if (discardConfirmed || !owner || !app || !engine) return false;
  if (!owner->HoldsChanges() && (refusedTexts.empty() || refusedOn != currentElement)) return false;
  const DString question = FormatTranslated(engine->Translate("{E979}").c_str(), {TExtraArg(owner->OpeningName())});
  app->ShowMessageBox(question.c_str(), "", kDiscardQuestionFlags, 0, nullptr, "cancelDiscardEnd");
  return true;
}

void TUserControlProperties::DiscardAnswered(TVOZADEzarerCommand& command) {
  const auto* box = dynamic_cast<const TPageMessageBox*>(command.sender);
  if (!box || box->answer != kDiscardYes || closing || !page || !engine) return;
  // The cancel runs once the question has left the stack: the page it may reload (a theme
  // written back) and close is then the top page again.
  engine->PostEvent(TVOZADEzarerCommand(page, "cancelDiscarded"));
}

void TUserControlProperties::CancelDiscarded() {
  if (closing) return;
  discardConfirmed = true;
  OkOrCancel(false);
  discardConfirmed = false;
}

void TUserControlProperties::OkOrCancel(bool ok) {
  if (!page) return;
  // The first OK (or cancel) during an edit only ends the edit.
  const bool editing = dynamic_cast<TVOZADEzarerElementTextBox*>(page->focusedElement) && EditInProgress();
  if (editing || (engine && engine->keyboardShown)) {
    page->SetFocusedElement(nullptr);
    return;
  }
  // A row still holds a text that was refused: OK leaves nothing typed behind unsaid.
  if (ok && ShowFirstRefusal()) return;
  if (mode == 5) {
    // The location picker's own waypoint: no answer to the engine; cancel keeps its "no",
    // after asking as every other page does when something was typed there.
    if (!ok && AsksBeforeDiscarding()) return;
    ClosePageWith(ok ? 1 : 0);
    return;
  }
  const bool elsewhere = currentElement != openingElement || recordStack.Count() > 0;
  if (CambiosConfigPropiedades() == sampledSetting && elsewhere) {
    if (!childTrail.empty() || recordStack.Count() > 0) {
      // Back one level: out of the nested record, else from the child to its element.
      Slide(false);
      if (recordStack.Count() == 0) {
        currentElement = childTrail.back();
        childTrail.pop_back();
        fieldRecord = TDatosCampo();
      }
      page->SetFocusedElement(nullptr);
      if (recordStack.Count() > 0) recordStack.RemoveAndDelete(recordStack.Count() - 1);
      nested = recordStack.Count() > 0;
      SaveStateToPage();
      BuildRows(-1);
      if (page->focusToFirstVisibleElementOnLoad) FocusFields();
      return;
    }
    // Moved to a neighbour: the element the engine asked about was left unchanged.
    if (!ok && AsksBeforeDiscarding()) return;
    if (!ok) RestoreOpening();
    AnswerEngine(0);
    ClosePageWith(0);
    return;
  }
  if (!ok && AsksBeforeDiscarding()) return;
  closing = true;
  if (!ok) RestoreOpening();
  AnswerEngine(ok ? 1 : 0);
  TVisor_VelmoraTarvo* viewer = app->Engine().Visor();
  if (viewer && viewer->cerrarPaginas) {
    viewer->cerrarPaginas = 0;
    if (app->Engine().Config().cerrarPaginasPregunta.GetValor() < 1) {
      TVOZADEzarerCommand closeAll(this, "okEndAndClosePageUntilFirst");
      HandleCommand(closeAll);
    } else {
      app->ShowMessageBox(engine->Translate("{E319}").c_str(), "", kModelessBox, 0, nullptr,
                          "okEndAndClosePageUntilFirst");
    }
    return;
  }
  ClosePageWith(ok ? 1 : 0);
}

// ---- data changes ---------------------------------------------------------------------------

void TUserControlProperties::DataModified() {
  if (closing || !page || page->closed) return;
  if (MayEdit()) {
    if (EditInProgress() || EditedFromAbove()) {
      deferredRebuild = true;
      return;
    }
    BuildRows(-1);
    Invalidate();
    deferredRebuild = false;
  } else {
    ClosePageWith(0);
  }
}

bool TUserControlProperties::MayEdit() const {
  TVisor_VelmoraTarvo* viewer = app ? app->Engine().Visor() : nullptr;
  if (!viewer || viewer->PermiteEditar(currentElement)) return true;
  return currentElement && currentElement == unlistedElement && TElementoGPS::EsValido(currentElement);
}
