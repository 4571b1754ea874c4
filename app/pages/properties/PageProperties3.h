// TPageProperties3 ("pageProperties3"): the page that shows the properties of one engine
// element. It hosts one property editor (TUserControlProperties), which lists, edits and
// navigates the fields; the page keeps the editor's state across a reload (theme, language,
// screen size) and the engine's answer.
//
// Answers: every page answers EndProperties at most once. The editor answers on OK, cancel and
// zoom-to; a page that goes without an answer (closed from outside) answers (element, 0) from
// its destructor when it was opened for the engine's request.
#pragma once

#include <cstdint>
#include <vector>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementPage.h"
#include "engine/Commands.h"
#include "engine/ElementosDatos.h"
#include "engine/Propiedades.h"
#include "pages/EngineAnswer.h"

class TOndrelApp;
class TElementoGPS;
class TUserControlProperties;

class TPageProperties3 : public TVOZADEzarerElementPage {
 public:
  // element: the element shown (not owned); mode: the request's mode, handed to the editor.
  TPageProperties3(TOndrelApp* app, TElementoGPS* element, int32_t mode);
  ~TPageProperties3() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void OnCommand(TVOZADEzarerCommand& command) override;
  // Escape does what the back button does ("ok": the edits stay, a nested level is left); Cancel
  // is the way to drop them.
  void OnKeyUp(int32_t key, bool& handled, int32_t heldMs) override;
  void Detach() override;
  // An older page for the same element is closed.
  int32_t SingleInstanceMatch(const TVOZADEzarerElementPage& newer) const override;

  // Rebuilds the editor's rows (the engine's refresh).
  void RefreshProperties();
  // The line that names the element shown ("Element: <name>"), in the language in force.
  static DString CurrentElementLine(TVOZADEzarer* ui, const DString& name);
  // The page answers the engine's properties request (for that element).
  void AnswersEngine(TVelmoraEngineInterface::EPeticion kind, TElementoGPS* element);
  // EndProperties(element, result) unless the page has answered already; true when it did now.
  bool Answer(TElementoGPS* element, int32_t result);
  bool Answered() const { return answered; }
  // The list the back button leads to when closing would leave the user on the map instead:
  // the element's parent, which the button names; null otherwise.
  TElementoGPS* BackList() const;
  void OpenBackList(TElementoGPS* parent);

  // What the element's editable fields held when the page opened (nested records included),
  // taken once: a reload keeps it. Cancel writes back every one that changed since.
  struct TOpeningValue {
    TEnumCampo field = -1;
    int32_t kind = 0;
    TValCampo value;
    TstringConfigRtng* setting = nullptr;  // a data-field selection: its setting (not owned)
    DString settingText;                   // and that setting's text
  };
  void TakeOpeningValues();
  // Writes back what changed since the page opened; returns how many fields it wrote, and in
  // themeChanged whether one of them was the theme.
  int32_t RestoreOpeningValues(bool& themeChanged);
  // Whether a field holds something else than at opening (what Cancel would write back).
  bool HoldsChanges() const;
  // The element's name as the page opened (the name the user knows it by, before any rename).
  const DString& OpeningName() const { return openingName; }
  const std::vector<TOpeningValue>& OpeningValues() const { return openingValues; }

  TOndrelApp* app;                 // not owned
  TElementoGPS* element;           // not owned
  // The element's saved-state marks as the page opened: Cancel puts them back when the
  // element holds what it held then.
  TMarcasGuardado openingMarks;
  int32_t mode;
  TVectorComandas commandList{""};
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* lblCurrentElement = nullptr;
  TVOZADEzarerElement* btnTitleOk = nullptr;
  TUserControlProperties* editor = nullptr;  // owned by the page's box
  TDatosCampo savedRecord;
  TElementoGPS* savedElement = nullptr;
  VectorS<TDatosCampo> savedStack{3, 1};
  DString titleOverride;           // the preferred title (empty: the editor's)
  bool reloadPending = false;
  int32_t refreshes = 0;

 private:
  TEngineAnswer engineAnswer;
  bool answered = false;
  std::vector<TOpeningValue> openingValues;
  bool openingTaken = false;
  DString openingName;
  bool OpeningValueChanged(const TOpeningValue& v) const;
};
