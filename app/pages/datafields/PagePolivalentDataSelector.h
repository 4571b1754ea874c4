// TPagePolivalentDataSelector ("pagePolivalentDataSelector"): the editor of the data-field
// layout. The layout's items (the map's data bar, then the data pages) are listed in the combo
// "cbbPanels"; the chosen item's fields are rows of "boxElements", checked, in page order,
// with arrows that move a field earlier or later; below them one unchecked row per field that
// can still be added, under collapsible group headers. "btnAddPage" asks for a name and a
// template and appends a page holding the default field; "btnRemovePage" removes the chosen
// page after a question. "ok" writes the layout (through the layout module) and tells every
// page; "cancel" after a change asks first.
//
// Two uses. Page use (the data pages' editor): the layout setting that the engine's ANT+ state
// selects, the items' heads kept, the moving map's grouped field offer. Single-variable use:
// one head-less field list in a text setting of the engine's configuration, the fields a
// supplier offers, no combo and no page buttons.
//
// The first ten items are shown and edited; every further item is written back unchanged.
// Rows are cloned from the hidden "boxElementTemplate"; a field row has the id
// "boxElement<field>", its check box and arrows carry the field number in tagValue; a group
// header's check box carries the group number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/Fields.h"

class TOndrelApp;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerResourceManager;
class TDibIG;
class TstringConfigRtng;
class TstringConfig;
class TVelmoraEngineInterface;

// The text setting a data-field editor in single-variable use reads and writes: a plain text
// setting, one kept per routing mode, or the map's data bar. Not owned.
class TDataFieldsTarget {
 public:
  TDataFieldsTarget() = default;
  TDataFieldsTarget(TstringConfig* setting) : text_(setting) {}          // NOLINT: converts
  TDataFieldsTarget(TstringConfigRtng* setting) : perMode_(setting) {}   // NOLINT: converts
  // The map's data bar: the id list of item 0 of the layout the engine has in force at each
  // read and write (its head and the other items are kept).
  static TDataFieldsTarget MapBar(TVelmoraEngineInterface* engine);
  bool IsSet() const { return text_ || perMode_ || bar_; }
  // The value ("" without a setting).
  DString Get() const;
  void Set(const char* text) const;
  TstringConfig* Text() const { return text_; }
  TstringConfigRtng* PerMode() const { return perMode_; }
  TVelmoraEngineInterface* Bar() const { return bar_; }

 private:
  TstringConfig* text_ = nullptr;
  TstringConfigRtng* perMode_ = nullptr;
  TVelmoraEngineInterface* bar_ = nullptr;
};

// One field an editor offers, with its group (0 in a list without groups).
struct TOfferedDataField {
  TEnumCampo field = 0;
  int32_t group = 0;
};
// The fields offered: grouped, the moving map's offer (its argument 3); otherwise the
// supplied list.
std::vector<TOfferedDataField> OfferedDataFields(bool grouped, const std::vector<TEnumCampo>& supplied);
// The number of groups along the list (a new group each time the group number changes) and
// the place among them of the first run of group.
int32_t CountDataFieldGroups(const std::vector<TOfferedDataField>& fields);
int32_t DataFieldGroupPlace(const std::vector<TOfferedDataField>& fields, int32_t group);
// The header picture of a group: frame 63 (expanded) or 9 (collapsed) of "elements32_od".
TDibIG* DataFieldGroupImage(TVOZADEzarerResourceManager& resources, bool expanded);
// The fields of a supplier, copied ("" list without one).
std::vector<TEnumCampo> SuppliedDataFields(const TCampos* supplier);

// The error box's text when a typed page name holds a double quote (the name is refused).
extern const char kPageNameQuoteRefusal[];

class TPagePolivalentDataSelector : public TVOZADEzarerElementPage {
 public:
  // Page use, opening on the item pageIndex (the first one when it is not an item).
  TPagePolivalentDataSelector(TOndrelApp* app, int32_t pageIndex);
  // Single-variable use: the fields offered and the setting the list is written to.
  TPagePolivalentDataSelector(TOndrelApp* app, const TCampos* fieldSupplier, TDataFieldsTarget target);

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;

  // The text the editor would write now.
  std::string ComposeText() const;

  // ---- members, in order ----
  TOndrelApp* app;
  TVOZADEzarerElementComboBox* cbbPanels = nullptr;
  TVOZADEzarerElement* boxType = nullptr;
  TVOZADEzarerElementBox* boxElements = nullptr;
  TVOZADEzarerElementBox* boxElementTemplate = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnAddPage = nullptr;
  TVOZADEzarerElement* btnRemovePage = nullptr;
  int32_t targetPageIndex;      // -1: single-variable use
  int32_t idsOnShownPage = 0;   // every id of the shown item's list
  bool modified = false;
  bool pageUse;
  VectorS<bool> groupExpanded;  // one per field group, all collapsed at first
  VectorS<DString> idLists;     // one per item shown
  VectorS<DString> heads;       // one per item shown: the text before ":"
  const TCampos* fieldSupplier = nullptr;
  TDataFieldsTarget target;
  DString newPageName;
  // What was read: the whole text and how many items of it are shown (the rest is written
  // back as it stands).
  std::string readText;
  int32_t itemsRead = 0;

 private:
  void PanelChanged();
  // The shown item's ids as texts, and its template.
  std::vector<std::string> ShownIds() const;
  int32_t ShownTemplate() const;
  void SetShownIds(const std::vector<std::string>& ids);
  TVOZADEzarerElementBox* CloneRow(const char* rowId);
  void AddComboEntry(const DString& name, int32_t templateNumber);
  void Write();

  std::vector<TEnumCampo> supplied_;
};
