// TPageListas ("pageListas"): the children of one engine list element as a flat list, one
// row per child with its icon, its first display field as the row text and the next ones,
// joined by ", ", as the description.
//
// Mode (the request's list flags masked to 0x3): 0, a tap opens a pop-up menu of the engine's
// commands for the row; 1, 2 and 3, a tap chooses the row. A page opened by the engine's list
// request answers EndLists exactly once (TEngineAnswer): the chosen row, or (list, 0, null)
// on "cancel", after a command that closes the menu, or when the page goes without an answer
// (closed from outside). Pages that the dispatcher opens (commands 247 and 870) answer nothing.
//
// The list element and its children belong to the engine; the page keeps the pop-up menu's
// command list as a member, since the menu items point into it.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TElementoGPS;
class TVOZADEzarerElementListBox;
class TVOZADEzarerElementMenu;

class TPageListas : public TVOZADEzarerElementPage {
 public:
  // listFlags: the request's flags (bits above 0x3 do not change the mode); menuKind: passed
  // to the engine's list context menu (0 from the list request).
  TPageListas(TOndrelApp* app, TElementoGPS* listElement, int32_t menuKind, int32_t listFlags);
  ~TPageListas() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // A right click or a long press on a row opens that row's menu, as a tap does in mode 0.
  void OnContextMenu(int32_t x, int32_t y, bool& handled) override;
  // The bound elements are forgotten with the element tree.
  void Detach() override;

  // Marks the page as the answer to the engine's list request.
  void AnswersEngine();
  // Empties and refills the rows from the list element's children; row 0 selected.
  void FillList();
  // The engine's commands for the selected row (the list element without one) as a pop-up
  // menu at (x, y) on the screen; nothing when the engine offers none.
  void ShowContextMenu(int32_t x, int32_t y);

  // Texts of a child's display fields: the first (the row text) and the others joined.
  static void RowTexts(const TElementoGPS& child, DString& text, DString& description);

  TOndrelApp* app;
  TElementoGPS* listElement;              // the engine's; not owned
  VectorP<TElementoGPS> children{10, 10, false};
  int32_t mode;                           // 0 a tap opens the menu; 1, 2, 3 a tap chooses
  int32_t menuKind;
  int32_t listFlags;                      // as the request gave them
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElementListBox* lstItems = nullptr;
  TVOZADEzarerElementMenu* ctmContextMenu = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVectorComandas commands{"contextList"};
  TEngineAnswer engineAnswer;
  int32_t fills = 0;  // FillList calls
  bool pageOpenedAbove = false;  // a menu command left a page open over the list

 private:
  // The one EndLists of the request, when it is still owed.
  void Answer(int32_t choice, TElementoGPS* chosen);
};
