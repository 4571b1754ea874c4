// The two information strips of the map pages.
//
// TUserControlMapInfoCurrent ("usercontrol/usercontrolMapInfoCurrent"): what the map
// information is about (the selected object, with a "more" button when it has details), else
// the current street or the GPS state, else a compass or the map's file name. Children bound
// from its description: "lblValue", "btnMore" and the compass "usercontrolCompass".
//
// TUserControlMapInfoNext ("usercontrol/usercontrolMapInfoNext"): the next manoeuvre's text
// (field 318 beginning with ":") or road sign (field 318 otherwise), else the plain next text
// (field 308), shown in as many lines as allowed; a tap cycles between one line, the default
// lines and all lines, and opens the text viewer for long manoeuvre texts. Children:
// "lblText", the signpost "usercontrolSignpost", "btnShowAttachments", "imbMore", "imbLess",
// "boxMoreLess".
//
// Both refresh at most once a second of the UI engine's tick, when they paint.
#pragma once

#include <cstdint>

#include "DString.h"
#include "elements/ElementUserControl.h"

class TOndrelApp;
class TElementoGPS;
class TUserControlSignpost;

class TUserControlMapInfoCurrent : public TVOZADEzarerElementUserControl {
 public:
  explicit TUserControlMapInfoCurrent(TOndrelApp* app);
  ~TUserControlMapInfoCurrent() override;

  // The user control's Create, the children bound, the label and the compass hidden, Refresh.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // Raises "clickedAboveAction" with the click sound.
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // "showMore": the object's details shown by the map viewer (command 150 "-2"), else
  // "clickedAboveAction".
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Reads the engine again and shows the matching children.
  void Refresh();

  TOndrelApp* app;  // not owned
  TVOZADEzarerElement* lblValue = nullptr;  // the children are the box's
  TVOZADEzarerElement* btnMore = nullptr;
  TVOZADEzarerElement* compass = nullptr;
  uint32_t lastRefresh = 0;

 private:
  bool SelectionStep();
  void MapStep();
};

class TUserControlMapInfoNext : public TVOZADEzarerElementUserControl {
 public:
  enum TMode : int32_t { kModeEmpty = 0, kModeManoeuvre = 1, kModePlainText = 3 };

  explicit TUserControlMapInfoNext(TOndrelApp* app);
  ~TUserControlMapInfoNext() override;

  // The user control's Create, the children bound and hidden, the more/less box aligned to the
  // end (the start for right-to-left languages), Reset.
  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  void Paint(IDC* idc, int32_t originX, int32_t originY) override;
  // A tap (button 0, not inline) changes the lines shown (see the header comment).
  void OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) override;
  // "showAttachments": the attachments of the next manoeuvre's object shown by the map viewer.
  void OnCommand(TVOZADEzarerCommand& command) override;

  // Empty: mode 0, an empty visible label, one line.
  void Reset();
  // Reads the engine again; idc (may be null) is needed to build a road sign.
  void Refresh(IDC* idc);

  TOndrelApp* app;  // not owned
  TVOZADEzarerElement* lblText = nullptr;  // the children are the box's
  TVOZADEzarerElement* signpost = nullptr;
  TVOZADEzarerElement* btnShowAttachments = nullptr;
  TVOZADEzarerElement* imbMore = nullptr;
  TVOZADEzarerElement* imbLess = nullptr;
  TVOZADEzarerElement* boxMoreLess = nullptr;
  uint32_t lastRefresh = 0;
  bool refreshedOnce = false;
  DString refreshedText;  // the sign or next text read at the last refresh
  int32_t mode = kModeEmpty;
  int32_t defaultLines = 1;
  int32_t allowedLines = 1;
  int32_t neededLines = 1;
  bool autoLines = true;
  bool inlineMode = false;  // set by the data item: all lines, no taps
  int32_t lastMode = -1;
  int32_t lastAllowedLines = -1;
  bool lastBoxVisible = false;
  // The text viewer's title, translated when the viewer opens ("Next instruction").
  DString viewerTitle = "{F308}";

 private:
  void ManoeuvreStep(const DString& text, IDC* idc);
  void PlainTextStep(const DString& text);
  void AllowedRule(int32_t previousMode);
  // The signpost control, null when the description's element is not one.
  TUserControlSignpost* Signpost() const;
};

// Whether the object's field 742 holds an object (the details the map viewer can show); that
// object, or null.
TElementoGPS* MapInfoDetails(TElementoGPS* object);
// Selects the object's details in the main map viewer and has the viewer run command 150
// with "-2" on them; false when the object has no details.
bool MapInfoShowDetails(TOndrelApp* app, TElementoGPS* object);
