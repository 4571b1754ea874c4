// The map strips' user controls on the running program: current and next information, the
// scale bar, the status line and the scale-or-status slider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "StripControlKit.h"
#include "WindowSizes.h"
#include "controls/ElementLabel.h"
#include "controls/ElementProgressBar.h"
#include "controls/ElementSliderBox.h"
#include "engine/viewer/Visor.h"
#include "map/MapViewerLink.h"
#include "skin/VOZADEzarerXml.h"
#include "usercontrols/UserControlLanes.h"


namespace {

// TUserControlMapInfoCurrent looks at these three in this order: the selected object's name, then
// the street, then the GPS state.
constexpr TEnumCampo kSelection = 374;
constexpr TEnumCampo kStreet = 46;
constexpr TEnumCampo kGpsState = 330;
// A text in 318 wins over one in 308, which is shown only while 318 is empty. A leading ":" in 318
// means plain manoeuvre text; without it the text is drawn as a road sign.
constexpr TEnumCampo kSign = 318;
constexpr TEnumCampo kNextText = 308;
constexpr TEnumCampo kNextObject = 380;

// Puts an object into a field, with its name as the field's text. The field holds the bare
// pointer, so the caller must keep the object alive and set the field to null before it goes. Null
// gives a value without object or text.
void SetObject(AppDriver& d, TEnumCampo field, TElementoGPS* object) {
  TValCampo value;
  value.objeto = object;
  value.tieneObjeto = object != nullptr;
  if (object) value.texto = object->GetNombre();
  stripkit::SetFieldValue(d, field, value);
}

// Returns a std::string so that labels compare by content. A missing element reads "(none)", which
// cannot be mistaken for an empty label.
std::string MapinfoLabel(TVOZADEzarerElement* e) { return e ? e->label.c_str() : "(none)"; }

// Gives -99 for an element that is not a label, a number that none of the tests expects.
int32_t MaxLines(TVOZADEzarerElement* e) {
  auto* label = dynamic_cast<TVOZADEzarerElementLabel*>(e);
  return label ? label->maxLines : -99;
}

// A tap is just the button's release inside the control. The result is the handled flag, not
// whether something happened: TUserControlMapInfoNext acts on a tap and still leaves it false.
bool MapinfoTap(TVOZADEzarerElement& control) {
  bool handled = false;
  control.OnMouseUp(5, 5, 0, handled);
  return handled;
}

// The first character is the ":" mark, which is not shown, so the tests use kLongText + 1 where
// they need the visible text. At 240 pixels wide it takes more than two lines.
const char* kLongText =
    ":In 300 metres keep left at the fork and follow the signs towards the old mill, the "
    "market square, the railway station and the harbour, then take the second exit at the "
    "roundabout and continue along the river for two kilometres";

}  // namespace

// Walks down the order of preference by filling and clearing the fields, and calls Refresh after
// each change. Refresh reads at once, while painting is held to one reading a second.
TEST(AppMapInfo, CurrentShowsSelectionStreetOrGpsState) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    // Both objects live on this step's stack while the field points at them, so the selection is
    // set back to null before the step ends.
    TElementoPunto mill(TElementoGPS::kTipoPOI, "Old mill", TPuntoCoord(2.0, 41.0));
    TElementoGPS folder(TElementoGPS::kTipoCarpeta, "Folder");
    SetObject(d, kSelection, nullptr);
    stripkit::SetField(d, kStreet, 0, "");
    stripkit::SetField(d, kGpsState, 6, "Simulating");
    auto* info = stripkit::Place(page, new TUserControlMapInfoCurrent(d.App()), 400, 40);
    ASSERT_NE(info->lblValue, nullptr);
    EXPECT_STREQ(info->tag.c_str(), "usercontrol/usercontrolMapInfoCurrent");
    // Nothing selected, no street: the GPS state line.
    const std::string prefix = std::string(d.UI()->Translate("{E217}").c_str()) + ": ";
    EXPECT_EQ(MapinfoLabel(info->lblValue), prefix + "Simulating");
    EXPECT_TRUE(info->lblValue->visible);
    EXPECT_FALSE(info->btnMore->visible);
    EXPECT_FALSE(info->compass->visible);
    // No text is passed with these states, so the words come from the number alone. 0 and 1 share
    // one text. Numbers outside 0 to 6, a fraction such as 2.5 and NaN leave the prefix with
    // nothing after it.
    const struct {
      double state;
      const char* key;
    } states[] = {{0, "{E225}"}, {1, "{E225}"}, {2, "{E221}"}, {3, "{E219}"}, {4, "{R61}"}, {5, "{Q3}"},
                  {6, "{R193}"}, {7, nullptr},
                  {-1, nullptr}, {2.5, nullptr}, {std::numeric_limits<double>::quiet_NaN(), nullptr}};
    for (const auto& s : states) {
      stripkit::SetField(d, kGpsState, s.state);
      info->Refresh();
      EXPECT_EQ(MapinfoLabel(info->lblValue), prefix + (s.key ? d.UI()->Translate(s.key).c_str() : "")) << s.state;
    }
    // In another language the whole line reads in it.
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(1));
    stripkit::SetField(d, kGpsState, 6);
    // The control is not rebuilt after the change of language. Refresh is enough, so the words are
    // looked up at that moment and not kept from construction.
    info->Refresh();
    EXPECT_EQ(MapinfoLabel(info->lblValue), "GPS: Simulando");
    ASSERT_TRUE(d.App()->Engine().CambiaIdioma(0));
    // The street wins over the GPS state.
    stripkit::SetField(d, kStreet, 0, "Mill Street");
    // The GPS state is still 6 here, so the street has to win and does not merely fill a gap.
    info->Refresh();
    EXPECT_EQ(MapinfoLabel(info->lblValue), "Mill Street");
    // A selected object: its name, "more" while it has details and the switch allows it.
    SetObject(d, kSelection, &mill);
    info->Refresh();
    EXPECT_EQ(MapinfoLabel(info->lblValue), "Old mill");
    EXPECT_TRUE(info->btnMore->visible);
    d.App()->Engine().Config().infoSinBotonMas.SetValor(true);
    info->Refresh();
    EXPECT_FALSE(info->btnMore->visible);
    // Switched back before the folder is tried. Otherwise the hidden button would prove nothing
    // about an object without details.
    d.App()->Engine().Config().infoSinBotonMas.SetValor(false);
    SetObject(d, kSelection, &folder);
    info->Refresh();
    EXPECT_EQ(MapinfoLabel(info->lblValue), "Folder");
    EXPECT_FALSE(info->btnMore->visible);
    // Without the status line and nothing selected: the compass, or the map's file name.
    SetObject(d, kSelection, nullptr);
    d.App()->Engine().Config().infoLineaEstado.SetValor(false);
    // The street field still holds "Mill Street", yet the label disappears: this setting turns off
    // the street along with the GPS state.
    info->Refresh();
    EXPECT_FALSE(info->lblValue->visible);
    EXPECT_TRUE(info->compass->visible);
    d.App()->Engine().Config().infoNombreMapa.SetValor(true);
    DString map;
    // The expected name is asked of the engine, so the check does not depend on which map the
    // driver opens.
    ASSERT_TRUE(d.App()->Engine().CurrentFileName(map));
    info->Refresh();
    EXPECT_EQ(MapinfoLabel(info->lblValue), map.c_str());
    EXPECT_TRUE(info->lblValue->visible);
    EXPECT_FALSE(info->compass->visible);
    DropTop(d);
  });
}

// Covers the limit on reading while painting, and the two ways a tap or "showMore" can go: a
// command to the page without an object, the map viewer with one.
TEST(AppMapInfo, CurrentRefreshesOncePerSecondAndAnswersTaps) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    // Read again by the later step: it lives as long as the steps.
    auto mill = std::make_shared<TElementoPunto>(TElementoGPS::kTipoPOI, "Old mill", TPuntoCoord(2.0, 41.0));
    SetObject(d, kSelection, nullptr);
    stripkit::SetField(d, kStreet, 0, "First Street");
    auto* info = stripkit::Place(page, new TUserControlMapInfoCurrent(d.App()), 400, 40);
    {
      // This first paint reads the street and starts the one-second wait. The second paint follows
      // at once and therefore keeps the old text.
      stripkit::TestCanvas canvas(400, 40);
      info->Paint(&canvas.dc, 0, 0);
    }
    stripkit::SetField(d, kStreet, 0, "Second Street");
    {
      stripkit::TestCanvas canvas(400, 40);
      info->Paint(&canvas.dc, 0, 0);
    }
    EXPECT_EQ(MapinfoLabel(info->lblValue), "First Street") << "not again within a second";
    // A tap and "showMore" without details raise "clickedAboveAction".
    EXPECT_TRUE(MapinfoTap(*info));
    TVOZADEzarerCommand more(info, "showMore");
    info->OnCommand(more);
    EXPECT_TRUE(more.handled);
    // Received entries start with the command's name and a bar. The tap and the "showMore" command
    // raise one each, which makes 2.
    int32_t raised = 0;
    for (const std::string& r : page->received) raised += r.rfind("clickedAboveAction|", 0) == 0;
    EXPECT_EQ(raised, 2);
    // "showMore" with details: the map viewer selects them and runs 150 "-2".
    SetObject(d, kSelection, mill.get());
    // A new command object, because the first one is already marked as handled.
    TVOZADEzarerCommand again(info, "showMore");
    info->OnCommand(again);
    EXPECT_TRUE(d.JournalHas("viewer: SetObjetoSeleccionado(Old mill, -1, true)"));
    EXPECT_TRUE(d.JournalHas("command 150 \"-2\""));
    // Takes the object out of the viewer again, since the viewer was handed a bare pointer. The
    // cast gives the null a definite type for the call. The selection field is not touched and
    // still holds the mill.
    d.App()->MapViewer()->Visor()->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, false);
    // 1100 ms is just past the one-second limit, so this paint reads the fields again. The shared
    // pointer is captured by value to keep the object alive until then, and the page is dropped
    // only in here because it holds the control.
    d.After(1100, [info, mill](AppDriver& dd) {
      stripkit::TestCanvas canvas(400, 40);
      info->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(MapinfoLabel(info->lblValue), "Old mill");
      SetObject(dd, kSelection, nullptr);
      DropTop(dd);
    });
  });
}

// With a default of two lines, follows a manoeuvre text from one that fits to one that is cut off,
// then through the taps that collapse and restore it.
TEST(AppMapInfo, NextShowsTheManoeuvreTextAndCollapsesOnTap) {
  AppDriver driver(R"({"settings": {"mapInfo.nextLines": 2}})");
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    stripkit::SetField(d, kNextText, 0, "");
    stripkit::SetField(d, kSign, 0, ":Turn left into Mill Street");
    auto* next = stripkit::Place(page, new TUserControlMapInfoNext(d.App()), 600, 60);
    ASSERT_NE(next->lblText, nullptr);
    // Placing the control does not read the fields: the mode stays empty although the text is
    // already set, until Refresh runs.
    EXPECT_EQ(next->mode, TUserControlMapInfoNext::kModeEmpty);
    next->Refresh(nullptr);
    EXPECT_EQ(next->mode, TUserControlMapInfoNext::kModeManoeuvre);
    EXPECT_EQ(MapinfoLabel(next->lblText), "Turn left into Mill Street");
    EXPECT_TRUE(next->lblText->visible);
    EXPECT_FALSE(next->signpost->visible);
    EXPECT_EQ(next->neededLines, 1);
    // The default is 2 but the text needs 1, and the smaller number is used. With nothing left to
    // reveal, the arrows stay hidden.
    EXPECT_EQ(next->allowedLines, 1);
    EXPECT_FALSE(next->imbMore->visible);
    EXPECT_FALSE(next->boxMoreLess->visible);

    // A long text: the default two lines, "more" shown.
    next->SetBounds(0, 0, 240, 60);
    stripkit::SetField(d, kSign, 0, kLongText);
    next->Refresh(nullptr);
    // The checks below rest on this. If the text fitted in two lines, there would be nothing cut
    // off and no reason to show "more".
    ASSERT_GT(next->neededLines, 2);
    EXPECT_EQ(next->allowedLines, 2);
    EXPECT_EQ(MaxLines(next->lblText), 2);
    EXPECT_TRUE(next->imbMore->visible);
    EXPECT_TRUE(next->boxMoreLess->visible);
    // A tap opens the text viewer with the whole text and collapses to one line.
    EXPECT_FALSE(MapinfoTap(*next));
    EXPECT_EQ(TopPage(d), std::string("TPageTextViewer(\"Next instruction\", \"") + (kLongText + 1) + "\", false)");
    // Closes the text viewer that the tap put on top; the recorder page stays below it with the
    // control.
    DropTop(d);
    EXPECT_EQ(next->allowedLines, 1);
    // The tap turns off the automatic line count. That is why the next Refresh leaves the single
    // line alone and does not go back to the default of two.
    EXPECT_FALSE(next->autoLines);
    EXPECT_EQ(MaxLines(next->lblText), 1);
    next->Refresh(nullptr);
    EXPECT_EQ(next->allowedLines, 1) << "stays collapsed";
    // Then back to the default, and the viewer again.
    MapinfoTap(*next);
    EXPECT_EQ(next->allowedLines, 2);
    EXPECT_TRUE(next->autoLines);
    DropTop(d);  // the recorder page
  });
}

// The viewer a tap on a cut-off manoeuvre opens is titled in the language in force.
TEST(AppMapInfo, NextViewerTitleIsInTheLanguageInForce) {
  const struct {
    int32_t language;
    const char* title;
  } cases[] = {{0, "Next instruction"}, {1, "Pr\xC3\xB3xima instrucci\xC3\xB3n"}};
  for (const auto& c : cases) {
    // The language goes in with the start settings, so each case needs its own driver. One line
    // and a control 120 pixels wide make sure that the text is cut off, which is what lets the tap
    // open the viewer.
    AppDriver driver(R"({"settings": {"mapInfo.nextLines": 1, "language": )" + std::to_string(c.language) + "}}");
    driver.Run("", [&c](AppDriver& d) {
      TRecorderPage* page = stripkit::HostPage(d);
      stripkit::SetField(d, kNextText, 0, "");
      stripkit::SetField(d, kSign, 0, ":Gire a la derecha hacia Harbour Street");
      auto* next = stripkit::Place(page, new TUserControlMapInfoNext(d.App()), 120, 30);
      next->Refresh(nullptr);
      ASSERT_GT(next->neededLines, next->allowedLines);
      MapinfoTap(*next);
      // Only the title follows the language; the manoeuvre's text is passed on as the field gives
      // it.
      EXPECT_EQ(TopPage(d), std::string("TPageTextViewer(\"") + c.title +
                                "\", \"Gire a la derecha hacia Harbour Street\", false)");
      DropTop(d);
      DropTop(d);  // the recorder page
    });
  }
}

// Within a second of the last reading the next information keeps its lines, but a new
// manoeuvre's text (or its sign, or the plain text) shows at the next painting, together with
// its distance.
TEST(AppMapInfo, NextShowsANewManoeuvreAtOnce) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    stripkit::SetField(d, kNextText, 0, "");
    stripkit::SetField(d, kSign, 0, ":Turn right into Harbour Street");
    auto* next = stripkit::Place(page, new TUserControlMapInfoNext(d.App()), 600, 60);
    // The steps are painted one after another without a wait. The first sets the starting text,
    // the second changes the sign, the third falls back to the plain text and the last clears
    // both. With only the one-second limit, the label would stay at the first text.
    const struct {
      const char* sign;
      const char* next;
      const char* shown;
    } steps[] = {
        {":Turn right into Harbour Street", "", "Turn right into Harbour Street"},
        {":Arrive at Ferry landing", "", "Arrive at Ferry landing"},
        {"", "Straight on", "Straight on"},
        {"", "", ""},
    };
    for (const auto& step : steps) {
      stripkit::SetField(d, kSign, 0, step.sign);
      stripkit::SetField(d, kNextText, 0, step.next);
      stripkit::TestCanvas canvas(600, 60);
      next->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(MapinfoLabel(next->lblText), step.shown);
    }
    DropTop(d);
  });
}

// Sets the default to 3, so the places where a rule of the control overrides that number can be
// told apart from those where it is used.
TEST(AppMapInfo, NextLineRules) {
  AppDriver driver(R"({"settings": {"mapInfo.nextLines": 3}})");
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    stripkit::SetField(d, kSign, 0, "");
    stripkit::SetField(d, kNextText, 0, "Straight on");
    auto* next = stripkit::Place(page, new TUserControlMapInfoNext(d.App()), 600, 60);
    // Plain text: one line while it fits.
    next->Refresh(nullptr);
    EXPECT_EQ(next->mode, TUserControlMapInfoNext::kModePlainText);
    // Plain text starts from a single line and ignores the setting of 3, which applies to
    // manoeuvres.
    EXPECT_EQ(next->defaultLines, 1);
    EXPECT_EQ(next->neededLines, 1);
    EXPECT_EQ(next->allowedLines, 1);
    // Too wide for the label: two needed, one shown until tapped; taps cycle 1, 2, 1.
    stripkit::SetField(d, kNextText, 0, kLongText + 1);
    next->Refresh(nullptr);
    EXPECT_EQ(next->neededLines, 2);
    EXPECT_EQ(next->allowedLines, 1);
    EXPECT_TRUE(next->imbMore->visible);
    // Counted before the taps and compared after them, since opening a text viewer would add a
    // page.
    const size_t pages = d.UI()->pages.Count();
    MapinfoTap(*next);
    EXPECT_EQ(next->allowedLines, 2);
    EXPECT_EQ(MaxLines(next->lblText), 2);
    // Both needed lines are showing now, so the arrow to reveal more goes away.
    EXPECT_FALSE(next->imbMore->visible);
    MapinfoTap(*next);
    EXPECT_EQ(next->allowedLines, 1);
    EXPECT_EQ(static_cast<size_t>(d.UI()->pages.Count()), pages) << "no text viewer for plain text";
    // Manoeuvre text from plain text: the default lines (3), fewer when fewer are needed.
    next->SetBounds(0, 0, 240, 60);
    stripkit::SetField(d, kSign, 0, kLongText);
    next->Refresh(nullptr);
    // The limit is 3, or the number needed if that is smaller. The lines left by the earlier taps
    // on plain text do not carry over to the new mode.
    EXPECT_EQ(next->allowedLines, std::min(3, next->neededLines));
    stripkit::SetField(d, kSign, 0, ":Short");
    next->Refresh(nullptr);
    EXPECT_EQ(next->allowedLines, 1);
    // Nothing: empty, one line.
    stripkit::SetField(d, kSign, 0, "");
    stripkit::SetField(d, kNextText, 0, "");
    next->Refresh(nullptr);
    EXPECT_EQ(next->mode, TUserControlMapInfoNext::kModeEmpty);
    EXPECT_EQ(MapinfoLabel(next->lblText), "");
    EXPECT_TRUE(next->lblText->visible);
    // Bad input: a lone ":" and a text of 5000 characters (999 are kept).
    stripkit::SetField(d, kSign, 0, ":");
    next->Refresh(nullptr);
    EXPECT_EQ(MapinfoLabel(next->lblText), "");
    std::string huge(":");
    huge.append(5000, 'x');
    stripkit::SetField(d, kSign, 0, huge.c_str());
    next->Refresh(nullptr);
    // The mark and 5000 characters go in and 999 come out, so an overlong text is cut and not
    // refused.
    EXPECT_EQ(MapinfoLabel(next->lblText).size(), 999u);
    // Inline (in a data item): every line needed, no arrows, taps do nothing.
    next->inlineMode = true;
    stripkit::SetField(d, kSign, 0, kLongText);
    next->Refresh(nullptr);
    EXPECT_EQ(next->allowedLines, next->neededLines);
    EXPECT_FALSE(next->imbMore->visible);
    const int32_t before = next->allowedLines;
    // In the other modes a tap would change the number of lines, so the same count before and
    // after shows that it is ignored.
    MapinfoTap(*next);
    EXPECT_EQ(next->allowedLines, before);
    DropTop(d);
  });
}

// Covers the sign drawn in place of the label, and the button for the object that goes with the
// next manoeuvre.
TEST(AppMapInfo, NextRoadSignAndAttachments) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    TElementoPunto station(TElementoGPS::kTipoPOI, "Station", TPuntoCoord(2.0, 41.0));
    // There is no ":" in front, so this is read as a road sign. The doubled backslash is a single
    // one in the text.
    stripkit::SetField(d, kSign, 0, "A7|Harbour\\Station");
    SetObject(d, kNextObject, &station);
    auto* next = stripkit::Place(page, new TUserControlMapInfoNext(d.App()), 400, 80);
    // The sign needs a drawing context: the first paint builds it.
    stripkit::TestCanvas canvas(400, 80);
    next->Paint(&canvas.dc, 0, 0);
    EXPECT_EQ(next->mode, TUserControlMapInfoNext::kModeManoeuvre);
    EXPECT_FALSE(next->lblText->visible);
    EXPECT_TRUE(next->signpost->visible);
    // The label is hidden but still carries the raw text, separators included.
    EXPECT_EQ(MapinfoLabel(next->lblText), "A7|Harbour\\Station");
    EXPECT_GE(next->neededLines, 1);
    EXPECT_TRUE(next->btnShowAttachments->visible);
    d.App()->Engine().Config().infoSinBotonAdjuntos.SetValor(true);
    // A Refresh without a drawing context is enough here, since only the button's visibility is
    // checked.
    next->Refresh(nullptr);
    EXPECT_FALSE(next->btnShowAttachments->visible);
    // "showAttachments": the map viewer selects the object's details and runs 150 "-2".
    TVOZADEzarerCommand show(next, "showAttachments");
    // The command works although the button that sends it has just been hidden; the setting
    // affects the button alone.
    next->OnCommand(show);
    EXPECT_TRUE(show.handled);
    EXPECT_TRUE(d.JournalHas("viewer: SetObjetoSeleccionado(Station, -1, true)"));
    // Clears the viewer's selection while the station still exists, because the viewer was given
    // its bare address.
    d.App()->MapViewer()->Visor()->SetObjetoSeleccionado(static_cast<TElementoGPS*>(nullptr), -1, false);
    // The station ends with this step: the map's own next information (which reads a new
    // sign at once) must not find it in the fields afterwards.
    SetObject(d, kNextObject, nullptr);
    stripkit::SetField(d, kSign, 0, "");
    DropTop(d);
  });
}

TEST(AppMapInfo, MissingBoundIdStopsWithItsName) {
  // Each description lacks one bound id; the first one missing is named and the program ends.
  const struct {
    // The children are chosen so that some lookups succeed before one fails, which shows which id
    // is asked for first among those left out.
    const char* name;
    const char* children;
    const char* missing;
  } cases[] = {
      {"current", "<label id=\"lblValue\" />", "btnMore"},
      {"next", "<label id=\"lblText\" /><box id=\"usercontrolSignpost\" />", "btnShowAttachments"},
      {"status", "<progressbar id=\"pgbProgressBar\" />", "lblValue"},
      {"scale or status", "<sliderbox id=\"boxSliderBox\" />", "usercontrolMapScale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing id ends the program, so each case starts its own.
    AppDriver driver;
    driver.Run("", [&c](AppDriver& d) {
      TRecorderPage* page = stripkit::HostPage(d);
      TVOZADEzarerXml node;
      // The attribute makes the control take its children from this node, which is how the test
      // can leave some of them out.
      std::string text = std::string("<usercontrol usercontrolexpanded=\"true\">") + c.children + "</usercontrol>";
      node.Parse(&text[0]);
      const std::string name = c.name;
      TVOZADEzarerElement* control = nullptr;
      if (name == "current") control = new TUserControlMapInfoCurrent(d.App());
      if (name == "next") control = new TUserControlMapInfoNext(d.App());
      if (name == "status") control = new TUserControlMapStatus(d.App());
      if (name == "scale or status") control = new TUserControlMapScaleOrStatus(d.App());
      page->AddChild(control, &node, nullptr);
      // Painting what is left of it does no harm.
      stripkit::TestCanvas canvas(100, 40);
      control->SetBounds(0, 0, 100, 40);
      control->Paint(&canvas.dc, 0, 0);
    });
    // Checked after Run has returned: the driver keeps the error boxes, so they can be read once
    // the program has ended. The whole message must match, including the id's name.
    bool found = false;
    for (const auto& box : driver.ErrorBoxes())
      found = found || box.second == std::string("Element '") + c.missing + "' not found in xml.";
    EXPECT_TRUE(found);
  }
}

// PaintBar draws a chequered bar of two rows with four segments each. The segments are width / 4
// wide and the last one takes the rest: 103 / 4 is 25, so it runs from 75 to 103. With height 10
// the rows are 0 to 6 and 5 to 11, one pixel more than half, so they overlap.
TEST(AppMapScale, BarSegments) {
  const struct {
    int32_t width;
    std::vector<std::string> segments;
  } rows[] = {
      {100, {"Rectangle(0,0,25,6)", "Rectangle(25,0,50,6)", "Rectangle(50,0,75,6)", "Rectangle(75,0,100,6)",
             "Rectangle(0,5,25,11)", "Rectangle(25,5,50,11)", "Rectangle(50,5,75,11)", "Rectangle(75,5,100,11)"}},
      {103, {"Rectangle(0,0,25,6)", "Rectangle(25,0,50,6)", "Rectangle(50,0,75,6)", "Rectangle(75,0,103,6)",
             "Rectangle(0,5,25,11)", "Rectangle(25,5,50,11)", "Rectangle(50,5,75,11)", "Rectangle(75,5,103,11)"}},
  };
  for (const auto& row : rows) {
    RecordingDC dc;
    TUserControlMapScale::PaintBar(dc, TRectIG(0, 0, row.width, 10), TColorIG(0xFFFFFFu));
    const std::vector<std::string> calls = dc.Calls();
    std::vector<std::string> rects, brushes;
    for (const std::string& c : calls) {
      if (c.rfind("Rectangle(", 0) == 0) rects.push_back(c);
      if (c.rfind("SetBrush(", 0) == 0) brushes.push_back(c);
    }
    // One black rectangle for the whole bar and 2 * 4 segments make 9. Their order is checked as
    // well, as later rectangles paint over the earlier ones.
    ASSERT_EQ(rects.size(), 9u) << dc.Dump();
    EXPECT_EQ(rects[0], "Rectangle(0,0," + std::to_string(row.width) + ",10)") << "black first";
    EXPECT_EQ(std::vector<std::string>(rects.begin() + 1, rects.end()), row.segments);
    // After the black, dark and light alternate along a row, and the second row starts with the
    // light one. The light colour is the one passed to PaintBar.
    const std::vector<std::string> colours = {"SetBrush(0x00000000)", "SetBrush(0x00282828)", "SetBrush(0x00FFFFFF)",
                                              "SetBrush(0x00282828)", "SetBrush(0x00FFFFFF)", "SetBrush(0x00FFFFFF)",
                                              "SetBrush(0x00282828)", "SetBrush(0x00FFFFFF)", "SetBrush(0x00282828)"};
    EXPECT_EQ(brushes, colours);
    EXPECT_EQ(dc.CallsStartingWith("Rectangle_Vacio(0,0,").size(), 1u);
    EXPECT_EQ(dc.CallsStartingWith("SetPen(0x00282828,1").size(), 1u);
  }
  // Empty and inverted bars draw nothing.
  RecordingDC dc;
  // Here left equals right, so the width is 0; in the next call both directions run backwards. No
  // call at all may be recorded, not even for a pen or brush.
  TUserControlMapScale::PaintBar(dc, TRectIG(10, 0, 10, 10), TColorIG(0u));
  TUserControlMapScale::PaintBar(dc, TRectIG(10, 10, 0, 0), TColorIG(0u));
  EXPECT_TRUE(dc.Calls().empty());
}

TEST(AppMapScale, DrawsWhileTheSettingIsOn) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    auto* scale = stripkit::Place(page, new TUserControlMapScale(d.App()), 160, 32);
    EXPECT_EQ(scale->minimumWidth, 60);
    EXPECT_GE(scale->GetPreferredHeight(160), scale->minimumHeight);
    EXPECT_GE(scale->GetPreferredWidth(32), 60);
    // A green background can be told from both the bar and the white canvas, so the pixel at 0,0
    // shows whether the background was painted.
    scale->backgrounds[TVOZADEzarerElement::kStateNormal].kind = TVOZADEzarerBackground::Colour;
    scale->backgrounds[TVOZADEzarerElement::kStateNormal].colour = TColorIG(0x00FF00u);
    {
      stripkit::TestCanvas canvas(160, 32);
      scale->Paint(&canvas.dc, 0, 0);
      ASSERT_EQ(canvas.dc.CallsStartingWith("Rectangle_Vacio(").size(), 1u) << canvas.dc.Dump();
      int32_t l = 0, t = 0, r = 0, b = 0;
      // The bar's position is read back from the recorded outline. All four numbers must be found
      // before the limits below mean anything.
      ASSERT_EQ(std::sscanf(canvas.dc.CallsStartingWith("Rectangle_Vacio(")[0].c_str(), "Rectangle_Vacio(%d,%d,%d,%d)",
                            &l, &t, &r, &b),
                4);
      EXPECT_EQ(r, 160 - scale->padding.GetRight()) << "right-aligned";
      EXPECT_GT(r - l, 3);
      EXPECT_LE(r - l, scale->maximumWidth);
      EXPECT_EQ(canvas.At(0, 0), TColorIG(0x00FF00u)) << "background";
    }
    // Setting 0: nothing at all, not even the background.
    d.App()->Engine().Config().mostrarEscala.SetValor(0, 0);
    // The setting holds two values, chosen by the first argument. Both are set to 0, so nothing is
    // left that could turn the scale on.
    d.App()->Engine().Config().mostrarEscala.SetValor(1, 0);
    {
      stripkit::TestCanvas canvas(160, 32);
      scale->Paint(&canvas.dc, 0, 0);
      // The canvas makes one call of its own, so a count of 1 means that the control made none.
      EXPECT_EQ(canvas.dc.Calls().size(), 1u) << "only the canvas's own frame\n" << canvas.dc.Dump();
      EXPECT_EQ(stripkit::CountNonWhite(canvas.bitmap, TRectIG(0, 0, 160, 32)), 0);
    }
    // Too narrow for a bar: the background only.
    d.App()->Engine().Config().mostrarEscala.SetValor(0, 1);
    // The control is 3 pixels wide on a canvas of 8, with the setting on again. No outline
    // therefore means that the width was too small.
    scale->SetBounds(0, 0, 3, 32);
    {
      stripkit::TestCanvas canvas(8, 32);
      scale->Paint(&canvas.dc, 0, 0);
      EXPECT_EQ(canvas.dc.CallsStartingWith("Rectangle_Vacio(").size(), 0u);
    }
    DropTop(d);
  });
}

TEST(AppMapStatus, StatusFields) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    TRecorderPage* page = stripkit::HostPage(d);
    auto* status = stripkit::Place(page, new TUserControlMapStatus(d.App()), 200, 30);
    ASSERT_NE(status->pgbProgressBar, nullptr);
    const std::string busy = d.UI()->Translate("{J27}").c_str();
    // A progress such as 40 or 55 wins over flags and text, and the bar follows it. At 100 it no
    // longer counts: "done" is ignored and "Reading" is shown. 0x16 gives the busy text even when
    // a text is set, 0x10 lets the text through. A status without a percentage puts the bar at 25.
    // Infinite progress keeps its text but leaves the bar at 0.
    const struct {
      double flags;
      const char* text;
      double progress;
      const char* progressText;
      std::string label;
      int32_t bar;
    } rows[] = {
        {0x16, "", 0, "", busy, 25},
        {0x17 | 0x100, "Reading", 0, "", busy, 25},
        {0x10, "Reading tiles", 0, "", "Reading tiles", 25},
        {0, "", 0, "", "", 0},
        {0, "Reading", 40, "Downloading 40%", "Downloading 40%", 40},
        {0x16, "", 55, "55%", "55%", 55},
        {0, "Reading", 100, "done", "Reading", 25},
        {std::numeric_limits<double>::quiet_NaN(), "", std::numeric_limits<double>::infinity(), "x", "x", 0},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.label + " " + std::to_string(row.progress));
      stripkit::SetField(d, 2205, row.flags);
      stripkit::SetField(d, 2206, 0, row.text);
      stripkit::SetField(d, 2103, row.progress, row.progressText);
      // Update tells whether there is something to show, which is the same as the label not being
      // empty.
      EXPECT_EQ(status->Update(), !row.label.empty());
      EXPECT_EQ(MapinfoLabel(status->lblValue), row.label);
      EXPECT_EQ(status->pgbProgressBar->value, row.bar);
    }
    DropTop(d);
  });
}

TEST(AppMapStatus, ScaleOrStatusSlidesToTheStatusAndBack) {
  AppDriver driver;
  driver.Run("", [](AppDriver& d) {
    // Set before Place, because the scale and the status inside this control are created through
    // the hook while it is being placed.
    d.UI()->callbackCreateElement = &stripkit::StripControlsHook;
    TRecorderPage* page = stripkit::HostPage(d);
    auto* both = stripkit::Place(page, new TUserControlMapScaleOrStatus(d.App()), 200, 40);
    ASSERT_NE(both->boxSliderBox, nullptr);
    ASSERT_NE(dynamic_cast<TUserControlMapScale*>(both->usercontrolMapScale), nullptr);
    ASSERT_NE(dynamic_cast<TUserControlMapStatus*>(both->usercontrolMapStatus), nullptr);
    // The three status fields are emptied first, so that the slider starts on the scale, card 0,
    // whatever the running program had in them.
    stripkit::SetField(d, 2205, 0);
    stripkit::SetField(d, 2206, 0, "");
    stripkit::SetField(d, 2103, 0);
    stripkit::TestCanvas canvas(200, 40);
    both->Paint(&canvas.dc, 0, 0);
    EXPECT_EQ(both->boxSliderBox->layoutCardIndex, 0);
    stripkit::SetField(d, 2206, 0, "Reading the map");
    // A status text alone is enough to move to card 1. The change shows at the very next paint,
    // without waiting for a second to pass.
    both->Paint(&canvas.dc, 0, 0);
    EXPECT_EQ(both->boxSliderBox->layoutCardIndex, 1);
    stripkit::SetField(d, 2206, 0, "");
    both->Paint(&canvas.dc, 0, 0);
    EXPECT_EQ(both->boxSliderBox->layoutCardIndex, 0);
    DropTop(d);
  });
}

// Near a turn the banner's road sign fits beside the manoeuvre, the distance and the menu
// button, or its lines end in "…" inside the banner: never cut off by what stands beside it.
TEST(AppMapInfo, TheRoadSignFitsTheBannerOrEndsInAnEllipsis) {
  AtEachWindowSize({{320, 240}, {800, 480}}, [](AppDriver& d, const WindowSize& size) {
    stripkit::SetField(d, kSign, 0, "[B12] Harbour Street|Kestrel Lighthouse");
    // The sign is laid out while painting, so the check waits for the program's own window to do
    // that. The size is captured by reference and used in this later step, so it has to outlive
    // the outer one.
    d.After(1500, [&size](AppDriver& d2) {
      // Pictures are written only when the environment variable names a folder; the checks below
      // run either way.
      if (const char* folder = std::getenv("ONDREL_MENU_FRAMES"))
        d2.SaveFramePng(std::string(folder) + "/road_sign_" + size.Name() + ".png");
      // This is the sign in the program's real banner, found by its id, and not a control placed
      // on a test page.
      auto* sign = dynamic_cast<TUserControlSignpost*>(d2.Find("usercontrolSignpost"));
      ASSERT_NE(sign, nullptr);
      ASSERT_TRUE(sign->IsShown());
      ASSERT_FALSE(sign->painter.IsEmpty());
      EXPECT_LE(sign->painter.GetWidth(), sign->width);
      const std::string ellipsis = "\xE2\x80\xA6";
      bool cut = false;
      for (const auto& line : sign->painter.Lineas()) {
        ASSERT_FALSE(line.piezas.empty());
        // The margin counts on both sides, so a line's text may take at most the control's width
        // less two margins.
        EXPECT_LE(line.ancho + 2 * sign->painter.Margen(), sign->width);
        const std::string last = line.piezas.back().texto.c_str();
        // The ellipsis is three bytes in UTF-8. The size is tested first because size() - 3 would
        // wrap round for a shorter text.
        cut |= last.size() >= 3 && last.compare(last.size() - 3, 3, ellipsis) == 0;
      }
      // 500 lies between the two widths tested: at 320 at least one line must end in the ellipsis,
      // at 800 none may.
      EXPECT_EQ(cut, size.width < 500) << "the whole sign fits the wide window";
    });
  });
}
