// TUserControlProperties ("usercontrol/usercontrolProperties"): the property editor. It lists
// the data fields of one engine element as rows, each with the editor its kind asks for (text
// box, combo box, check box, track bar, button or label), writes every change back to the
// element, moves to neighbouring elements, child elements and nested field records, shows the
// element's commands as buttons and answers the engine with EndProperties when it closes.
//
// The implementation is split by concern: UserControlPropertiesRows.cpp (binding, the rows and
// their editors by kind, the head and title, layout and keys), UserControlPropertiesCommands.cpp
// (the command table, writing values back, option lists and the choosers) and
// UserControlPropertiesButtons.cpp (command buttons, navigation, OK and cancel, data changes).
//
// Ownership: the elements belong to the engine (never deleted here; the viewer's edit check
// says whether one may still be touched). The editors' field records (their user data) are
// owned by the editor and live until the next rebuild; a command handler copies the record it
// needs before it rebuilds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "DString.h"
#include "Vectors.h"
#include "elements/ElementUserControl.h"
#include "engine/Commands.h"
#include "engine/Fields.h"
#include "engine/Propiedades.h"

class TOndrelApp;
class TElementoGPS;
class TPageProperties3;
class TVOZADEzarerElementBox;
class TVOZADEzarerElementComboBox;
class TVOZADEzarerElementSliderBox;
class TVOZADEzarerElementTextBox;

class TUserControlProperties : public TVOZADEzarerElementUserControl {
 public:
  // element: the element whose fields are shown (not owned; null from the factory); mode: the
  // request's mode (0 to 8, -1 from the factory).
  TUserControlProperties(TOndrelApp* app, TElementoGPS* element, int32_t mode);
  // Gives the application's alarm checks back when the editor suspended them.
  ~TUserControlProperties() override;

  void Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
              TVOZADEzarerXml* node, TFicheroUMB* stream) override;
  // The editor's commands; what it does not take goes to its page.
  void OnCommand(TVOZADEzarerCommand& command) override;
  void OnKeyDown(int32_t key, bool& handled, bool& handled2) override;
  void Relayout() override;
  // The rows' title column sized for the width, the box's placement, then the landscape button
  // column shared out when it overflows.
  void SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) override;

  // ---- rows (UserControlPropertiesRows.cpp) ----
  // Rebuilds every row, the head, the title and the buttons (changedField has no effect).
  void BuildRows(int32_t changedField);
  void ShowNoFields();
  void Refresh() { BuildRows(-1); }
  // The page the editor lives on as a properties page (null elsewhere).
  TPageProperties3* PropertiesPage() const;
  // The title the editor built last ("<parent> > <name>").
  const DString& Title() const { return title; }

  // ---- commands and write-back (UserControlPropertiesCommands.cpp) ----
  // The command table; the handled flag is cleared for a command the editor does not take.
  void HandleCommand(TVOZADEzarerCommand& command);
  // Sets a field of the current element; on failure shows the error text (when not empty).
  bool SetField(TEnumCampo field, const TValCampo& value);
  // Runs the command that belongs to the field (nothing for -1).
  void RunFieldCommand(TEnumCampo field);
  // The page (or the editor) has an edit in progress: a focused text box with typed changes,
  // or a list of choices open over the rows (a drop field's).
  bool EditInProgress() const;
  // A box over the page edits one of its rows: the keyboard page of a text field, the page of
  // a drop field's choices. Its answer goes to that row's editor, so the rows must stay.
  bool EditedFromAbove() const;

  // ---- buttons, navigation and closing (UserControlPropertiesButtons.cpp) ----
  void ShowContextMenuAsButtons();
  void ShowElement(const TDatosCampo& record);
  void OkOrCancel(bool ok);
  // Before Cancel drops edits, the user is asked ("Discard the changes to ...?"); true when the
  // question was put (Cancel goes on from its "yes": DiscardAnswered posts CancelDiscarded).
  bool AsksBeforeDiscarding();
  void DiscardAnswered(TVOZADEzarerCommand& command);
  void CancelDiscarded();
  // Cancel: the fields take back what they held when the page opened (their page keeps it).
  void RestoreOpening();
  void DataModified();
  // Answers the engine once for the page (nothing after the first answer).
  void AnswerEngine(int32_t result);
  // Whether the current element may be changed here: the map viewer lists it and nothing holds
  // it locked, or it is the element the page was opened on that no list holds (a place being
  // made, which its opener owns) and it is still there.
  bool MayEdit() const;
  // Copies the current element, record stack and field record into the page.
  void SaveStateToPage();

  // ---- members, in order ----
  TOndrelApp* app;                        // not owned
  TElementoGPS* currentElement;           // not owned
  TElementoGPS* openingElement;           // not owned
  int32_t mode;
  TVOZADEzarerElement* lblTitle = nullptr;
  TVOZADEzarerElement* boxHead = nullptr;
  TVOZADEzarerElement* btnElementPrevious = nullptr;
  TVOZADEzarerElement* btnElementNext = nullptr;
  TVOZADEzarerElement* lblElementTitle = nullptr;
  TVOZADEzarerElementBox* boxFields = nullptr;
  TVOZADEzarerElementBox* boxFieldTemplate = nullptr;
  TVOZADEzarerElement* btnZoomTo = nullptr;
  TVOZADEzarerElement* btnCancel = nullptr;
  TVOZADEzarerElement* btnOk = nullptr;
  TVOZADEzarerElement* btnTitleOk = nullptr;
  TVOZADEzarerElementBox* boxButtons = nullptr;
  TVOZADEzarerElement* btnItemButtonTemplate = nullptr;
  TVOZADEzarerElement* btnTemplate = nullptr;
  TVOZADEzarerElement* cbbTemplate = nullptr;
  TVOZADEzarerElement* cbbTemplateAutoPintable = nullptr;
  TVOZADEzarerElement* cbbTemplateIconized = nullptr;
  TVOZADEzarerElement* lblTemplate = nullptr;
  TVOZADEzarerElement* txtTemplate = nullptr;
  TVOZADEzarerElement* chkTemplate = nullptr;
  TVOZADEzarerElement* tkbTrackBar = nullptr;
  TVOZADEzarerElement* tkbTrackBarVolume = nullptr;
  TVOZADEzarerElement* btnStringEncryptTemplate = nullptr;
  TVOZADEzarerElement* imgTemplate = nullptr;
  TVOZADEzarerElementBox* boxImgLabelTemplate = nullptr;
  TVOZADEzarerElementSliderBox* sliderProperties = nullptr;
  TVOZADEzarerElement* btnToolsMenu = nullptr;
  TVOZADEzarerElement* focusCandidate = nullptr;  // first editor of the last build
  bool nested = false;                            // the record stack is not empty
  TDatosCampo fieldRecord;                        // field -1: none
  TCampos fieldList{10, 10};
  TVectorComandas commandList{""};
  VectorS<TDatosCampo> recordStack{3, 1};
  bool deferredRebuild = false;
  bool closing = false;
  bool discardConfirmed = false;  // the user said yes to dropping the edits
  int32_t sampledSetting = 0;

  // ---- state of the implementation ----
  bool bound = false;             // every element of the description was found
  bool alarmsSuspended = false;   // the editor suspended the application's alarm checks
  bool neighbours = false;        // the neighbour buttons show
  bool forwarding = false;        // a command the editor did not take is on its way to the page
  DString title;
  int32_t titleArrow = -1;        // where the parent part of the title ends in its ">" (-1: none)
  DString groupName;
  std::vector<std::unique_ptr<TDatosCampo>> rowRecords;  // the editors' user data
  std::vector<TElementoGPS*> childTrail;  // the elements left for child elements, innermost last
  // The buttons' own minimum and maximum heights while the landscape column shares them out.
  std::map<TVOZADEzarerElement*, std::pair<int32_t, int32_t>> ownButtonHeights;
  // The parts of the buttons box that gave way at its last layout (none: the landscape column
  // scrolls instead of hiding a command).
  TVOZADEzarerGivenWay buttonsGivenWay{boxButtons};
  int32_t titleSkinWidth = 0;  // the row template's title width, the least the title column gets
  // Texts the element refused (their reading or their writing), kept in their rows with the
  // reason until the user corrects them, by field, for the element refusedOn (compared only).
  struct TRefusedText {
    DString text;
    DString reason;
  };
  std::map<TEnumCampo, TRefusedText> refusedTexts;
  const TElementoGPS* refusedOn = nullptr;
  // The element the page was opened on when the viewer did not list it then (a place being
  // made, which its opener owns and ends); null otherwise. Compared only.
  const TElementoGPS* unlistedElement = nullptr;

 private:
  void Bind();
  // The editor of one field into the row's value box; false when the field gives no row.
  TVOZADEzarerElement* MakeEditor(TVOZADEzarerElementBox* row, TVOZADEzarerElementBox* valueBox,
                                  TDatosCampo* record, int32_t kind, const TValCampo& value, int32_t editable,
                                  int32_t& index);
  void StyleButton(TVOZADEzarerElement* button, TEnumCampo field, int32_t displayMode, bool readOnly);
  void ShowHead();
  void ApplyButtonsByMode();
  void ShareButtonColumn();
  // The side-by-side rows' titles all as wide as the widest one needs, within what a form of
  // formWidth leaves its editors (PropertiesTitleColumnWidth).
  void SizeTitleColumn(int32_t formWidth);
  void Slide(bool forward);
  void FocusFields();
  // The field record a command's sender carries (null when none).
  const TDatosCampo* SenderRecord(const TVOZADEzarerCommand& command) const;
  // The commands of the table, each false when not handled.
  bool TextChanged(TVOZADEzarerCommand& command, const TDatosCampo& record);
  void FillOptions(TVOZADEzarerCommand& command, const TDatosCampo& record, bool selfDrawn);
  void OptionChosen(TVOZADEzarerCommand& command, const TDatosCampo& record);
  void ThemeChosen(TVOZADEzarerCommand& command, const TDatosCampo& record);
  void OpenFileChooser(const TDatosCampo& record);
  void OpenFolderChooser(TVOZADEzarerCommand& command, const TDatosCampo& record);
  void OpenDataFieldChooser(TVOZADEzarerCommand& command, const TDatosCampo& record);
  void CommandEnded(TVOZADEzarerCommand& command);
  void ShowError(const DString& error);
  // The element did not take what was typed into box (the row of field): the row keeps the
  // text, marked, and the reason is shown.
  void Refuse(TVOZADEzarerElementTextBox* box, TEnumCampo field, const DString& reason);
  // OK while a row holds a refused text: its reason again and the focus on it; false when
  // there is none.
  bool ShowFirstRefusal();
  // Page operations that stand in for the page when the editor is hosted elsewhere.
  void ClosePageWith(int32_t result);

 public:
  TDatosCampo chooserRecord;  // the record of the page a chooser command opened
};
