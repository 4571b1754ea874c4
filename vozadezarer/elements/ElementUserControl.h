// TVOZADEzarerElementUserControl: a box whose content is described in a file of its own, the
// base of every user control of the application (the application's create-element hook
// makes them for tags "usercontrol/<type>").
//
// The type is the tag after its first '/' (the whole tag without one); the description is
// the compiled entry named by the type, else the text of type + ".xml". A page's loader
// usually expands user controls in place (the node then carries "usercontrolexpanded"); a
// control that is not expanded loads its description when it is created.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"

class TVOZADEzarerElementUserControl : public TVOZADEzarerElementBox {
 public:
  // Tag "usercontrol"; the box's defaults.
  TVOZADEzarerElementUserControl();
  ~TVOZADEzarerElementUserControl() override;

  // The box's Create; then expanded from the stream (a bool) or from the node's
  // "usercontrolexpanded" (kept when missing). Unless expanded, the content is loaded: the
  // compiled entry of the type (its root record replaces the control's own id and
  // attributes), else type + ".xml" parsed, its root given the control's id (the type when
  // the id is empty) and class, the stylesheet applied, and built by the box's Create. A
  // missing description, one that includes itself directly or through other user controls,
  // or one that would make the page's tree deeper than kMaxNesting levels shows
  // "Error loading <type>.xml: <reason>" (title "Open userControl") and terminates the
  // engine; the control then stays as it is (without content).
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The box's CopyFrom, then expanded.
  void CopyFrom(const TVOZADEzarerElement* source) override;
  // The box's record, then the bool expanded.
  void Save(TFicheroUMB& stream) override;

  // ---- appended virtual operation ----

  // Builds the control from the compiled entry resourceName of the page's resources (its
  // marker and tag skipped). Nothing when the entry is missing or there is no page.
  virtual void LoadFromResource(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                                const char* resourceName);

  // The type: the tag after its first '/', or the whole tag.
  DString GetType() const;

  // The deepest a page's element tree may grow through user controls, in levels from the
  // outermost element (1) down. The XML reader and the compiled reader each bound one
  // description or stream by the same number; user controls that include one another
  // across files would add those bounds up, and layout, painting and destruction recurse
  // once per level, so the whole expansion shares this one budget.
  static constexpr int32_t kMaxNesting = 400;
  // The level of element: 1 for an element without a parent, else its parent's plus one.
  static int32_t LevelOf(const TVOZADEzarerElement* element);
  // The levels of node's subtree in elements (text runs do not count): 1 for a node without
  // element children.
  static int32_t LevelsOf(const TVOZADEzarerXml& node);

  bool expanded = false;  // the content is loaded (or came expanded with the page)
};
