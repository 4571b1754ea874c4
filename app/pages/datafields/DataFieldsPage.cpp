#include "pages/datafields/DataFieldsPage.h"

#include <algorithm>
#include <string>

#include "DString.h"
#include "OndrelApp.h"
#include "Vectors.h"
#include "core/Command.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementBox.h"
#include "elements/ElementPage.h"
#include "engine/Fields.h"
#include "map/GadgetPolivalentDataItem.h"
#include "map/PolivalentLayout.h"
#include "pages/datafields/PageDestination3.h"
#include "pages/datafields/PageTriplog3.h"

namespace {

constexpr int32_t kFieldNoUnitsBackground = 47;
constexpr int32_t kFieldNoUnits = 346;
constexpr uint32_t kField47Colour = 0xFFFF;
constexpr int32_t kDashboardMinimumIds = 8;

// On a short screen a row of the dashboard is a line of text high: a field's title, value and
// unit stand side by side, so the value gets the cell's whole height instead of what a title
// and a unit above and below it leave (a thin strip).
void ArrangeFieldInOneLine(TVOZADEzarerElementBox* fieldTemplate) {
  if (!fieldTemplate) return;
  fieldTemplate->SetAttribute("layout", "HorizontalAutoLeftToRight");
  fieldTemplate->SetAttribute("paddingInner", "4");
  for (const char* id : {"lblTitle", "lblUnits"}) {
    TVOZADEzarerElement* label = fieldTemplate->FindById(id, false);
    if (!label) continue;
    label->SetAttribute("minimumHeight", "0");
    label->SetAttribute("maximumHeight", "9999");
    label->SetAttribute("pack", "Center");
  }
}

// The height each row of the page gets: what the caption and the buttons leave of the screen,
// shared by the rows; 0 when the page has no rows.
int32_t RowHeight(TVOZADEzarerElementPage* page, TVOZADEzarerElementBox* slider, TVOZADEzarerElementBox* pageTemplate,
                  int32_t screenHeight) {
  if (!slider || !pageTemplate || pageTemplate->childElements.Count() == 0) return 0;
  int32_t left = screenHeight - slider->padding.GetTop() - slider->padding.GetBottom();
  for (int32_t i = 0; i < page->childElements.Count(); i++) {
    TVOZADEzarerElement* part = page->childElements.At(i);
    if (part != slider && part->visible) left -= part->maximumHeight;
  }
  return std::max(0, left / pageTemplate->childElements.Count());
}

// The height a field needs with its title above its value and its unit below: the two labels'
// heights, a line of the value's font, the field's own frame.
int32_t StackedFieldHeight(TVOZADEzarerElementBox* fieldTemplate) {
  if (!fieldTemplate) return 0;
  int32_t height = fieldTemplate->margin.GetTop() + fieldTemplate->margin.GetBottom() +
                   fieldTemplate->padding.GetTop() + fieldTemplate->padding.GetBottom() +
                   2 * fieldTemplate->borders[TVOZADEzarerElement::kStateNormal].width;
  for (const char* id : {"lblTitle", "lblUnits"})
    if (TVOZADEzarerElement* label = fieldTemplate->FindById(id, false)) height += label->minimumHeight;
  if (TVOZADEzarerElement* value = fieldTemplate->FindById("boxValue", false)) height += value->font.size;
  return height;
}

// Rows too low for that: every row gets the same share, whatever its fields would like (a
// compass asks for more than a line of text, and the rows after it would be squeezed to
// strips).
void ShareHeightEqually(TVOZADEzarerElementBox* pageTemplate, int32_t row) {
  for (int32_t i = 0; i < pageTemplate->childElements.Count(); i++) {
    pageTemplate->childElements.At(i)->minimumHeight = row;
    pageTemplate->childElements.At(i)->maximumHeight = row;
  }
}

}  // namespace

bool IsDarknessSkin(TVOZADEzarer* ui) {
  return ui && std::string(ui->configuration.skinName.c_str()).find("darkness") != std::string::npos;
}

std::vector<TVOZADEzarerElementBox*> DataFieldPositions(TVOZADEzarerElementBox* pageBox) {
  std::vector<TVOZADEzarerElementBox*> positions;
  if (!pageBox) return positions;
  VectorP<TVOZADEzarerElement> all(20, 20, false);
  pageBox->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++) {
    TVOZADEzarerElement* element = all.At(i);
    if (element->className != kDataFieldPositionClass) continue;
    if (auto* box = dynamic_cast<TVOZADEzarerElementBox*>(element)) positions.push_back(box);
  }
  all.Clear(false);
  return positions;
}

TVOZADEzarerElementBox* MakeDataFieldBox(TOndrelApp* app, TVOZADEzarerElementBox* fieldTemplate, int32_t field,
                                         bool darkness, TField47Background background47) {
  if (!fieldTemplate) return nullptr;
  auto* box = dynamic_cast<TVOZADEzarerElementBox*>(fieldTemplate->Clone());
  if (!box) return nullptr;
  box->visible = true;
  TVOZADEzarerElement* title = box->FindById("lblTitle", false);
  TVOZADEzarerElement* units = box->FindById("lblUnits", false);
  TVOZADEzarerElement* value = box->FindById("boxValue", false);

  DString titleText;
  Abreviacion_Campo(field, titleText);
  if (title) title->label = titleText;

  auto* gadget = new TGadgetPolivalentDataItem(app, field, false, title);
  if (value) {
    for (int32_t s = 0; s < TVOZADEzarerElement::kStateCount; s++) gadget->borders[s] = value->borders[s];
    gadget->backgrounds[TVOZADEzarerElement::kStateNormal] = value->backgrounds[TVOZADEzarerElement::kStateNormal];
    gadget->foregrounds[TVOZADEzarerElement::kStateNormal] = value->foregrounds[TVOZADEzarerElement::kStateNormal];
    gadget->font = value->font;
    gadget->margin = value->margin;
    gadget->padding = value->padding;
    gadget->minimumWidth = value->minimumWidth;
    gadget->minimumHeight = value->minimumHeight;
    gadget->maximumWidth = value->maximumWidth;
    gadget->maximumHeight = value->maximumHeight;
  }
  gadget->flex = 1;
  gadget->onContextMenuCommand = "showContextMenu";
  gadget->tagValue = field;
  auto* holder = value ? dynamic_cast<TVOZADEzarerElementBox*>(value->parent) : nullptr;
  if (holder) {
    const int32_t index = holder->childElements.Find(value);
    holder->InsertChild(gadget, index < 0 ? 0 : index, nullptr, nullptr);
    holder->RemoveChild(value);  // deletes it
  } else {
    // A template without a value placeholder still shows the value, after its labels.
    box->AddChild(gadget, nullptr, nullptr);
  }

  // A control drawn in the value's place that shows its value as a label of its own (the
  // speed's) takes the value's colour and font and fills the box, as the values drawn here do.
  if (TVOZADEzarerElement* own = gadget->FindById("lblValue", false)) {
    own->foregrounds[TVOZADEzarerElement::kStateNormal] = gadget->foregrounds[TVOZADEzarerElement::kStateNormal];
    own->font = gadget->font;
    for (TVOZADEzarerElement* e = own->parent; e && e != gadget; e = e->parent) e->flex = 1;
  }

  DString unitText;
  Str_Unidad_Campo(field, unitText);
  if (darkness) {
    if (!unitText.IsEmpty() && title) title->label << " (" << unitText.c_str() << ")";
  } else if (units) {
    if (!unitText.IsEmpty()) units->label = unitText;
    if (units->label.IsEmpty()) units->visible = false;
  }

  if (field == kLayoutEmptyField || field == kFieldNoUnitsBackground) {
    if (title) title->visible = false;
    if (units) units->visible = false;
  }
  if (field == kFieldNoUnitsBackground && background47 == TField47Background::AlphaOne) {
    TVOZADEzarerBackground& normal = box->backgrounds[TVOZADEzarerElement::kStateNormal];
    normal = TVOZADEzarerBackground();
    normal.kind = TVOZADEzarerBackground::Colour;
    normal.colour = TColorIG(kField47Colour);
    normal.alpha = 1;
  }
  if (field == kFieldNoUnits && units) units->visible = false;

  box->onContextMenuCommand = "showContextMenu";
  box->tagValue = field;
  box->flex = 1;
  return box;
}

int32_t FillDataFieldPositions(TOndrelApp* app, const std::vector<TVOZADEzarerElementBox*>& positions,
                               TVOZADEzarerElementBox* fieldTemplate, const std::vector<int32_t>& ids, bool darkness,
                               TField47Background background47) {
  size_t next = 0;
  for (int32_t id : ids) {
    if (next >= positions.size()) break;
    if (id == kLayoutIgnoredField) continue;
    TVOZADEzarerElementBox* box = MakeDataFieldBox(app, fieldTemplate, id, darkness, background47);
    if (!box) break;
    positions[next++]->AddChild(box, nullptr, nullptr);
  }
  return static_cast<int32_t>(next);
}

TVOZADEzarerElementBox* BuildDataFieldsPage(TOndrelApp* app, TVOZADEzarerElementPage* page,
                                            TVOZADEzarerElementBox* slider, TVOZADEzarerElementBox* pageTemplate,
                                            TVOZADEzarerElementBox* fieldTemplate, const std::vector<int32_t>* padding) {
  if (!app || !page || !slider || !pageTemplate) return nullptr;
  const std::vector<std::string> items = SplitLayoutValue(app->Engine().LayoutCampos().GetValor().c_str());
  std::vector<int32_t> ids = items.empty() ? std::vector<int32_t>() : LayoutIds(LayoutItemIdList(items[0]));
  if (padding) {
    // The layout's fields first; the dashboard's own fill the positions left, each once.
    auto shown = [&ids]() {
      int32_t n = 0;
      for (int32_t id : ids) n += id != kLayoutIgnoredField ? 1 : 0;
      return n;
    };
    for (int32_t field : *padding) {
      if (shown() >= kDashboardMinimumIds) break;
      if (std::find(ids.begin(), ids.end(), field) == ids.end()) ids.push_back(field);
    }
  }
  while (ids.size() < static_cast<size_t>(kDashboardMinimumIds)) ids.push_back(kLayoutEmptyField);

  auto* clone = dynamic_cast<TVOZADEzarerElementBox*>(pageTemplate->Clone());
  if (!clone) return nullptr;
  clone->visible = true;
  slider->AddChild(clone, nullptr, nullptr);
  clone->flex = 1;
  FillDataFieldPositions(app, DataFieldPositions(clone), fieldTemplate, ids, IsDarknessSkin(page->engine),
                         TField47Background::Template);
  page->Relayout();
  return clone;
}

TDataFieldsDashboardBoxes SetUpDataFieldsDashboard(TOndrelApp* app, TVOZADEzarerElementPage* page,
                                                   const char* pageTemplateId, uint32_t refreshMs, int32_t command) {
  // Every box shows a field at every size: in a low window a row is a line of text high and
  // a field's title, value and unit stand side by side (below).
  std::vector<int32_t> offered;
  {
    const TCampos* fields = nullptr;
    app->Engine().GetSeleccionCampos(command, -1, &fields, nullptr);
    for (int32_t i = 0; fields && i < fields->Count(); i++) offered.push_back(*fields->At(i));
  }
  const std::vector<int32_t>* padding = offered.empty() ? nullptr : &offered;
  TDataFieldsDashboardBoxes boxes;
  boxes.slider = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById("boxSlider", true));
  boxes.pageTemplate = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById(pageTemplateId, true));
  boxes.fieldTemplate = dynamic_cast<TVOZADEzarerElementBox*>(page->FindById("boxFieldTemplate", true));
  if (page->engine) {
    const int32_t row = RowHeight(page, boxes.slider, boxes.pageTemplate, page->engine->configuration.screenHeight);
    if (row > 0 && row < StackedFieldHeight(boxes.fieldTemplate)) {
      ArrangeFieldInOneLine(boxes.fieldTemplate);
      ShareHeightEqually(boxes.pageTemplate, row);
    }
  }
  boxes.built = BuildDataFieldsPage(app, page, boxes.slider, boxes.pageTemplate, boxes.fieldTemplate, padding);
  page->Relayout();
  page->Invalidate();
  page->timerInterval = refreshMs;
  page->StartTimer();
  return boxes;
}

bool DataFieldsDashboardCommand(TOndrelApp* app, TVOZADEzarerElementPage* page, int32_t ownCommand,
                                TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "goToTriplogPage" || name == "goToDestinationPage") {
    // A button that names the other dashboard opens it over this one, so that Escape (its
    // Back) leads back here, where the user came from; when the user came from that one (it
    // lies right below), this one closes and shows it again.
    const int32_t asked = name == "goToTriplogPage" ? kCommandTriplog : kCommandDestination;
    TVOZADEzarer* engine = page->engine;
    const int32_t at = engine ? engine->pages.Find(page) : -1;
    TVOZADEzarerElementPage* below = at > 0 ? engine->pages.At(at - 1) : nullptr;
    const bool cameFromIt = asked == kCommandTriplog ? dynamic_cast<TPageTriplog3*>(below) != nullptr
                                                     : dynamic_cast<TPageDestination3*>(below) != nullptr;
    if (asked == ownCommand || cameFromIt)
      page->ClosePage(true);
    else
      app->ExecuteCommandNumber(asked);
  } else if (name == "returnToMap") {
    page->engine->ClosePagesUntilFirst(0);
  } else if (name == "cancel") {
    page->ClosePage(false);
  } else {
    return false;
  }
  return true;
}
