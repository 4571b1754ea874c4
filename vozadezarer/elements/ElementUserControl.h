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
  // missing description, or one that includes itself directly or through other user
  // controls, shows "Error loading <type>.xml: <reason>" (title "Open userControl") and
  // terminates the engine; the control then stays as it is.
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

  bool expanded = false;  // the content is loaded (or came expanded with the page)
};
