/*
 * Edits a list of data fields in memory and writes it back as text when the user confirms. Create
 * splits the stored text into items and keeps heads, idLists and the combo's entries as parallel
 * lists that share one index. PanelChanged draws the rows of the selected item from those lists,
 * and the row commands reach OnCommand, which changes the ids and calls PanelChanged again. Rows
 * are thus a throwaway view, and the lists hold the state. Nothing is stored until "ok", when
 * ComposeText rebuilds the text and Write sends it to the layout setting or to the target.
 */
#include "pages/datafields/PagePolivalentDataSelector.h"

#include <algorithm>
#include <utility>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementCheckBox.h"
#include "controls/ElementComboBox.h"
#include "core/Command.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementVScrollBar.h"
#include "engine/Propiedades.h"
#include "map/PolivalentLayout.h"
#include "pages/dialogs/PageInputBox.h"
#include "pages/dialogs/PageMessageBox.h"
#include "pages/datafields/PagePolivalentDataSelectorTemplate.h"
#include "window/VOZADEzarerWinCE.h"

namespace {

// The one answer that the removal and cancel questions act on; any other answer leaves the editor
// as it was.
constexpr int32_t kMessageBoxYes = 6;
constexpr int32_t kQuestionStyle = 3;
constexpr int32_t kModelessNotice = 0x1000;
constexpr int32_t kModelessQuestion = 0x1004;
constexpr int32_t kMovingMapOffer = 3;
// Added to the left margin of an offered field's check box in page use, so that the field stands
// in from its group header.
constexpr int32_t kGroupIndent = 10;
constexpr int32_t kGroupExpandedFrame = 63;
constexpr int32_t kGroupCollapsedFrame = 9;

// The field name a row shows (empty for an unknown field).
DString FieldName(TEnumCampo field) {
  DString name;
  Nombre_Campo(field, name, 1);
  return name;
}

}  // namespace

const char kPageNameQuoteRefusal[] = "A page name cannot hold a double quote (\").";

namespace {

// A page name as the user typed it made fit for a head: blanks and tabs trimmed at both ends,
// the layout's separators turned into blanks. A name of blanks and separators only is no name.
std::string CleanPageName(const std::string& typed) {
  // The second search in the next test catches names such as " :_ ", which are not blank yet but
  // would become so once the separators are replaced.
  const size_t first = typed.find_first_not_of(" \t");
  if (first == std::string::npos || typed.find_first_not_of(" \t:;,=_") == std::string::npos) return std::string();
  const size_t last = typed.find_last_not_of(" \t");
  std::string name = typed.substr(first, last - first + 1);
  // An underscore or colon left in the name would be confused with the marks that close the name
  // and the head in the layout text. Typed "  Speed_a:1 " is first trimmed to "Speed_a:1" and then
  // becomes "Speed a 1".
  for (char& c : name)
    if (c == ':' || c == ';' || c == ',' || c == '=' || c == '_') c = ' ';
  return name;
}

}  // namespace

// ---- shared with the field chooser ----------------------------------------------------------

TDataFieldsTarget TDataFieldsTarget::MapBar(TVelmoraEngineInterface* engine) {
  TDataFieldsTarget target;
  target.bar_ = engine;
  return target;
}

// The first pointer that is set decides the source. For the map bar only the ids of item 0 are
// returned, without its head, and a bar holding the empty value reads as an empty text.
DString TDataFieldsTarget::Get() const {
  if (text_) return text_->GetValor();
  if (perMode_) return perMode_->GetValor();
  if (bar_) {
    const std::vector<std::string> items = SplitLayoutValue(bar_->LayoutCampos().GetValor().c_str());
    if (items.empty() || items[0] == kLayoutEmptyValue) return DString();
    return DString(LayoutItemIdList(items[0]).c_str());
  }
  return DString();
}

// For the map bar the whole layout is read, item 0 is replaced and everything is written again, so
// the data pages share this setting with the bar and must survive the write.
void TDataFieldsTarget::Set(const char* text) const {
  if (text_) text_->SetValorTexto(text);
  if (perMode_) perMode_->SetValorTexto(text);
  if (bar_) {
    // Item 0 gets the new list after its head (":" even without one, so that an empty bar
    // stays an item and the data pages keep theirs); the items after it follow unchanged.
    TstringConfigRtng& layout = bar_->LayoutCampos();
    // Copied before the write because WriteLayoutPages takes the items after the bar from this
    // text; the 1 passed below is the number of leading items being replaced.
    const std::string previous = layout.GetValor().c_str();
    const std::vector<std::string> items = SplitLayoutValue(previous);
    TLayoutItem bar;
    if (!items.empty() && items[0] != kLayoutEmptyValue) bar.head = LayoutItemHead(items[0]);
    // A null text and the empty value both become an empty id list, which undoes the marker that
    // ComposeText returns for a bar without fields.
    bar.idList = text && std::string(text) != kLayoutEmptyValue ? text : "";
    layout.SetValorTexto(WriteLayoutPages({bar}, previous, 1).c_str());
  }
}

// With grouped set, the supplied list is ignored and each field's group is looked up; otherwise
// the supplied order is kept and the group is 0.
std::vector<TOfferedDataField> OfferedDataFields(bool grouped, const std::vector<TEnumCampo>& supplied) {
  std::vector<TOfferedDataField> out;
  if (grouped) {
    TCampos offer;
    Set_Campos_Disponibles_MovingMap(offer, kMovingMapOffer);
    for (int32_t i = 0; i < offer.Count(); i++) out.push_back({*offer.At(i), Grupo_Campo(*offer.At(i))});
  } else {
    for (TEnumCampo field : supplied) out.push_back({field, 0});
  }
  return out;
}

// Counts runs, not distinct numbers: groups 2,2,5,5,2 give 3. Create sizes groupExpanded with this
// count, so it must split the list in the same way as DataFieldGroupPlace.
int32_t CountDataFieldGroups(const std::vector<TOfferedDataField>& fields) {
  int32_t groups = 0;
  for (size_t i = 0; i < fields.size(); i++)
    if (i == 0 || fields[i].group != fields[i - 1].group) groups++;
  return groups;
}

// The place is the index into groupExpanded. For groups 2,2,5,5,7, group 5 gives 1, and a group
// that does not occur gives -1. If a group comes back in a later run, the place of its first run
// is returned, so both runs share one expanded state.
int32_t DataFieldGroupPlace(const std::vector<TOfferedDataField>& fields, int32_t group) {
  int32_t place = -1;
  for (size_t i = 0; i < fields.size(); i++) {
    if (i == 0 || fields[i].group != fields[i - 1].group) place++;
    if (fields[i].group == group) return place;
  }
  return -1;
}

TDibIG* DataFieldGroupImage(TVOZADEzarerResourceManager& resources, bool expanded) {
  return resources.GetImageListFrame("elements32_od", expanded ? kGroupExpandedFrame : kGroupCollapsedFrame, 32, 32,
                                     false);
}

std::vector<TEnumCampo> SuppliedDataFields(const TCampos* supplier) {
  std::vector<TEnumCampo> out;
  if (supplier)
    for (int32_t i = 0; i < supplier->Count(); i++) out.push_back(*supplier->At(i));
  return out;
}

// ---- the editor -----------------------------------------------------------------------------

TPagePolivalentDataSelector::TPagePolivalentDataSelector(TOndrelApp* app_, int32_t pageIndex)
    : TVOZADEzarerElementPage(app_->UI(), "pagePolivalentDataSelector"),
      app(app_),
      targetPageIndex(pageIndex),
      pageUse(true),
      groupExpanded(8, 8),
      idLists(12, 8),
      heads(12, 8) {}

// The supplier's fields are copied into supplied_ here, and the offered rows are built from that
// copy. The target page index of -1 makes Create select the first entry.
TPagePolivalentDataSelector::TPagePolivalentDataSelector(TOndrelApp* app_, const TCampos* supplier,
                                                         TDataFieldsTarget target_)
    : TVOZADEzarerElementPage(app_->UI(), "pagePolivalentDataSelector"),
      app(app_),
      targetPageIndex(-1),
      pageUse(false),
      groupExpanded(8, 8),
      idLists(12, 8),
      heads(12, 8),
      fieldSupplier(supplier),
      target(target_),
      supplied_(SuppliedDataFields(supplier)) {}

// Binds the elements, fills the parallel lists from the stored text and shows the first selection.
// The elements may be absent from the loaded page, so each is tested before use.
void TPagePolivalentDataSelector::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                         TVOZADEzarerElement* parent_, TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pagePolivalentDataSelector");
  cbbPanels = dynamic_cast<TVOZADEzarerElementComboBox*>(FindById("cbbPanels", true));
  boxType = FindById("boxType", true);
  boxElements = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxElements", true));
  boxElementTemplate = dynamic_cast<TVOZADEzarerElementBox*>(FindById("boxElementTemplate", true));
  btnOk = FindById("btnOk", true);
  btnAddPage = FindById("btnAddPage", true);
  btnRemovePage = FindById("btnRemovePage", true);
  if (boxElementTemplate) boxElementTemplate->visible = false;
  if (boxType) boxType->visible = true;

  // Created again on a skin change: start from the stored text once more.
  idLists.Clear(true);
  heads.Clear(true);
  groupExpanded.Clear(true);
  if (cbbPanels && cbbPanels->listBox) cbbPanels->listBox->items.Clear(true);

  // Kept unchanged for the life of the page: ComposeText takes the items beyond itemsRead from
  // this text.
  readText = (pageUse ? app->Engine().LayoutCampos().GetValor() : target.Get()).c_str();
  std::vector<std::string> items = SplitLayoutValue(readText);
  // An empty setting still needs one item to edit; without it idLists would be empty, PanelChanged
  // would return early and no field could be added.
  if (!pageUse && items.empty()) items.emplace_back();
  // With 13 stored items and the limit of ten, itemsRead is 10 and the last three never enter the
  // lists.
  itemsRead = std::min<int32_t>(static_cast<int32_t>(items.size()), kLayoutEditorItems);
  for (int32_t i = 0; i < itemsRead; i++) {
    const TLayoutItem item = ReadLayoutItem(items[static_cast<size_t>(i)]);
    DString name(item.name.c_str());
    // A name starting with a brace is a translation key. Only the combo's copy is translated; the
    // head is stored below as it was read, so saving does not replace the key with text in the
    // current language.
    if (name.c_str()[0] == '{' && engine) engine->TranslateInPlace(name);
    AddComboEntry(name, item.templateNumber);
    heads.Add(DString(item.head.c_str()));
    idLists.Add(DString(item.idList.c_str()));
  }
  const int32_t groups = CountDataFieldGroups(OfferedDataFields(true, supplied_));
  for (int32_t i = 0; i < groups; i++) groupExpanded.Add(false);

  if (cbbPanels && cbbPanels->listBox && cbbPanels->listBox->items.Count() > 0) {
    const int32_t entries = cbbPanels->listBox->items.Count();
    cbbPanels->SetSelectedIndex(targetPageIndex >= 0 && targetPageIndex < entries ? targetPageIndex : 0);
    // Run directly so that the rows already exist when Create returns.
    TVOZADEzarerCommand changed(this, "panelChanged");
    OnCommand(changed);
  }
  // In single-variable use the combo is only hidden; its selected index still tells the other
  // methods which list is being edited.
  if (cbbPanels) cbbPanels->visible = pageUse;
  if (boxType) boxType->visible = pageUse;
}

// Callers add to heads and idLists together with this call, since the combo's index is used to
// look up both. The picture is chosen by name: template 4 uses "pagePolivalentDataTemplate4".
void TPagePolivalentDataSelector::AddComboEntry(const DString& name, int32_t templateNumber) {
  if (!cbbPanels || !cbbPanels->listBox) return;
  DString bitmap("pagePolivalentDataTemplate");
  bitmap << templateNumber;
  cbbPanels->listBox->items.Add(
      new TVOZADEzarerElementListBox::ListBoxItem(name, resourceManager.GetBitmap(bitmap.c_str()), templateNumber));
}

// Without a combo item 0 is meant; an index outside the lists gives no ids, and ShownTemplate then
// falls back to template 1.
std::vector<std::string> TPagePolivalentDataSelector::ShownIds() const {
  const int32_t s = cbbPanels ? cbbPanels->GetSelectedIndex() : 0;
  if (s < 0 || s >= idLists.Count()) return {};
  return LayoutIdTexts(idLists.At(s)->c_str());
}

int32_t TPagePolivalentDataSelector::ShownTemplate() const {
  const int32_t s = cbbPanels ? cbbPanels->GetSelectedIndex() : 0;
  if (s < 0 || s >= heads.Count()) return 1;
  return LayoutHeadTemplate(heads.At(s)->c_str());
}

// Replaces the list in memory only; callers follow it with PanelChanged so that the rows and
// idsOnShownPage match again.
void TPagePolivalentDataSelector::SetShownIds(const std::vector<std::string>& ids) {
  const int32_t s = cbbPanels ? cbbPanels->GetSelectedIndex() : 0;
  if (s >= 0 && s < idLists.Count()) *idLists.At(s) = Join(ids, ',').c_str();
}

// The template must exist, which PanelChanged checks first. The clone is made visible because the
// template itself is hidden, and the caller adds it to boxElements. Null means that the clone is
// not a box, and callers skip that row.
TVOZADEzarerElementBox* TPagePolivalentDataSelector::CloneRow(const char* rowId) {
  auto* row = dynamic_cast<TVOZADEzarerElementBox*>(boxElementTemplate->Clone());
  if (!row) return nullptr;
  row->visible = true;
  row->id = rowId;
  return row;
}

// Rebuilds all rows from the lists: first the fields on the page in page order, then the ones that
// can be added. It runs after every change to the ids, the groups or the selection, and it also
// refreshes idsOnShownPage and the page buttons.
void TPagePolivalentDataSelector::PanelChanged() {
  if (!boxElements || !boxElementTemplate) return;
  const int32_t s = cbbPanels ? cbbPanels->GetSelectedIndex() : (idLists.Count() > 0 ? 0 : -1);
  if (s < 0 || s >= idLists.Count()) return;
  if (cbbPanels) cbbPanels->SetSelectedIndex(s);
  const std::vector<std::string> ids = ShownIds();
  const int32_t templateNumber = ShownTemplate();

  // The focused field, when the focus is on a row.
  TEnumCampo focusedField = -1;
  // The row is about to be removed, so the field number is remembered instead of the element. A
  // check box sits two levels below boxElements: inside a row, which is inside the box.
  if (auto* focused = dynamic_cast<TVOZADEzarerElementCheckBox*>(focusedElement))
    if (focused->parent && focused->parent->parent == boxElements)
      focusedField = static_cast<TEnumCampo>(focused->tagValue);

  // The focus is released before the children go, so that it does not stay on a removed row.
  SetFocusedElement(nullptr, true);
  boxElements->RemoveAllChildren();
  const int32_t important = GetTemplateImportantPosition(templateNumber);
  std::vector<int32_t> onPage;
  for (size_t i = 0; i < ids.size(); i++) {
    const int32_t field = LayoutAtoi(ids[i]);
    // Recorded before the skip below: ignored and hidden fields get no row, yet they keep their
    // position in the list and are not offered again.
    onPage.push_back(field);
    if (field == kLayoutIgnoredField || field == kLayoutHiddenField) continue;
    DString rowId("boxElement");
    rowId << field;
    TVOZADEzarerElementBox* row = CloneRow(rowId.c_str());
    if (!row) continue;
    if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(row->FindById("chkElement", false))) {
      check->label = FieldName(field);
      check->checked = true;
      check->tagValue = field;
      check->onCommand = "fieldUnchecked";
    }
    for (const char* part : {"btnMoveUp", "btnMoveDown"}) {
      TVOZADEzarerElement* button = row->FindById(part, false);
      if (!button) continue;
      // The eighth character tells the two ids apart: 'U' in "btnMoveUp", 'D' in "btnMoveDown".
      const bool up = part[7] == 'U';
      // Positions count in the full id list. With three ids, the one at 0 can only move down and
      // the one at 2 can only move up, as 2 + 1 is not below 3.
      button->enabled = up ? i > 0 : i + 1 < ids.size();
      button->visible = templateNumber != 1;
      button->isFocusable = false;
      // OnCommand learns the field from the sender's tagValue, so the arrows carry it as well as
      // the check box.
      button->tagValue = field;
    }
    // The important position counts from 1: a value of 1 marks the row built from i = 0, and 0
    // marks none.
    if (TVOZADEzarerElement* mark = row->FindById("imgImportant", false))
      mark->visible = important > 0 && static_cast<int32_t>(i) + 1 == important;
    boxElements->AddChild(row, nullptr, nullptr);
  }
  // Counts the ids without a row too, because they also use up positions of the template;
  // "fieldChecked" compares this number with the template's capacity.
  idsOnShownPage = static_cast<int32_t>(ids.size());

  // The fields that can still be added; in page use under their group headers.
  const std::vector<TOfferedDataField> offered = OfferedDataFields(pageUse, supplied_);
  // The flag is needed beside the number because 0 may itself be the first group; comparing with
  // headerGroup alone would then leave out that header.
  int32_t headerGroup = 0;
  bool anyHeader = false;
  for (const TOfferedDataField& entry : offered) {
    // Tested before the header is made, so a group whose fields are all on the page shows no
    // header.
    if (std::find(onPage.begin(), onPage.end(), entry.field) != onPage.end()) continue;
    const int32_t place = DataFieldGroupPlace(offered, entry.group);
    const bool expanded = place >= 0 && place < groupExpanded.Count() && *groupExpanded.At(place);
    if (pageUse && (!anyHeader || entry.group != headerGroup)) {
      anyHeader = true;
      headerGroup = entry.group;
      DString rowId("boxGroup");
      rowId << entry.group;
      if (TVOZADEzarerElementBox* header = CloneRow(rowId.c_str())) {
        if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(header->FindById("chkElement", false))) {
          check->label = TDatosCampo::GetDescripcionGrupo(entry.group);
          check->onCommand = "groupChecked";
          check->tagValue = entry.group;
          check->checked = false;
          TDibIG* picture = DataFieldGroupImage(resourceManager, expanded);
          // One picture serves all three states, so the header keeps showing whether it is
          // expanded when it is focused or hovered.
          check->imageBitmap = check->focusBitmap = check->hoverBitmap = picture;
          check->checkBitmap = nullptr;
        }
        for (const char* part : {"btnMoveUp", "btnMoveDown", "imgImportant"})
          if (TVOZADEzarerElement* e = header->FindById(part, false)) e->visible = false;
        boxElements->AddChild(header, nullptr, nullptr);
      }
    }
    // A collapsed group adds its header alone.
    if (pageUse && !expanded) continue;
    DString rowId("boxElement");
    rowId << entry.field;
    TVOZADEzarerElementBox* row = CloneRow(rowId.c_str());
    if (!row) continue;
    if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(row->FindById("chkElement", false))) {
      check->label = FieldName(entry.field);
      check->checked = false;
      check->tagValue = entry.field;
      check->onCommand = "fieldChecked";
      if (pageUse) check->margin.left += kGroupIndent;
    }
    for (const char* part : {"btnMoveUp", "btnMoveDown", "imgImportant"})
      if (TVOZADEzarerElement* e = row->FindById(part, false)) e->visible = false;
    boxElements->AddChild(row, nullptr, nullptr);
  }

  // The new rows are laid out before the focus is set on one of them.
  Relayout();
  TVOZADEzarerElement* focus = nullptr;
  TVOZADEzarerElement* first = nullptr;
  // The focus falls on the first row with a check box unless the remembered field is still
  // checked. Ticking a field in the lower part therefore keeps the focus on it at its new place
  // among the checked rows.
  for (int32_t i = 0; i < boxElements->childElements.Count(); i++) {
    auto* rowBox = dynamic_cast<TVOZADEzarerElementBox*>(boxElements->childElements.At(i));
    auto* check = rowBox ? dynamic_cast<TVOZADEzarerElementCheckBox*>(rowBox->FindById("chkElement", false)) : nullptr;
    if (!check) continue;
    if (!focus) focus = first = check;
    if (focusedField >= 0 && check->checked && check->tagValue == focusedField) {
      focus = check;
      break;
    }
  }
  if (focus) SetFocusedElement(focus, true);
  // The first row shows the list from its top (the rows may not be laid out to the screen yet).
  if (focus && focus == first && boxElements->scrollBar) boxElements->scrollBar->scrollOffset = 0.0f;
  if (btnAddPage) btnAddPage->enabled = true;
  // Item 0 is the map's data bar and cannot be removed, and at least one data page has to stay.
  // With the bar and two pages there are 3 entries and a page can go; with the bar and one page
  // there are 2 and the button is disabled.
  if (btnRemovePage) btnRemovePage->enabled = s >= 1 && cbbPanels && cbbPanels->listBox->items.Count() > 2;
  Invalidate();
}

// Builds the text from the lists without changing anything. Page use keeps the heads and appends
// the unread items through WriteLayoutPages; the map bar returns only its id list; the other
// settings are written without heads.
std::string TPagePolivalentDataSelector::ComposeText() const {
  std::vector<TLayoutItem> items;
  for (int32_t i = 0; i < idLists.Count(); i++) {
    TLayoutItem item;
    item.head = heads.At(i)->c_str();
    item.idList = idLists.At(i)->c_str();
    items.push_back(item);
  }
  if (pageUse) return WriteLayoutPages(items, readText, itemsRead);
  // The map's bar holds whatever the user keeps, a lone default field too.
  if (target.Bar()) return items.empty() || items[0].idList.empty() ? kLayoutEmptyValue : items[0].idList;
  // Items beyond the ones shown follow as they were read.
  const std::vector<std::string> all = SplitLayoutValue(readText);
  // Each remaining item goes in whole as an id list, so it is not parsed or altered.
  for (size_t i = static_cast<size_t>(itemsRead); i < all.size(); i++) {
    TLayoutItem rest;
    rest.idList = all[i];
    items.push_back(rest);
  }
  return WriteLayoutSingle(items);
}

void TPagePolivalentDataSelector::Write() {
  const std::string text = ComposeText();
  if (pageUse)
    app->Engine().LayoutCampos().SetValorTexto(text.c_str());
  else
    target.Set(text.c_str());
}

// Handles the commands of the page's own elements and the results of the dialogs it opens, which
// return under the names put in their resultEvent. Each branch returns, and a name that matches
// none is reported as not handled at the end.
void TPagePolivalentDataSelector::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  TVOZADEzarerElement* sender = command.sender;
  const TEnumCampo field = sender ? static_cast<TEnumCampo>(sender->tagValue) : 0;
  if (name == "load") return;
  if (name == "panelChanged" || name == "showHideall") {
    PanelChanged();
    return;
  }
  if (name == "groupChecked") {
    const std::vector<TOfferedDataField> offered = OfferedDataFields(pageUse, supplied_);
    const int32_t place = sender ? DataFieldGroupPlace(offered, static_cast<int32_t>(sender->tagValue)) : -1;
    if (place >= 0 && place < groupExpanded.Count()) *groupExpanded.At(place) = !*groupExpanded.At(place);
    // PanelChanged may scroll to the top when it refocuses the first row, so the offset is saved
    // and put back; collapsing a group shortens the list, hence the clamp.
    const float offset = boxElements && boxElements->scrollBar ? boxElements->scrollBar->scrollOffset : 0.0f;
    PanelChanged();
    if (boxElements && boxElements->scrollBar) {
      boxElements->scrollBar->scrollOffset = offset;
      boxElements->scrollBar->ClampOffset();
    }
    return;
  }
  if (name == "fieldChecked") {
    modified = true;
    if (field < 1) return;
    std::vector<std::string> ids = ShownIds();
    // A list holding just the empty value stands for a page without fields, so the new field
    // replaces that marker instead of following it.
    if (ids.size() == 1 && ids[0] == kLayoutEmptyValue) ids.clear();
    const int32_t count = GetTemplateFieldCount(ShownTemplate());
    if (idsOnShownPage < count) {
      // A new field takes the last position; the arrows move it from there.
      ids.push_back(std::to_string(field));
      SetShownIds(ids);
    } else {
      DString text = engine ? engine->Translate("{R160}") : DString("{R160}");
      // The digit 3 in the message is a placeholder for the capacity of this template, so a page
      // for six fields shows 6.
      text.Sustituye("3", std::to_string(count).c_str());
      app->ShowMessageBox(text.c_str(), "", kModelessNotice, 0, nullptr);
    }
    // Also needed after a refusal: the rebuild unticks the box that the user just ticked, because
    // the field never entered the ids.
    PanelChanged();
    return;
  }
  if (name == "fieldUnchecked") {
    modified = true;
    if (field < 1) {
      // A position held empty stays on the page.
      if (auto* check = dynamic_cast<TVOZADEzarerElementCheckBox*>(sender)) check->checked = true;
      return;
    }
    std::vector<std::string> ids = ShownIds();
    // Removes every occurrence, so unchecking 12 in "12,5,12" leaves "5".
    ids.erase(std::remove_if(ids.begin(), ids.end(), [field](const std::string& id) { return LayoutAtoi(id) == field; }),
              ids.end());
    SetShownIds(ids);
    PanelChanged();
    return;
  }
  if (name == "moveUp" || name == "moveDown") {
    modified = true;
    if (field < 1) return;
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(sender->parent);
    // The focus goes from the arrow to the row's check box, where PanelChanged can read the field
    // number; after the rebuild the focus then follows the moved field.
    if (TVOZADEzarerElement* check = row ? row->FindById("chkElement", false) : nullptr) SetFocusedElement(check, true);
    std::vector<std::string> ids = ShownIds();
    for (size_t i = 0; i < ids.size(); i++) {
      if (LayoutAtoi(ids[i]) != field) continue;
      // Swaps with the neighbour in the id list: moving 7 up in 4,7,9 gives 7,4,9. The first id
      // cannot go up nor the last one down, whatever the button allowed.
      if (name == "moveUp" && i > 0) std::swap(ids[i], ids[i - 1]);
      if (name == "moveDown" && i + 1 < ids.size()) std::swap(ids[i], ids[i + 1]);
      break;
    }
    SetShownIds(ids);
    PanelChanged();
    return;
  }
  // Adding a page takes three commands: this one asks for the name, "addPageEnd" checks it and
  // opens the template chooser, and "addPageSelectTemplateEnd" appends the page. A cancelled
  // dialog ends the chain with the lists untouched.
  if (name == "addPage") {
    const DString message = engine ? engine->Translate("{R227}:") : DString("{R227}:");
    auto* box = new TPageInputBox(app, "", message.c_str(), "", "", 0, nullptr, false, false);
    box->resultEvent.name = "addPageEnd";
    engine->ShowPage(box);
    return;
  }
  if (name == "addPageEnd") {
    auto* box = dynamic_cast<TPageInputBox*>(sender);
    if (!command.result || !box) return;
    // Kept in a member because the name is needed again only when the template chooser reports
    // back in a later command.
    newPageName = box->resultText;
    if (newPageName.strchr(0, '"') >= 0) {
      // Double quotes group text in the layout string, so a name holding one would merge the
      // pages after it when the layout is read again: refused here, where it is typed.
      auto* refusal = new TPageMessageBox(app, 0);
      refusal->style = 2;
      refusal->text = kPageNameQuoteRefusal;
      engine->ShowPage(refusal);
      return;
    }
    auto* chooser = new TPagePolivalentDataSelectorTemplate(app, 0);
    chooser->resultEvent.name = "addPageSelectTemplateEnd";
    engine->ShowPage(chooser);
    return;
  }
  if (name == "addPageSelectTemplateEnd") {
    auto* chooser = dynamic_cast<TPagePolivalentDataSelectorTemplate*>(sender);
    if (!command.result || !chooser) return;
    modified = true;
    // Cleaned before the template number is added, so the underscore written below is the only one
    // in the head: "Speed_a" with template 4 gives "Speed a_4".
    const std::string pageName = CleanPageName(newPageName.c_str());
    if (pageName.empty()) return;
    const int32_t templateNumber = chooser->chosenTemplate;
    DString head(pageName.c_str());
    head << "_" << templateNumber;
    heads.Add(head);
    // The new page starts with this one field id instead of an empty list.
    idLists.Add(DString("86"));
    AddComboEntry(DString(pageName.c_str()), templateNumber);
    // The page was appended at the end, so the last entry is the new one and its rows are shown at
    // once.
    if (cbbPanels) cbbPanels->SetSelectedIndex(cbbPanels->listBox->items.Count() - 1);
    PanelChanged();
    return;
  }
  if (name == "removePage") {
    auto* box = new TPageMessageBox(app, 0);
    box->style = kQuestionStyle;
    box->text = engine->Translate("{H247}");
    box->resultEvent.name = "removePageEnd";
    engine->ShowPage(box);
    return;
  }
  if (name == "removePageEnd") {
    const auto* box = dynamic_cast<TPageMessageBox*>(sender);
    if (!box || box->answer != kMessageBoxYes || !cbbPanels) return;
    const int32_t s = cbbPanels->GetSelectedIndex();
    if (s < 0 || s >= idLists.Count()) return;
    modified = true;
    // The same index is removed from all three lists; leaving one out would pair the later pages
    // with the heads or fields of their neighbours.
    heads.RemoveAndDelete(s);
    idLists.RemoveAndDelete(s);
    cbbPanels->listBox->items.RemoveAndDelete(s);
    const int32_t left = cbbPanels->listBox->items.Count();
    cbbPanels->listBox->selectedIndex = -1;
    // The page that moved into the gap is selected, or the new last one. With 4 entries, removing
    // index 1 selects 1 again, while removing index 3 leaves 3 entries and selects 2.
    cbbPanels->SetSelectedIndex(s < left ? s : left - 1);
    PanelChanged();
    return;
  }
  if (name == "ok") {
    // Written before the notification, so that pages which read the setting in response find the
    // new text.
    Write();
    app->NotifyDataModified(nullptr, 0);
    ClosePage(true);
    return;
  }
  if (name == "cancel") {
    // An untouched editor closes without a question; modified is set by the commands that edit
    // fields or pages, not by switching pages or expanding groups.
    if (!modified) {
      ClosePage(false);
      return;
    }
    TVOZADEzarerCommand advice(this, "showCancelAdvice");
    OnCommand(advice);
    return;
  }
  if (name == "showCancelAdvice") {
    app->ShowMessageBox(engine->Translate("{E318}").c_str(), "", kModelessQuestion, 0, nullptr, "showCancelAdviceEnd");
    return;
  }
  if (name == "showCancelAdviceEnd") {
    const auto* box = dynamic_cast<TPageMessageBox*>(sender);
    // Closing with false leaves the setting as it was, since the edits exist only in the lists.
    // Any other answer returns to the editor with the edits intact.
    if (box && box->answer == kMessageBoxYes) ClosePage(false);
    return;
  }
  command.handled = false;
}
