// TVOZADEzarerElementIFrame: a frame that hosts one whole page (the inner page) inside
// another page. Application code creates the inner page and adds it with AddChild; when the
// inner page closes, the frame's next paint removes and deletes it and raises the inner
// page's result event on the frame, so that the command climbs to the frame's page.
#pragma once

#include <cstdint>

#include "elements/ElementBox.h"

class TVOZADEzarerElementPage;

class TVOZADEzarerElementIFrame : public TVOZADEzarerElementBox {
 public:
  // Tag "iframe"; the normal border's width and style 0, flex 1, layout Vertical.
  TVOZADEzarerElementIFrame();
  ~TVOZADEzarerElementIFrame() override;

  // The box's Create; with a stream, then the string innerPageName.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // "innerPageName" is stored; other names go to the box.
  void SetAttribute(const char* name_, const char* value) override;
  DString GetAttribute(const char* name_) override;
  // The box's Paint; then a closed inner page is removed (RemoveChild) and the frame
  // invalidated.
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // The box's record, then the string innerPageName.
  void Save(TFicheroUMB& stream) override;
  // Unloads the inner page first, then adds child (owned) and makes it the inner page when
  // it is a page.
  void AddChild(TVOZADEzarerElement* child, TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The box's InsertChild; the inner page becomes child when it is a page, else null.
  void InsertChild(TVOZADEzarerElement* child, int32_t index, TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // Nothing when child is not a child of the frame. A named result event of the inner page
  // is raised on the frame (sender the inner page, its result); then child is removed and
  // deleted, the inner page link cleared when child was the inner page, and the frame's page
  // forgets its focused, key-target, pressed, hover and partial-repaint elements.
  void RemoveChild(TVOZADEzarerElement* child) override;

  // ---- appended virtual operation ----

  // Removes the children one by one (the inner page with them).
  virtual void UnloadInnerPage();

  TVOZADEzarerElementPage* innerPage = nullptr;  // non-owning view of the child that is a page
  DString innerPageName;                         // attribute "innerPageName"; not loaded here
};
