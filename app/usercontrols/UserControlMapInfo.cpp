/*
 * Runs two information lines: one for the selected object, the street, the GPS state or the
 * compass, the other for the next manoeuvre as a road sign or as text. Create looks up the child
 * elements by id; Paint then calls Refresh at intervals, before the base class draws, and Refresh
 * reads the engine's fields and sets labels and visibility. A new layout is asked for only when
 * visibility, mode or line count changed. Both controls open an object's details through the same
 * free functions. The manoeuvre line also keeps its line counts between refreshes, and a click
 * changes them.
 */
#include "usercontrols/UserControlMapInfo.h"

#include <algorithm>
#include <string>

#include "OndrelApp.h"
#include "PageOpeners.h"
#include "controls/ElementLabel.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetPaint.h"
#include "map/MapViewerLink.h"
#include "text/FontManager.h"
#include "text/FontRenderer.h"
#include "usercontrols/UserControlLanes.h"

namespace {

constexpr TEnumCampo kFieldSelection = 374;
constexpr TEnumCampo kFieldDetails = 742;
constexpr TEnumCampo kFieldStreet = 46;
constexpr TEnumCampo kUserControlMapInfoFieldGpsState = 330;
constexpr TEnumCampo kFieldSign = 318;
constexpr TEnumCampo kFieldNextText = 308;
constexpr TEnumCampo kFieldNextObject = 380;
constexpr uint32_t kUserControlMapInfoRefreshMs = 1000;

// Null is ignored here and counts as hidden in Shown. Refresh of the manoeuvre line leans on this
// for btnShowAttachments, which its own guard does not test.
void UserControlMapInfoShow(TVOZADEzarerElement* element, bool shown) {
  if (element) element->visible = shown;
}
bool Shown(const TVOZADEzarerElement* element) { return element && element->visible; }

// Without an app the result is a default-constructed value, so callers need no check of their own
// before asking.
TValCampo UserControlMapInfoField(TOndrelApp* app, TEnumCampo field) {
  TValCampo value;
  if (app) app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
  return value;
}

// The label's width for its text: inside its border and padding.
int32_t TextWidth(TVOZADEzarerElement& label) {
  // The origin of 0, 0 does not matter, as only the width is taken.
  return GadgetInnerRect(label, GadgetOuterRect(label, 0, 0)).Width();
}

// An element that is null or no label is left alone, since the cast then gives null.
void SetMaxLines(TVOZADEzarerElement* element, int32_t lines) {
  if (auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(element)) label->maxLines = lines;
}

}  // namespace

// The details are themselves an object, held in a field of the given one. Null means that there is
// nothing to open, and both lines use that to decide whether to show their button.
TElementoGPS* MapInfoDetails(TElementoGPS* object) {
  if (!object) return nullptr;
  TValCampo details;
  object->Retorna_Val_Campo(kFieldDetails, details);
  return details.tieneObjeto ? details.objeto : nullptr;
}

// False means only that the object has no details. Without a viewer the answer is still true, so a
// caller's fallback for "no details" does not run.
bool MapInfoShowDetails(TOndrelApp* app, TElementoGPS* object) {
  TElementoGPS* details = MapInfoDetails(object);
  if (!details) return false;
  TVisor_VelmoraTarvo* viewer = app && app->MapViewer() ? app->MapViewer()->Visor() : nullptr;
  if (!viewer) return true;
  // The details become the viewer's selection before the command that refers to them is carried
  // out.
  viewer->SetObjetoSeleccionado(details, -1, true);
  TCommandVelmoraadv command(150, "-2", details);
  viewer->EjecutaComanda(command);
  return true;
}

// ---- TUserControlMapInfoCurrent -------------------------------------------------------------

TUserControlMapInfoCurrent::TUserControlMapInfoCurrent(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolMapInfoCurrent";
}

TUserControlMapInfoCurrent::~TUserControlMapInfoCurrent() = default;

// If a child is not found the method stops early, and the null pointer left behind makes every
// later Refresh return at once.
void TUserControlMapInfoCurrent::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                        TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblValue = FindById("lblValue", true);
  btnMore = FindById("btnMore", true);
  compass = FindById("usercontrolCompass", true);
  if (!lblValue || !btnMore || !compass) return;  // reported; the engine is ending
  UserControlMapInfoShow(lblValue, false);
  UserControlMapInfoShow(compass, false);
  Refresh();
}

void TUserControlMapInfoCurrent::Paint(IDC* idc, int32_t originX, int32_t originY) {
  const uint32_t now = engine ? engine->GetTicks() : 0;
  // The refresh comes before the base class paints, so the children are drawn with their new texts
  // and visibility in the same pass.
  if (now - lastRefresh > kUserControlMapInfoRefreshMs) {
    lastRefresh = now;
    Refresh();
  }
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}

// SelectionStep answers true when it has settled what the line shows. MapStep gets its turn only
// when nothing on the map is selected and the infoLineaEstado setting is off.
void TUserControlMapInfoCurrent::Refresh() {
  if (!lblValue || !btnMore || !compass || !app) return;
  const bool was[3] = {Shown(lblValue), Shown(btnMore), Shown(compass)};
  if (!SelectionStep()) MapStep();
  // Only a change of visibility moves the children, so a new text alone does not cost a layout.
  if (was[0] != Shown(lblValue) || was[1] != Shown(btnMore) || was[2] != Shown(compass)) Relayout();
}

bool TUserControlMapInfoCurrent::SelectionStep() {
  TConfig& config = app->Engine().Config();
  const TValCampo selection = UserControlMapInfoField(app, kFieldSelection);
  // A settings group that a properties page selected while it edited it is no place on the
  // map: the line goes on with the street rather than keep the group's title.
  const bool onMap = selection.objeto && selection.objeto->GetTipo() != TElementoGPS::kTipoConfig;
  // onMap is also false for a null object, so the calls on selection.objeto below are protected.
  if (selection.tieneObjeto && onMap) {
    UserControlMapInfoShow(btnMore, MapInfoDetails(selection.objeto) != nullptr && !config.infoSinBotonMas.GetValor());
    lblValue->label = selection.objeto->GetNombre();
    UserControlMapInfoShow(lblValue, true);
    UserControlMapInfoShow(compass, false);
    return true;
  }
  if (!config.infoLineaEstado.GetValor()) {
    UserControlMapInfoShow(lblValue, false);
    UserControlMapInfoShow(btnMore, false);
    UserControlMapInfoShow(compass, false);
    return false;
  }
  // The street has priority; the GPS state stands in only while the street is empty.
  DString text = UserControlMapInfoField(app, kFieldStreet).texto;
  if (text.IsEmpty()) {
    static const char* const kStates[] = {"{E225}", "{E225}", "{E221}", "{E219}", "{R61}", "{Q3}"};
    const double state = UserControlMapInfoField(app, kUserControlMapInfoFieldGpsState).numero;
    text = engine ? engine->Translate("{E217}") : DString("{E217}");
    text << ": ";
    // The range is tested before the casts, and the comparison with the truncated value keeps
    // fractions out of the table. A state of 3 picks "{E219}"; 2.5 or 7 leaves nothing after the
    // colon.
    if (state >= 0 && state <= 5 && state == static_cast<int32_t>(state))
      text << (engine ? engine->Translate(kStates[static_cast<int32_t>(state)]) : DString(kStates[static_cast<int32_t>(state)]));
    else if (state == 6)
      text << (engine ? engine->Translate("{R193}") : DString("{R193}"));
  }
  lblValue->label = text;
  UserControlMapInfoShow(lblValue, true);
  UserControlMapInfoShow(btnMore, false);
  UserControlMapInfoShow(compass, false);
  return true;
}

// The compass is the default here. It gives way to the map's name only when that setting is on and
// the engine has a current file name.
void TUserControlMapInfoCurrent::MapStep() {
  TConfig& config = app->Engine().Config();
  if (config.infoLineaEstado.GetValor()) {
    UserControlMapInfoShow(lblValue, false);
    UserControlMapInfoShow(btnMore, false);
    UserControlMapInfoShow(compass, false);
    return;
  }
  UserControlMapInfoShow(lblValue, false);
  UserControlMapInfoShow(btnMore, false);
  UserControlMapInfoShow(compass, true);
  DString name;
  if (config.infoNombreMapa.GetValor() && app->Engine().CurrentFileName(name)) {
    lblValue->label = name;
    UserControlMapInfoShow(lblValue, true);
    UserControlMapInfoShow(compass, false);
  }
}

// Takes the release of whichever button for itself: the base class is not called, and the click
// goes on as a command with its position.
void TUserControlMapInfoCurrent::OnMouseUp(int32_t x, int32_t y, int32_t, bool& handled) {
  RaiseCommand("clickedAboveAction", x, y, true);
  handled = true;
}

void TUserControlMapInfoCurrent::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "showMore") {
    // A selection without details behaves like a click on the line itself.
    if (!MapInfoShowDetails(app, UserControlMapInfoField(app, kFieldSelection).objeto)) RaiseCommand("clickedAboveAction", 0, 0, true);
    command.handled = true;
    return;
  }
  TVOZADEzarerElementUserControl::OnCommand(command);
}

// ---- TUserControlMapInfoNext ----------------------------------------------------------------

TUserControlMapInfoNext::TUserControlMapInfoNext(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolMapInfoNext";
}

TUserControlMapInfoNext::~TUserControlMapInfoNext() = default;

// The children are hidden first and Reset then shows the empty label again, so the line starts in
// the same state as when there is no manoeuvre.
void TUserControlMapInfoNext::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                     TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  lblText = FindById("lblText", true);
  signpost = FindById("usercontrolSignpost", true);
  btnShowAttachments = FindById("btnShowAttachments", true);
  imbMore = FindById("imbMore", true);
  imbLess = FindById("imbLess", true);
  boxMoreLess = FindById("boxMoreLess", true);
  if (!lblText || !signpost || !btnShowAttachments || !imbMore || !imbLess || !boxMoreLess) return;
  UserControlMapInfoShow(lblText, false);
  UserControlMapInfoShow(btnShowAttachments, false);
  UserControlMapInfoShow(imbMore, false);
  UserControlMapInfoShow(imbLess, false);
  UserControlMapInfoShow(signpost, false);
  // The box with the more and less buttons sits at the end of the line, which right-to-left
  // layouts mirror to the start.
  const bool rightToLeft = engine_ && engine_->configuration.rightToLeft;
  boxMoreLess->align = rightToLeft ? kStart : kEnd;
  Reset();
}

// With all three counts at 1, the "more" test in Refresh finds no hidden lines. Clearing the label
// also makes ManoeuvreStep build the next sign afresh, because it compares the new text with the
// label.
void TUserControlMapInfoNext::Reset() {
  mode = kModeEmpty;
  if (lblText) {
    lblText->label = "";
    UserControlMapInfoShow(lblText, true);
  }
  UserControlMapInfoShow(btnShowAttachments, false);
  UserControlMapInfoShow(signpost, false);
  defaultLines = allowedLines = neededLines = 1;
}

void TUserControlMapInfoNext::Paint(IDC* idc, int32_t originX, int32_t originY) {
  const uint32_t now = engine ? engine->GetTicks() : 0;
  // A new manoeuvre's text or sign shows at once, with its distance, not up to a second later.
  DString text;
  if (app) {
    // The sign text wins over the plain text, in the same order as in Refresh; otherwise the
    // comparison would watch a text that is not shown.
    text = UserControlMapInfoField(app, kFieldSign).texto;
    if (text.IsEmpty()) text = UserControlMapInfoField(app, kFieldNextText).texto;
  }
  if (!refreshedOnce || now - lastRefresh >= kUserControlMapInfoRefreshMs || text != refreshedText) {
    refreshedOnce = true;
    lastRefresh = now;
    refreshedText = text;
    Refresh(idc);
  }
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}

// Picks one of three states: a sign text, a plain text, or empty. The step called sets the line
// counts, and the buttons and the layout follow from them afterwards.
void TUserControlMapInfoNext::Refresh(IDC* idc) {
  if (!lblText || !signpost || !imbMore || !imbLess || !boxMoreLess || !app) return;
  const TValCampo sign = UserControlMapInfoField(app, kFieldSign);
  if (!sign.texto.IsEmpty()) {
    ManoeuvreStep(sign.texto, idc);
  } else {
    const TValCampo next = UserControlMapInfoField(app, kFieldNextText);
    if (!next.texto.IsEmpty())
      PlainTextStep(next.texto);
    else
      Reset();
  }
  // The button shows while lines are held back, for example 2 allowed of 4 needed. Inline mode
  // allows every line, so it never needs the button.
  UserControlMapInfoShow(imbMore, !inlineMode && allowedLines < neededLines);
  UserControlMapInfoShow(imbLess, false);
  UserControlMapInfoShow(boxMoreLess, Shown(imbMore) || Shown(imbLess));
  // The last laid-out state is remembered, so that the regular refresh does not lay out the page
  // each time.
  if (mode != lastMode || allowedLines != lastAllowedLines || Shown(boxMoreLess) != lastBoxVisible) {
    lastMode = mode;
    lastAllowedLines = allowedLines;
    lastBoxVisible = Shown(boxMoreLess);
    // The sign gets its line limit before the layout, because its preferred height is worked out
    // from it. The parent is laid out, when there is one, as this control's own height may change.
    if (TUserControlSignpost* sign = Signpost()) sign->maxLines = allowedLines;
    if (parent)
      parent->Relayout();
    else
      Relayout();
  }
}

// Later lines override earlier ones. With 3 default and 5 needed lines, the automatic rule gives
// 3. A line collapsed by a click (allowedLines 1, autoLines false) stays at 1 while manoeuvres
// follow each other, but returns to 3 when the previous mode was another. Inline mode then raises
// it to 5.
void TUserControlMapInfoNext::AllowedRule(int32_t previousMode) {
  if (autoLines) allowedLines = std::min(defaultLines, neededLines);
  if (previousMode != kModeManoeuvre) allowedLines = defaultLines;
  if (neededLines < allowedLines) allowedLines = neededLines;
  if (inlineMode) allowedLines = neededLines;
  if (allowedLines < 1) allowedLines = 1;
}

TUserControlSignpost* TUserControlMapInfoNext::Signpost() const { return dynamic_cast<TUserControlSignpost*>(signpost); }

void TUserControlMapInfoNext::ManoeuvreStep(const DString& text, IDC* idc) {
  const int32_t previousMode = mode;
  mode = kModeManoeuvre;
  const int32_t setting = app->Engine().Config().infoLineasSiguiente.GetValor();
  defaultLines = std::max(1, std::min(setting, 99));
  // A leading ":" marks text for the label, which is shown without it; other texts are drawn as a
  // sign.
  if (text.c_str()[0] == ':') {
    DString shown(text.c_str() + 1);
    if (shown.Strlen() > 999) shown = DString(std::string(shown.c_str(), 999).c_str());
    lblText->label = shown;
    neededLines = 1;
    const int32_t width = TextWidth(*lblText);
    if (engine && width > 0 && !shown.IsEmpty()) {
      TVOZADEzarerTextSize size;
      engine->MeasureText(size, lblText->font, shown, width, kTextWordBreak);
      const int32_t line = engine->GetTextHeight(lblText->font, shown, 1, width);
      // Rounds up to whole lines: a height of 50 with lines of 20 gives (50 + 19) / 20 = 3. When
      // the label has no width yet, neededLines stays 1.
      if (line > 0) neededLines = std::max(1, (size.height + line - 1) / line);
    }
    AllowedRule(previousMode);
    UserControlMapInfoShow(lblText, true);
    SetMaxLines(lblText, allowedLines);
    UserControlMapInfoShow(signpost, false);
  } else {
    TUserControlSignpost* sign = Signpost();
    // The hidden label serves as the memory of the last sign text. Without a drawing context the
    // label is not updated either, so the next painting still sees a difference and builds the
    // sign.
    if (text != lblText->label && idc && sign) {
      lblText->label = text;
      const float scale = engine && engine->configuration.skinScale > 0 ? engine->configuration.skinScale : 1.0f;
      // The font's size already includes the skin scale, which is taken out here: 30 at a scale of
      // 1.5 gives 20.
      const int32_t fontSize = std::max(1, static_cast<int32_t>(lblText->font.size / scale));
      const int32_t spacing = sign->padding.GetInner();
      // Builds straight into the other control's painter. Its Paint takes the text from there as
      // long as its own label is empty. If the building fails, neededLines keeps its former value.
      if (sign->painter.NewSignPost(*idc, text, nullptr, fontSize, lblText->font.bold,
                                    lblText->foregrounds[kStateNormal], 999, spacing)) {
        const int32_t step = spacing + lblText->font.size;
        neededLines = step > 0 ? std::max(1, (sign->painter.GetHeight() + step - 1) / step) : 1;
      }
    }
    AllowedRule(previousMode);
    UserControlMapInfoShow(lblText, false);
    UserControlMapInfoShow(signpost, true);
  }
  const bool was = Shown(btnShowAttachments);
  UserControlMapInfoShow(btnShowAttachments, MapInfoDetails(UserControlMapInfoField(app, kFieldNextObject).objeto) != nullptr &&
                               !app->Engine().Config().infoSinBotonAdjuntos.GetValor());
  // Refresh does not compare this button's visibility, so the layout has to be asked for here.
  if (was != Shown(btnShowAttachments)) Relayout();
}

// One line is the default, and a text as wide as the label or wider counts as two. A line that was
// opened by a click (allowedLines above 1) stays open through the following refreshes.
void TUserControlMapInfoNext::PlainTextStep(const DString& text) {
  mode = kModePlainText;
  defaultLines = 1;
  lblText->label = text;
  TVOZADEzarerTextSize size;
  if (engine) engine->MeasureText(size, lblText->font, text, -1, kTextSingleLine);
  if (size.width >= TextWidth(*lblText) || inlineMode) {
    neededLines = 2;
    allowedLines = allowedLines > 1 || inlineMode ? 2 : 1;
  } else {
    neededLines = 1;
    allowedLines = 1;
  }
  SetMaxLines(lblText, allowedLines);
  UserControlMapInfoShow(btnShowAttachments, false);
  UserControlMapInfoShow(signpost, false);
}

// A left click switches between the collapsed and the open line. A plain text that is too long
// goes from 1 line to 2 and back to 1. A manoeuvre with 3 default and 5 needed lines opens the
// text viewer and collapses to 1, and the next click brings back 3.
void TUserControlMapInfoNext::OnMouseUp(int32_t x, int32_t y, int32_t button, bool& handled) {
  TVOZADEzarerElementUserControl::OnMouseUp(x, y, button, handled);
  if (handled || !enabled || button != 0 || inlineMode) return;
  if (allowedLines == defaultLines) {
    if (defaultLines < neededLines) {
      if (mode == kModeManoeuvre) {
        if (engine && lblText)
          pageopeners::ShowTextViewer(app, engine, engine->Translate(viewerTitle).c_str(), lblText->label.c_str(),
                                      Shown(signpost));
        allowedLines = 1;
        // Turning autoLines off is what keeps the line collapsed; with it on, AllowedRule would
        // restore the default at the next refresh.
        autoLines = false;
      } else {
        allowedLines = neededLines;
        autoLines = true;
      }
    } else {
      allowedLines = 1;
      autoLines = false;
    }
  } else if (allowedLines == neededLines) {
    allowedLines = 1;
    autoLines = false;
  } else {
    allowedLines = defaultLines;
    autoLines = true;
  }
  Invalidate();
  // No drawing context is at hand here, so the sign is not rebuilt; the new line count takes
  // effect with the existing one.
  Refresh(nullptr);
}

void TUserControlMapInfoNext::OnCommand(TVOZADEzarerCommand& command) {
  if (command.name == "showAttachments") {
    // The result is ignored: an object without details does nothing, and the command still counts
    // as handled.
    MapInfoShowDetails(app, UserControlMapInfoField(app, kFieldNextObject).objeto);
    command.handled = true;
    return;
  }
  TVOZADEzarerElementUserControl::OnCommand(command);
}
