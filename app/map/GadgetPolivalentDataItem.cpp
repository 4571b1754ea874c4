// The data-field gadget: its content by field and its paint.
#include "map/GadgetPolivalentDataItem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "OndrelApp.h"
#include "PageOpeners.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementProgressBar.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "engine/Elements.h"
#include "engine/Fields.h"
#include "engine/Units.h"
#include "engine/drawing/Graficas.h"
#include "engine/viewer/Visor.h"
#include "gadgets/GadgetArrowGoto.h"
#include "gadgets/GadgetNextManuobre.h"
#include "map/MapViewerLink.h"
#include "usercontrols/UserControlCommon.h"
#include "usercontrols/UserControlCompass.h"
#include "usercontrols/UserControlFactory.h"
#include "usercontrols/UserControlGraficas.h"
#include "usercontrols/UserControlMapInfo.h"
#include "usercontrols/UserControlRadar.h"
#include "usercontrols/UserControlVelocity.h"

using namespace usercontrol;

namespace {

constexpr int32_t kFieldPosition = 19;
constexpr int32_t kFieldDownload = 2103;
constexpr int32_t kFieldTrackChart = 373;
constexpr int32_t kCoordinateFormatGrouped = 32;

// A user control of the factory by its name ("usercontrolBattery"); null when unknown.
TVOZADEzarerElement* FactoryControl(TOndrelApp* app, const char* name) {
  // The factory goes by tag, so "usercontrolBattery" is asked for as
  // "usercontrol/usercontrolBattery".
  const DString tag = DString("usercontrol/") + name;
  return CreateUserControl(app, tag);
}

// The chart control on track (null: the engine's), in a view mode, with the title label as
// its caption label and the chart object it shares (null: one of its own).
TVOZADEzarerElement* MakeChart(TOndrelApp* app, TTrackRutaBase* track, int32_t viewMode,
                               TVOZADEzarerElement* titleLabel, TGraficas_2011B* sharedChart) {
  // The chart gets the label's id and not its pointer; 0 stands for no title label. A failed
  // allocation gives null, which the add helper in Create accepts.
  return new (std::nothrow)
      TUserControlGraficas_2011B(app, track, viewMode, titleLabel ? titleLabel->uniqueId : 0, sharedChart);
}

// Makes a text label that no parent owns yet; the caller has to add it, and gets null when the
// allocation fails. Colour and font are copied from the gadget as they are at the call, so Create
// calls this only after the box's own Create.
TVOZADEzarerElementAutoFitLabel* MakeLabel(const TVOZADEzarerElement& gadget) {
  auto* label = new (std::nothrow) TVOZADEzarerElementAutoFitLabel();
  if (!label) return nullptr;
  label->flex = 1;
  label->foregrounds[TVOZADEzarerElement::kStateNormal] = gadget.foregrounds[TVOZADEzarerElement::kStateNormal];
  label->font = gadget.font;
  label->onlyCaps = true;  // the label's text-flag option
  // A value fitted to its box keeps clear of the box's sides.
  label->SetAttribute("paddingLeft", "6");
  label->SetAttribute("paddingRight", "6");
  return label;
}

}  // namespace

TGraficas_2011B* (*TGadgetPolivalentDataItem::mapChart)(TOndrelApp*) = &pageopeners::MapPageChart;

TGadgetPolivalentDataItem::TGadgetPolivalentDataItem(TOndrelApp* app_, int32_t field_, bool big_,
                                                     TVOZADEzarerElement* titleLabel_)
    : app(app_), field(field_), big(big_), titleLabel(titleLabel_) {
  borders[kStateNormal].width = 1;
  borders[kStateNormal].style = 1;  // solid
}

// Paint leaves the children of these fields alone. A field belongs here only if Create gives it a
// control that fetches its own value; a plain label listed here would never get its text. Field 98
// depends on big because its small form is such a label.
bool TGadgetPolivalentDataItem::HasDedicatedControl(int32_t field, bool big) {
  switch (field) {
    case 21: case 47: case 66: case 99: case 313: case 314: case 318: case 319: case 339: case 351:
    case 352: case 372: case 805: case 1502: case 1503:
      return true;
    case 98:
      return big;
    default:
      return false;
  }
}

bool TGadgetPolivalentDataItem::IsUnknownValue(const DString& text) {
  // Empty, or only the dashes (and the separators around them) of a time or number the
  // engine could not give ("--:--", "-.-").
  bool dash = false;
  // The first character that is neither a dash nor a separator settles it: "-5" is a known value
  // because of the 5. "--:--" runs to the end with dash set and is unknown.
  for (const char* c = text.c_str(); *c; c++) {
    if (*c == '-') {
      dash = true;
    } else if (*c != ':' && *c != '.' && *c != ',' && *c != ' ') {
      return false;
    }
  }
  // Separators alone, such as ":", are not an unknown value: no dash was seen and the text is not
  // empty.
  return dash || text.IsEmpty();
}

int32_t TGadgetPolivalentDataItem::UnknownValueFontSize(TVOZADEzarerElementAutoFitLabel& label) {
  if (!label.engine) return 0;
  // The content box is what border and padding leave on each side. With a border of 1 and side
  // paddings of 6, a label 100 wide keeps 7 to 93, so "0000" is fitted to 86 pixels.
  const int32_t b = label.borders[kStateNormal].width;
  const TRectIG content(b + label.padding.GetLeft(), b + label.padding.GetTop(),
                        label.GetWidth() - b - label.padding.GetRight(),
                        label.GetHeight() - b - label.padding.GetBottom());
  // A label without room, for instance one not laid out yet, gives 0, and Paint then keeps the
  // label's normal size limit.
  if (content.Width() <= 0 || content.Height() <= 0) return 0;
  int32_t lines = 1;
  const int32_t flags = label.GetTextFlags(lines);
  return label.engine->FitFontSize(label.font, "0000", content, flags, 1);
}

DString TGadgetPolivalentDataItem::RegroupCoordinates(const DString& text) {
  const int32_t length = text.Strlen();
  if (std::strchr(text.c_str(), ' ')) return text;
  // The groups start at 0, 3, 5 and 10; the last takes the rest.
  const int32_t starts[] = {0, 3, 5, 10};
  DString out;
  // A group is written only if the text reaches its start, so a short text gets no trailing space:
  // "31TCJ" gives "31T CJ", while "31TCJ1234567890" gives "31T CJ 12345 67890".
  for (int32_t g = 0; g < 4 && starts[g] < length; g++) {
    const int32_t end = g < 3 ? starts[g + 1] : length;
    if (g > 0) out += " ";
    out += text.SubString(starts[g], end);
  }
  return out;
}

void TGadgetPolivalentDataItem::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                       TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  // Read after the box's Create, so that a colour set there is the one the children get.
  const TColorIG colour = foregrounds[kStateNormal];
  const float scale = engine ? engine->configuration.skinScale : SkinScale();
  // Adds a child made here; a failed allocation adds nothing.
  auto add = [this](TVOZADEzarerElement* child) {
    if (child) AddChild(child, nullptr, nullptr);
    return child;
  };
  // The order of the children counts: Paint takes child 0 as the value's element and, for the
  // download field, child 1 as the progress bar. A case that breaks off early leaves the gadget
  // without a child, and Paint then draws just the box.
  switch (field) {
    case 21:
      if (big)
        add(new (std::nothrow) TUserControlVelocityBig(app));
      else
        add(new (std::nothrow) TUserControlVelocity(app));
      break;
    case 47: {
      // Colours and sizes go to a control after its Create, which loads its description.
      // The compass fills the item like the other drawn contents; without flex it never gets a
      // size and the heading stays blank.
      if (TVOZADEzarerElement* compass = add(new (std::nothrow) TUserControlCompass(app))) {
        compass->flex = 1;
        compass->foregrounds[kStateNormal] = colour;
      }
      break;
    }
    case 66:
      add(MakeChart(app, nullptr, 1, titleLabel, mapChart(app)));
      break;
    case 98:
      if (big) {
        if (TVOZADEzarerElement* battery = add(FactoryControl(app, "usercontrolBattery"))) {
          battery->name = "usercontrolBattery";
          // The control's own size limits are opened wide, so that the cell decides how large the
          // battery gets.
          battery->minimumHeight = 0;
          battery->minimumWidth = 0;
          battery->maximumHeight = 99999;
          battery->maximumWidth = 9999;
        }
      } else {
        TVOZADEzarerElementAutoFitLabel* label = MakeLabel(*this);
        if (label) {
          // The text is never fitted below the gadget's own font size.
          label->minimumFontSize = font.size;
          label->maxLines = 1;
        }
        add(label);
      }
      break;
    case 99:
    case 352: {
      auto* limit = new (std::nothrow) TUserControlMaxVelocity(app);
      // Fields 99 and 352 share one control, which is told here which of them it serves. Only this
      // write needs the null test, since add skips a null child.
      if (limit) limit->field = field;
      add(limit);
      break;
    }
    case 313:
      if (TVOZADEzarerElement* arrow = add(new (std::nothrow) TGadgetArrowGoto(app))) {
        arrow->flex = 1;
        arrow->foregrounds[kStateNormal] = colour;
      }
      break;
    case 314:
    case 319:
    case 372:
      if (TVOZADEzarerElement* next = add(new (std::nothrow) TGadgetNextManuobre(app, field))) {
        next->flex = 1;
        next->foregrounds[kStateNormal] = colour;
      }
      break;
    case 318: {
      auto* holder = new (std::nothrow) TVOZADEzarerElementBox();
      if (!holder) break;
      holder->flex = 1;
      holder->layout = TVOZADEzarerBoxLayout::VerticalScroll;
      // The holder joins the gadget before the info control joins the holder, so the control is
      // created under a parent that is already in place. If the control cannot be allocated, the
      // empty holder stays.
      add(holder);
      auto* info = new (std::nothrow) TUserControlMapInfoNext(app);
      if (!info) break;
      info->inlineMode = true;  // every line, no taps
      holder->AddChild(info, nullptr, nullptr);
      info->flex = 1;
      info->foregrounds[kStateNormal] = colour;
      info->font.SetProperty("Size", "16");
      info->font.bold = true;
      info->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Colour;
      info->backgrounds[kStateNormal].alpha = 1;
      break;
    }
    case 339:
      add(MakeChart(app, nullptr, 0, nullptr, nullptr));
      break;
    case 351: {
      if (TVOZADEzarerElement* radar = add(new (std::nothrow) TUserControlDistNextRadar(app)))
        radar->foregrounds[kStateNormal] = colour;
      break;
    }
    case kFieldTrackChart: {
      // Only a track of the map page's chart that the map viewer still accepts.
      TGraficas_2011B* chart = mapChart(app);
      // The empty test comes before front(), which must not be called on an empty list. Only the
      // first track is charted.
      TTrackRutaBase* track = chart && !chart->tracks.empty() ? chart->tracks.front() : nullptr;
      TVisor_VelmoraTarvo* viewer = app && app->MapViewer() ? app->MapViewer()->Visor() : nullptr;
      if (!track || !viewer || !viewer->AceptaElemento(track)) break;
      // The test of page keeps a gadget without a page from matching a map page that is null too.
      const bool onMapPage = page && page == pageopeners::MapPage(app);
      add(MakeChart(app, track, onMapPage ? 0 : 1, titleLabel, chart));
      break;
    }
    case 379: {
      if (TVOZADEzarerElement* satellites = add(FactoryControl(app, "usercontrolSatellites")))
        satellites->name = "usercontrolSatellites";
      break;
    }
    case 805:
    case 1502:
    case 1503: {
      if (TVOZADEzarerElement* scaleControl = add(FactoryControl(app, "usercontrolMapScale")))
        scaleControl->flex = 0;
      break;
    }
    case kFieldDownload: {
      margin.Clear();
      TVOZADEzarerElementAutoFitLabel* label = MakeLabel(*this);
      if (label) {
        label->onlyCaps = false;
        label->pack = 1;
        label->minimumFontSize = 12;
        add(label);
        // Replaces the side padding of 6 from MakeLabel, leaving the download text more width.
        label->SetAttribute("paddingLeft", "2");
        label->SetAttribute("paddingRight", "2");
      }
      auto* bar = new (std::nothrow) TVOZADEzarerElementProgressBar();
      if (bar) {
        // A starting value only; each paint overwrites it with the field's number.
        bar->value = 50;
        bar->flex = 1;
        bar->image = "commonProgressBarFull";
        bar->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Bitmap;
        bar->backgrounds[kStateNormal].imageName = "commonProgressBar";
        bar->maximumHeight = Scaled(16, scale);
        const int32_t side = Scaled(5, scale);
        bar->margin.left = bar->margin.top = bar->margin.right = bar->margin.bottom = side;
        add(bar);
      }
      // One column with two rows puts the text above the bar. progressShown must agree with
      // layoutRows, because Paint changes the rows only when the wanted state differs from this
      // flag.
      layout = TVOZADEzarerBoxLayout::Table;
      layoutColumns = 1;
      layoutRows = 2;
      progressShown = true;
      break;
    }
    case kFieldPosition: {
      TVOZADEzarerElementAutoFitLabel* label = MakeLabel(*this);
      if (label) {
        // The position may take two lines, and the automatic line count is switched off so that
        // this limit stands.
        label->maxLines = 2;
        label->autoCalculateMaxLines = false;
      }
      add(label);
      break;
    }
    default: {
      TVOZADEzarerElementAutoFitLabel* label = MakeLabel(*this);
      if (label) {
        label->minimumFontSize = font.size;
        label->maxLines = 1;
        label->wordEllipsis = true;  // a long text (a route's name) ends in "..." in a narrow box
      }
      add(label);
      break;
    }
  }
  normalBackgroundKind = backgrounds[kStateNormal].kind;
  normalBackgroundColour = backgrounds[kStateNormal].colour;
}

void TGadgetPolivalentDataItem::Paint(IDC* idc, int32_t originX, int32_t originY) {
  TValCampo value;
  ReadField(app, field, value);
  // Starts from the normal colour at each paint, so a warning colour goes away once the value is
  // back in range.
  TColorIG colour = foregrounds[kStateNormal];
  if (value.aviso == 1) colour = TColoresIG::F_LtRed;
  if (value.aviso == -1) colour = TColoresIG::F_LtBlue;

  TVOZADEzarerElement* first = childElements.Count() > 0 ? childElements.Get(0) : nullptr;
  if (HasDedicatedControl(field, big)) {
    // The control draws itself.
  } else if (field == kFieldDownload) {
    if (first) {
      first->label = value.texto;
      first->foregrounds[kStateNormal] = colour;
    }
    auto* bar = childElements.Count() > 1 ? dynamic_cast<TVOZADEzarerElementProgressBar*>(childElements.Get(1)) : nullptr;
    if (bar) bar->value = Whole(value.numero);
    // The bar needs a gadget at least 32 pixels high and a progress above 0. At height 40 a value
    // of 25 shows both rows; at height 30, or with a value of 0, the text has the gadget to
    // itself.
    const bool show = height >= 32 && bar && bar->value > 0;
    if (bar) bar->visible = show;
    // The layout is redone only when the bar appears or goes, not at every paint.
    if (show != progressShown) {
      progressShown = show;
      layoutRows = show ? 2 : 1;
      Relayout();
    }
  } else if (field == kFieldPosition) {
    if (first) {
      const bool grouped = app && app->Engine().Config().formatoCoordenadas.GetValor() == kCoordinateFormatGrouped;
      first->label = grouped ? RegroupCoordinates(value.texto) : value.texto;
    }
  } else if (first) {
    // A value the engine does not know reads as two dashes, without a unit (a number that names
    // no field shows nothing).
    DString abbreviation;
    const bool unknown = IsUnknownValue(value.texto) && Abreviacion_Campo(field, abbreviation);
    first->label = unknown ? DString(kUnknownValue) : value.texto;
    first->foregrounds[kStateNormal] = colour;
    auto* fitted = dynamic_cast<TVOZADEzarerElementAutoFitLabel*>(first);
    if (fitted && fitted->maxLines == -1) fitted->maxLines = 2;
    if (fitted) {
      // The label's own limit is saved before the code below can lower it. Without the saved copy,
      // a known value after an unknown one would stay at the small size of the dashes.
      if (valueMaximumFontSize < 0) valueMaximumFontSize = fitted->maximumFontSize;
      int32_t limit = valueMaximumFontSize;
      if (unknown) {
        const int32_t mark = UnknownValueFontSize(*fitted);
        // The mark's size is kept between the label's minimum and its own limit. With limit 60,
        // minimum 12 and a mark of 24 the result is 24; a mark of 8 gives 12. A known value goes
        // back to 60.
        if (mark > 0) limit = std::min(limit, std::max(mark, fitted->minimumFontSize));
      }
      if (fitted->maximumFontSize != limit) {
        fitted->maximumFontSize = limit;
        fitted->fittedText = DString();  // fitted again at the next paint
      }
    }
    const DString unit = unknown ? DString() : TUnidades::Nombre_Unidad(value.unidad, 0);
    if (TVOZADEzarerElement* units = FindUnitsLabel(this)) {
      // A new unit text can need another width, so the parent and the page are laid out again. The
      // comparison matters because this runs in Paint: without it every paint would lay out the
      // page.
      if (units->label != unit) {
        units->label = unit;
        if (parent) parent->Relayout();
        if (page) page->Relayout();
      }
    } else if (!unit.IsEmpty()) {
      // With no label for the units, the unit follows the value in the same text: "12" and "km"
      // become "12 km". An unknown value has an empty unit and does not get here.
      first->label = value.texto + " " + unit;
    }
  }
  // The box paints last, so the children are drawn with the values just set and not with those of
  // the paint before.
  TVOZADEzarerElementBox::Paint(idc, originX, originY);
}

TVOZADEzarerElement* TGadgetPolivalentDataItem::HitTest(int32_t x, int32_t y) {
  TVOZADEzarerElement* hit = TVOZADEzarerElementBox::HitTest(x, y);
  if (hit && hit != this) return hit;
  // The right and bottom edges are outside: with left 10 and width 20, x from 10 to 29 counts.
  // Neighbouring gadgets therefore never both claim a point on their common edge.
  if (x >= left && x < left + width && y >= top && y < top + height) return this;
  return hit;
}

void TGadgetPolivalentDataItem::OnContextMenu(int32_t x, int32_t y, bool& handled) {
  // Marked before the box raises the command, so that the command's handler already finds it set.
  // This class never clears it again.
  if (!onContextMenuCommand.IsEmpty()) contextRaised = true;
  TVOZADEzarerElementBox::OnContextMenu(x, y, handled);
}
