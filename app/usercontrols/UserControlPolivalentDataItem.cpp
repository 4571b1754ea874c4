/*
 * Turns one engine field number into a suitable child control and keeps that child's text, colour
 * and level current. Create reads the number from a compiled stream or the skin's attribute, then
 * BuildChild picks the child from it once. From then on Paint asks the engine for the value on
 * each pass and writes it into the label before the base class paints, except for fields that
 * DrawsItself names. BuildChild, DrawsItself and Paint all switch on the same numbers, so a new
 * field with its own control has to be added to both of the first two.
 */
#include "usercontrols/UserControlPolivalentDataItem.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "FicheroUMB.h"
#include "OndrelApp.h"
#include "controls/ElementAutoFitLabel.h"
#include "controls/ElementProgressBar.h"
#include "core/VOZADEzarer.h"
#include "elements/ElementPage.h"
#include "gadgets/GadgetArrowGoto.h"
#include "gadgets/GadgetNextManuobre.h"
#include "map/GadgetPolivalentDataItem.h"
#include "skin/VOZADEzarerXml.h"
#include "usercontrols/UserControlMapInfo.h"
#include "usercontrols/UserControlMapScale.h"

namespace {

// Truncates toward zero: at a skin scale of 1.5, 5 becomes 7.
int32_t Scaled(double value) { return static_cast<int32_t>(value * TVOZADEzarerElement::SkinScale()); }

// The caller must hand the label to AddChild, which puts it in the box; nothing here frees it.
TVOZADEzarerElementAutoFitLabel* ValueLabel(const TVOZADEzarerFontStyle& font) {
  auto* label = new TVOZADEzarerElementAutoFitLabel();
  label->flex = 1;
  label->label = "";
  label->font = font;
  return label;
}

// NaN and the infinities give 0, and larger finite numbers are clamped, because an out-of-range
// cast from double is undefined.
int32_t WholeValue(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

}  // namespace

TUserControlPolivalentDataItem::TUserControlPolivalentDataItem(TOndrelApp* app_) : app(app_) {
  tag = "usercontrol/usercontrolPolivalentDataItem";
  borders[kStateNormal].width = 0;
  borders[kStateNormal].style = TVOZADEzarerBorder::None;
}

TUserControlPolivalentDataItem::~TUserControlPolivalentDataItem() = default;

// Spaces around the number are accepted: " 47 " gives 47, while "47a" and "4 7" give -1. Negative
// numbers are parsed as written, so the text "-1" cannot be told from an error.
int32_t TUserControlPolivalentDataItem::ParseField(const char* text) {
  if (!text) return -1;
  while (*text == ' ') text++;
  if (!*text) return -1;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise reject a good number.
  errno = 0;
  // Parsed as long long, since long is only 32 bits on some platforms and the int32 range check
  // below would then be pointless.
  const long long value = std::strtoll(text, &end, 10);
  while (end && *end == ' ') end++;
  if (errno != 0 || end == text || (end && *end) || value < -2147483648LL || value > 2147483647LL) return -1;
  return static_cast<int32_t>(value);
}

// For these fields Paint skips the engine query and the label update altogether.
bool TUserControlPolivalentDataItem::DrawsItself(int32_t field) {
  switch (field) {
    case 47: case 66: case 99: case 313: case 314: case 318: case 319: case 339: case 372: case 805: case 1502:
    case 1503:
      return true;
    default:
      return false;
  }
}

// Looks from the nearest box outwards and stops at the first match, so a label beside the item
// wins over one shared by a wider box.
TVOZADEzarerElement* TUserControlPolivalentDataItem::FindUnitsLabel(TVOZADEzarerElement* element) {
  auto* parentBox = element ? dynamic_cast<TVOZADEzarerElementBox*>(element->parent) : nullptr;
  if (!parentBox) return nullptr;
  if (TVOZADEzarerElement* found = parentBox->FindById("lblPolivalentDataItemUnits", false)) return found;
  if (TVOZADEzarerElement* found = parentBox->FindById("lblUnits", false)) return found;
  if (auto* grandparent = dynamic_cast<TVOZADEzarerElementBox*>(parentBox->parent))
    return grandparent->FindById("lblUnits", false);
  return nullptr;
}

void TUserControlPolivalentDataItem::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  TVOZADEzarerElementUserControl::Create(engine_, page_, parent_, node, stream);
  // The stream wins over the node. The base Create has consumed the user-control record by now, so
  // the field number is next, in the order Save writes it.
  if (stream) {
    int32_t stored = -1;
    *stream >> stored;
    // A record cut short keeps "no field".
    field = stream->Fallo() ? -1 : stored;
  } else if (node) {
    field = node->HasAttribute("campo") ? ParseField(node->GetAttributeString("campo", "").c_str()) : -1;
  }
  // Compiled pages keep the field alone: the child is built when the page is loaded.
  if (engine_ && engine_->skinCompilerDepth > 0) return;
  // Runs after the base Create because the child copies the font and foreground loaded there, and
  // after the field is known because the field selects the child.
  BuildChild();
  normalBackgroundKind = backgrounds[kStateNormal].kind;
  normalBackgroundColour = backgrounds[kStateNormal].colour;
}

void TUserControlPolivalentDataItem::BuildChild() {
  const TColorIG colour = foregrounds[kStateNormal];
  switch (field) {
    // Unlike the default case, this label keeps its own minimum font size.
    case 19: {
      valueLabel_ = ValueLabel(font);
      AddChild(valueLabel_, nullptr, nullptr);
      return;
    }
    case 47:
    case 99: {
      // The compass and the speed-limit sign come from the application's user-control hook.
      const char* tagName = field == 47 ? "usercontrol/usercontrolCompass" : "usercontrol/usercontrolMaxVelocity";
      TVOZADEzarerElement* control = OndrelCreateElement(app, DString(tagName));
      // When the hook supplies no control the item stays without a child, and Paint has nothing to
      // fill in.
      if (!control) return;
      if (field == 99) control->id = "usercontrolMaxVelocity";
      AddChild(control, nullptr, nullptr);
      // After its Create: its description must not undo these.
      control->flex = 1;
      control->minimumHeight = 0;
      control->minimumWidth = 0;
      return;
    }
    case 98:
    case 2103: {
      auto* label = ValueLabel(font);
      // A table of one column puts the label above the bar. Both pointers are kept because Paint
      // updates the two together.
      label->align = kCenter;
      label->pack = kCenter;
      label->padding.values[0] = Scaled(2);
      label->padding.values[2] = Scaled(2);
      label->minimumFontSize = 12;
      valueLabel_ = label;
      auto* bar = new TVOZADEzarerElementProgressBar();
      // Only a starting level; the first Paint with an app replaces it.
      bar->value = 50;
      bar->flex = 1;
      bar->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Bitmap;
      bar->backgrounds[kStateNormal].imageName = "commonProgressBar";
      bar->image = "commonProgressBarFull";
      bar->maximumHeight = Scaled(16);
      bar->margin.left = bar->margin.top = bar->margin.right = bar->margin.bottom = Scaled(5);
      levelBar_ = bar;
      layout = TVOZADEzarerBoxLayout::Table;
      layoutColumns = 1;
      layoutRows = 2;
      margin.Clear();
      AddChild(label, nullptr, nullptr);
      AddChild(bar, nullptr, nullptr);
      // The bar's images are named above, but the bitmaps themselves come from the page's resource
      // manager, so they can be fetched only when there is a page.
      if (page) {
        bar->backgrounds[kStateNormal].bitmap = page->resourceManager.GetBitmap("commonProgressBar");
        bar->imageBitmap = page->resourceManager.GetBitmap("commonProgressBarFull");
      }
      return;
    }
    case 313: {
      auto* arrow = new TGadgetArrowGoto(app);
      arrow->flex = 1;
      AddChild(arrow, nullptr, nullptr);
      return;
    }
    case 314:
    case 319:
    case 372: {
      // The three fields share one control class, which is told the field number.
      auto* icon = new TGadgetNextManuobre(app, field);
      icon->flex = 1;
      AddChild(icon, nullptr, nullptr);
      return;
    }
    case 318: {
      auto* next = new TUserControlMapInfoNext(app);
      // Set before AddChild so that the mode already holds while the child's Create runs.
      next->inlineMode = true;
      AddChild(next, nullptr, nullptr);
      // After its Create, which loads its description.
      next->flex = 1;
      next->font.SetProperty("Size", "16");
      next->font.bold = true;
      next->foregrounds[kStateNormal] = colour;
      next->backgrounds[kStateNormal].kind = TVOZADEzarerBackground::Colour;
      next->backgrounds[kStateNormal].alpha = 1;
      return;
    }
    case 805:
    case 1502:
    case 1503: {
      // The three fields get the same scale bar; the number itself is not passed on.
      auto* scale = new TUserControlMapScale(app);
      AddChild(scale, nullptr, nullptr);
      scale->flex = 0;
      return;
    }
    default: {
      // Fields 66 and 339 get the plain label too (it stays empty: nothing paints into it).
      auto* label = ValueLabel(font);
      // The floor is the font's own size, where the level label above may go down to 12.
      label->minimumFontSize = font.size;
      valueLabel_ = label;
      AddChild(label, nullptr, nullptr);
      return;
    }
  }
}

void TUserControlPolivalentDataItem::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (app && !DrawsItself(field) && valueLabel_) {
    TValCampo value;
    app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
    // A nonzero aviso turns the value light red; the normal colour returns on the first paint
    // after it is 0 again.
    const TColorIG colour = value.aviso != 0 ? TColoresIG::F_LtRed : foregrounds[kStateNormal];
    valueLabel_->foregrounds[kStateNormal] = colour;
    if ((field == 98 || field == 2103) && levelBar_) {
      valueLabel_->label = value.texto;
      const int32_t number = WholeValue(value.numero);
      levelBar_->value = number;
      const int32_t rowsBefore = layoutRows;
      // The bar needs a height of at least 32 and a positive level. At height 40, a level of 55
      // gives two rows and a level of 0 leaves the label alone in one.
      const bool showBar = GetHeight() >= 32 && number > 0;
      layoutRows = showBar ? 2 : 1;
      levelBar_->visible = showBar;
      // Laid out again only when the row count changes; otherwise every paint would trigger a
      // layout.
      if (layoutRows != rowsBefore) Relayout();
    } else {
      // A value the engine does not know reads as on the data pages: two dashes, no unit (a
      // number that names no field shows nothing).
      DString abbreviation;
      const bool unknown = TGadgetPolivalentDataItem::IsUnknownValue(value.texto) && Abreviacion_Campo(field, abbreviation);
      DString text = unknown ? DString(TGadgetPolivalentDataItem::kUnknownValue) : value.texto;
      const DString unit = unknown ? DString() : TUnidades::Nombre_Unidad(value.unidad, 0);
      // A separate units label takes the unit if one is found. Otherwise the unit joins the value,
      // so "80" with "km/h" becomes "80 km/h"; an empty unit adds no trailing space.
      if (TVOZADEzarerElement* units = FindUnitsLabel(this)) {
        // The comparison avoids a new layout on each paint. The parent is the one laid out, since
        // the units label lies outside this control.
        if (units->label != unit) {
          units->label = unit;
          if (parent) parent->Relayout();
        }
      } else if (!unit.IsEmpty()) {
        text << " " << unit;
      }
      valueLabel_->label = text;
    }
  }
  // Comes last so that the values written above show in this same paint.
  TVOZADEzarerElementUserControl::Paint(idc, originX, originY);
}

void TUserControlPolivalentDataItem::OnContextMenu(int32_t x, int32_t y, bool& handled) {
  // Without a command of its own the item leaves the event, and the handled flag, to the base
  // class.
  if (onContextMenuCommand.IsEmpty()) {
    TVOZADEzarerElementUserControl::OnContextMenu(x, y, handled);
    return;
  }
  TRectIG screen;
  GetScreenRect(screen);
  // x and y are relative to the control, so its screen corner is added: a corner at 100 and an x
  // of 20 give 120.
  RaiseCommand(onContextMenuCommand.c_str(), screen.left + x, screen.top + y, true);
  handled = true;
}

void TUserControlPolivalentDataItem::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementUserControl::Save(stream);
  // Must stay directly after the base record, because Create reads it back from that place.
  stream << field;
}
