/*
 * Fills a skin-described page with live data fields and swaps two areas according to one field's
 * value. Create looks up the elements, lets BuildFields put a filled template clone into each
 * usable position, and starts the timer. From then on both the timer and painting go through
 * UpdateAreas, which lays the page out again only when an area really changes.
 */
#include "pages/datafields/PageRadars.h"

#include <vector>

#include "OndrelApp.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "engine/Fields.h"
#include "map/GadgetPolivalentDataItem.h"
#include "pages/menus/PageMenu.h"
#include "window/VOZADEzarerWinCE.h"
#include "CommandNumbers.h"

namespace {

constexpr int32_t kFieldCameraAhead = 319;
constexpr uint32_t kPageRadarsRefreshMs = 500;

}  // namespace

// The order matters: the first number goes to the first position found. A 0 entry would be skipped
// without using up a position.
const int32_t TPageRadars::kFields[10] = {47, 352, 351, 319, 21, 98, 379, 306, 41, 86};

TPageRadars::TPageRadars(TOndrelApp* app_) : TVOZADEzarerElementPage(app_->UI(), "pageRadars"), app(app_) {}

void TPageRadars::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                         TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageRadars");
  lblTitle = FindById("lblTitle", true);
  boxBiestable1 = FindById("boxBiestable1", true);
  boxBiestable2 = FindById("boxBiestable2", true);
  for (int32_t i = 0; i < 4; i++) {
    DString id("boxFieldTemplate");
    id << (i + 1);
    boxFieldTemplates[i] = dynamic_cast<TVOZADEzarerElementBox*>(FindById(id.c_str(), true));
    // The templates serve only as sources for cloning, so they are hidden and each clone is made
    // visible again.
    if (boxFieldTemplates[i]) boxFieldTemplates[i]->visible = false;
  }
  btnOptions = FindById("btnOptions", true);
  btnQuit = FindById("btnQuit", true);
  btnMap = FindById("btnMap", true);
  // BuildFields reads boxFieldTemplates, so it has to run after the lookups above.
  BuildFields();
  // The engine calls a timer once more than its interval has passed: one less gives a beat
  // every 500 ms.
  timerInterval = kPageRadarsRefreshMs - 1;
  StartTimer();
}

// Pairs kFields with the positions in tree order. With six positions, for example, the first six
// fields are shown and the loop stops at the seventh.
void TPageRadars::BuildFields() {
  // The vector only borrows the elements, which belong to the page; both the last argument here
  // and Clear(false) below keep them from being deleted. Positions are gathered before any clone
  // is added, so the walk does not run over the clones.
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  CollectDescendants(all, false);
  std::vector<TVOZADEzarerElementBox*> positions;
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* element = all.At(i);
    const DString& kind = element->className;
    if (kind == "boxFieldTemplate1" || kind == "boxFieldTemplate2" || kind == "boxFieldTemplate3" ||
        kind == "boxFieldTemplate4")
      if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element)) positions.push_back(box);
  }
  all.Clear(false);
  size_t next = 0;
  for (int32_t field : kFields) {
    if (next >= positions.size()) break;
    if (field == 0) continue;
    // The position is used up even when its template is missing or cannot be cloned; it then stays
    // empty and the next field moves on to the next position.
    TVOZADEzarerElementBox* position = positions[next++];
    const DString& kind = position->className;
    int32_t which = 0;
    if (kind == "boxFieldTemplate4") which = 3;
    else if (kind == "boxFieldTemplate3") which = 2;
    else if (kind == "boxFieldTemplate2") which = 1;
    TVOZADEzarerElementBox* source = boxFieldTemplates[which];
    if (!source) continue;
    auto* clone = dynamic_cast<TVOZADEzarerElementBox*>(source->Clone());
    if (!clone) continue;
    clone->visible = true;
    if (TVOZADEzarerElement* title = clone->FindById("lblTitle", false)) {
      DString text;
      Abreviacion_Campo(field, text);
      title->label = text;
    }
    // The template's boxValue is only a placeholder: a gadget showing the field takes over its
    // look, size limits and place, so the skin still controls the appearance.
    if (TVOZADEzarerElement* value = clone->FindById("boxValue", false)) {
      auto* gadget = new TGadgetPolivalentDataItem(app, field, true, nullptr);
      for (int32_t s = 0; s < kStateCount; s++) {
        gadget->borders[s] = value->borders[s];
        gadget->backgrounds[s] = value->backgrounds[s];
      }
      gadget->margin = value->margin;
      gadget->padding = value->padding;
      gadget->flex = value->flex;
      gadget->minimumWidth = value->minimumWidth;
      gadget->minimumHeight = value->minimumHeight;
      gadget->maximumWidth = value->maximumWidth;
      gadget->maximumHeight = value->maximumHeight;
      gadget->onContextMenuCommand = "showContextMenu";
      gadget->tagValue = field;
      // The gadget goes in at the placeholder's index to keep the order of the children. Removal
      // comes last because value is deleted by it, so anything copied from value must be read
      // earlier. If the parent is not a box, the gadget has no owner and is deleted here, and the
      // placeholder stays.
      if (auto* holder = dynamic_cast<TVOZADEzarerElementBox*>(value->parent)) {
        const int32_t index = holder->childElements.Find(value);
        holder->InsertChild(gadget, index < 0 ? 0 : index, nullptr, nullptr);
        holder->RemoveChild(value);  // deletes it
      } else {
        delete gadget;
      }
    }
    if (TVOZADEzarerElement* units = clone->FindById("lblUnits", false)) {
      DString text;
      Str_Unidad_Campo(field, text);
      units->label = text;
      // A field without a unit hides the label instead of leaving an empty one.
      units->visible = !text.IsEmpty();
    }
    clone->onContextMenuCommand = "showContextMenu";
    clone->tagValue = field;
    clone->flex = 1;
    position->AddChild(clone, nullptr, nullptr);
  }
  Relayout();
}

// The areas are brought up to date on the beat as well, so that a change of the camera field
// shows within one beat even when the next paint comes late.
void TPageRadars::OnTimer() {
  UpdateAreas();
  Invalidate();
}

void TPageRadars::Paint(IDC* idc, int32_t originX, int32_t originY) {
  UpdateAreas();
  TVOZADEzarerElementPage::Paint(idc, originX, originY);
}

// This runs on every beat and every paint, so it writes visibility and lays out only on a
// difference.
void TPageRadars::UpdateAreas() {
  TValCampo value;
  app->Engine().Retorna_Val_Campo_Global(kFieldCameraAhead, value, false, false);
  const bool camera = value.numero != 0;
  bool changed = false;
  // The first area must be the opposite of camera, so equality means it is out of date: with field
  // value 0, camera is false, and a hidden first area (false == false) is shown.
  if (boxBiestable1 && boxBiestable1->visible == camera) {
    boxBiestable1->visible = !camera;
    changed = true;
  }
  if (boxBiestable2 && boxBiestable2->visible != camera) {
    boxBiestable2->visible = camera;
    changed = true;
  }
  if (changed) Relayout();
}

void TPageRadars::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load" || name == "showStatusPageEnd") return;
  if (name == "showStatusPage") {
    // The result event names a command that this page accepts above without doing anything.
    TVOZADEzarerCommand end(this, "showStatusPageEnd");
    app->ExecuteCommandNumber(kCommandStatusPage, &end);
    return;
  }
  if (name == "options") {
    engine->ShowPage(new TPageMenu(app, kCommandSpeedCameras));
    return;
  }
  if (name == "cancel") {
    ClosePage(false);
    return;
  }
  if (name == "quit") {
    app->ExecuteCommandNumber(kCommandQuit);
    return;
  }
  command.result = false;
}
