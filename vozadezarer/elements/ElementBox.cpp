// TVOZADEzarerElementBox: children, life (XML, compiled stream, code), searches, attributes,
// keys and wheel, copying, the compiled box part, painting and hit-testing. The
// arrangements and measurements of the layout modes live in BoxArrange.cpp.
#include "elements/ElementBox.h"
#include "elements/UserState.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Units.h"
#include "skin/Configuration.h"
#include "elements/ElementPage.h"
#include "elements/ElementVScrollBar.h"
#include "FicheroUMB.h"
#include "IDC.h"
#include "records/MarginPadding.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"
#include "TextHelpers.h"
#include "KeyCodes.h"

// The position of a name is the number kept in layout, and Save writes that number into compiled
// pages. New names can only go at the end, or stored pages change their meaning; the count 17 is
// repeated in SetAttribute and GetAttribute.
const char* const TVOZADEzarerElementBox::kLayoutNames[17] = {
    "Vertical",   "VerticalInverted", "Horizontal",   "HorizontalInverted", "HorizontalAutoLeftToRight",
    "Flow",       "Absolute",         "Stack",        "StackInverted",      "VerticalScroll",
    "Table",      "CardVertical",     "CardHorizontal", "Auto",             "HorizontalSpaced",
    "VerticalSpaced", "HorizontalInvertedSpaced"};

// The position is the stored value here too. The overflow attributes accept all four names, the
// underflow ones only the first three, so the last name has to stay last.
const char* const TVOZADEzarerElementBox::kFlexNames[4] = {"None", "FlexLastChild", "FlexFirstChild",
                                                            "FlexSecondChild"};

namespace {

// Boxes nested deeper than this in a compiled stream end the reading: the same limit the XML
// reader puts on descriptions, so a hostile stream cannot exhaust the stack.
constexpr int32_t kMaxStreamDepth = 400;
// Nesting of box records being read on this thread.
thread_local int32_t streamDepth = 0;

// The comparison is exact, case included. The callers take -1 as a sign to keep the value they
// have.
int32_t IndexOfName(const char* value, const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; i++)
    if (std::strcmp(value, names[i]) == 0) return i;
  return -1;
}

// With an engine this is the scale in force at the moment, which may be the boxScale of an outer
// box whose TScaleScope is still open.
float ScaleOf(const TVOZADEzarerElement* element) {
  return element->engine ? element->engine->configuration.skinScale : TVOZADEzarerElement::SkinScale();
}

// Moves the stream to its end and makes it fail, so that every reader above this one stops
// and the page's tail check reports the damage.
void AbandonStream(TFicheroUMB& stream) {
  const int64_t size = stream.FileSize64();
  if (size >= 0) stream.Posicionate64(size);
  // The read beyond the last byte is what raises the failure that the loops test with Fallo().
  // When the size is unknown (negative) the move is left out and this read is simply made where
  // the stream stands.
  char sink = 0;
  stream >> sink;
}

bool NameContainsScroll(const DString& name) {
  // The name is lowered first, so "autoScroll" and "scrollmode" both count.
  return Contains(LowerAscii(name), "scroll");
}

}  // namespace

// Each edge is cut toward zero by itself, so the size can differ from the scaled size: edges 1 and
// 4 at factor 1.5 become 1 and 6, a width of 5 rather than 4.5. The scaled edges have to fit an
// int32. Source and out may be the same rectangle, since each edge is read before it is written.
void ScaleRectIG(const TRectIG& source, TRectIG& out, float factor) {
  out.left = static_cast<int32_t>(source.left * factor);
  out.top = static_cast<int32_t>(source.top * factor);
  out.right = static_cast<int32_t>(source.right * factor);
  out.bottom = static_cast<int32_t>(source.bottom * factor);
}

// ---- boxScale substitution ----

TVOZADEzarerElementBox::TScaleScope::TScaleScope(TVOZADEzarerElementBox& box, bool force) {
  // Without a boxScale or an engine, or under the engine's fixed scale unless forced, nothing is
  // replaced and the destructor has nothing to put back.
  if (box.boxScale == 0.0f || !box.engine || (!force && box.engine->fixedScale)) return;
  // The engine's shared scale itself is replaced, so whatever reads it while the scope lives,
  // descendants included, works at this box's scale. Scopes have to nest: with a skin scale of
  // 1.4, an outer box of 1.2 and an inner one of 1.1 it goes 1.4, 1.2, 1.1 and back through 1.2 to
  // 1.4.
  target = &box.engine->configuration.skinScale;
  saved = *target;
  *target = box.boxScale;
}

// Putting the scale back in the destructor covers early returns and exceptions as well; otherwise
// the rest of the interface would go on at this box's scale.
TVOZADEzarerElementBox::TScaleScope::~TScaleScope() {
  if (target) *target = saved;
}

// ---- life ----

TVOZADEzarerElementBox::TVOZADEzarerElementBox() : childElements(10, 10, true) {
  tag = "box";
  align = kStretch;
  pack = kStretch;
}

TVOZADEzarerElementBox::~TVOZADEzarerElementBox() {
  // The children go first, while the box is still whole: their destructors may still reach
  // their parent.
  childElements.Clear(true);
  // The bar is held outside childElements, so clearing the list does not reach it.
  delete scrollBar;
  scrollBar = nullptr;
}

// ---- children ----

void TVOZADEzarerElementBox::AddChild(TVOZADEzarerElement* child, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The inversion is made in the list itself: children added as A, B, C are stored as C, B, A.
  // Code that walks the list sees the inverted order and must not turn it round again.
  if (layout == TVOZADEzarerBoxLayout::VerticalInverted && childElements.Count() > 0)
    childElements.Add(child, 0);
  else
    childElements.Add(child);  // a null child raises the container error 16
  // The child resolves its scaled values while it is being created, so this box's scale has to be
  // in force before Create runs.
  TScaleScope scope(*this);
  child->Create(engine, page, this, node, stream);
}

void TVOZADEzarerElementBox::InsertChild(TVOZADEzarerElement* child, int32_t index, TVOZADEzarerXml* node,
                                         TFicheroUMB* stream) {
  // An index past the end appends: the list would otherwise fill the gap with null slots.
  if (index < 0 || index > childElements.Count())
    childElements.Add(child);
  else
    childElements.Add(child, index);
  // Without an engine the child only takes its place in the list; nothing here creates it later.
  if (engine) child->Create(engine, page, this, node, stream);
}

void TVOZADEzarerElementBox::RemoveChild(TVOZADEzarerElement* child) {
  const int32_t index = IndexOfChild(child);
  // An element that is not a direct child, or null, is left alone and is not disposed of.
  if (index < 0) return;
  // The child leaves the list before it is disposed of, so a walk over the children during the
  // disposal no longer meets it.
  childElements.Remove(index);
  TVOZADEzarerElement::Dispose(child);
}

void TVOZADEzarerElementBox::RemoveAllChildren() {
  // Every child leaves the tree before any is destroyed: a destructor may still look at a
  // sibling.
  VectorP<TVOZADEzarerElement> leaving(childElements.Count() + 1, 10, false);
  for (int32_t i = 0; i < childElements.Count(); i++) leaving.Add(childElements.Get(i));
  // The argument false takes the pointers out without deleting the elements. They live on in
  // leaving, which does not own them either, so the last loop alone destroys them.
  childElements.Clear(false);
  std::vector<TVOZADEzarer*> owners;
  for (int32_t i = 0; i < leaving.Count(); i++) {
    TVOZADEzarerElement* child = leaving.Get(i);
    // The engine is noted before Unlink and the loop below uses only the note, so it does not
    // depend on what Unlink leaves in the child.
    owners.push_back(child->engine);
    child->Unlink();
  }
  for (int32_t i = 0; i < leaving.Count(); i++) {
    // An element with an engine goes back through that engine; one that never had any is deleted
    // directly.
    if (owners[static_cast<size_t>(i)])
      owners[static_cast<size_t>(i)]->DisposeElement(leaving.Get(i));
    else
      delete leaving.Get(i);
  }
}

void TVOZADEzarerElementBox::DisposeScrollBar() {
  if (!scrollBar) return;
  TVOZADEzarerElementVScrollBar* bar = scrollBar;
  // The member is cleared first, so nothing that runs during the disposal can reach the bar
  // through the box.
  scrollBar = nullptr;
  TVOZADEzarer* owner = bar->engine ? bar->engine : engine;
  bar->Unlink();
  if (owner)
    owner->DisposeElement(bar);
  else
    delete bar;
}

int32_t TVOZADEzarerElementBox::GetVisibleChildCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (childElements.Get(i)->visible) count++;
  return count;
}

int32_t TVOZADEzarerElementBox::IndexOfChild(const TVOZADEzarerElement* child) const {
  return child ? childElements.Find(child) : -1;
}

int32_t TVOZADEzarerElementBox::IndexOfVisibleChild(const TVOZADEzarerElement* child) const {
  int32_t position = 0;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    const TVOZADEzarerElement* element = childElements.Get(i);
    // Only shown children are counted: with A hidden and B and C shown, C is at 1. A itself gives
    // -1, the same answer as for an element that is no child.
    if (element == child) return element->visible ? position : -1;
    if (element->visible) position++;
  }
  return -1;
}

void TVOZADEzarerElementBox::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                    TVOZADEzarerElement* parent_, TVOZADEzarerXml* node, TFicheroUMB* stream) {
  // The base part runs first, then one of three ways is taken: a stream is read by ReadBoxPart, a
  // box without a node counts as built by code, and a node has its children made from its child
  // nodes. A stream wins over a node when both are given.
  TVOZADEzarerElement::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    ReadBoxPart(*stream);
    return;
  }
  if (!node) {
    // A box built by code: a scroll box gets a touch-style bar that scrolls smoothly.
    if (layout == TVOZADEzarerBoxLayout::VerticalScroll && !scrollBar) {
      scrollBar = new TVOZADEzarerElementVScrollBar;
      scrollBar->showTrackBar = false;
      scrollBar->timerInterval = 25;
      scrollBar->autoScroll = true;
      scrollBar->smothScroll = true;
      scrollBar->scrollmode = 4;  // iscroll
      scrollBar->Create(engine, page, this, nullptr, nullptr);
    }
    return;
  }

  // Above a skin scale of 1.5 the box's own scale is dropped for good: at skin scale 2 a boxScale
  // of 1.2 becomes 0 and the box follows the skin. ReadBoxPart applies the same rule.
  if (ScaleOf(this) > 1.5f) boxScale = 0.0f;
  if (engine) {
    TScaleScope scope(*this);
    for (int32_t i = 0; i < node->children.Count(); i++) {
      TVOZADEzarerXml* childNode = node->children.Get(i);
      // Text between the tags has nodes of its own in the tree; they stand for no element.
      if (childNode->tag == "#text") continue;
      DString childTag = childNode->tag;
      // The type becomes part of the factory's key: a usercontrol of type "clock" is asked for as
      // "usercontrol/clock".
      if (childTag == "usercontrol") {
        childTag = "usercontrol/";
        childTag << childNode->GetAttributeString("type", "");
      }
      TVOZADEzarerElement* child = engine->CreateElement(childTag);
      // A tag the factory does not know is skipped together with everything below it, and its
      // siblings are still read. The compiled reader cannot do this, as it has no way to find the
      // next record.
      if (child) AddChild(child, childNode, nullptr);
    }
  }

  if (layout == TVOZADEzarerBoxLayout::VerticalScroll) {
    // Create may run on a box that already has a bar, so the old one goes before the new one takes
    // its place.
    DisposeScrollBar();
    scrollBar = new TVOZADEzarerElementVScrollBar;
    // Set before the attributes are handed on, so a value given in the page has the last word.
    scrollBar->autoScroll = true;
    const int32_t count = node->GetAttributeCount();
    for (int32_t i = 0; i < count; i++) {
      const TVOZADEzarerXml::TAttribute* attribute = node->GetAttribute(i);
      // The bar has no node of its own in the page. Each attribute of the box whose name contains
      // "scroll" is passed to it, also one that the box takes for itself.
      if (attribute && NameContainsScroll(attribute->name))
        scrollBar->SetAttribute(attribute->name.c_str(), attribute->value.c_str());
    }
    scrollBar->Create(engine, page, this, nullptr, nullptr);
  }
}

// ---- compiled box part ----

void TVOZADEzarerElementBox::Save(TFicheroUMB& stream) {
  TVOZADEzarerElement::Save(stream);
  // ReadBoxPart reads these fields back in the same order and with the same types. Nothing in the
  // stream names a field, so one added, removed or moved here needs the same change there, and
  // pages compiled before no longer fit.
  stream << static_cast<int>(layout) << static_cast<int>(layoutColumns) << static_cast<int>(layoutRows)
         << static_cast<int>(layoutCardIndex) << static_cast<int>(layoutTableSkipCells);
  stream << layoutTableOnCellOverflowYResizeCell << overlayScrollBar << drawInInvertOrder;
  stream << static_cast<int>(overflowY) << static_cast<int>(overflowX) << static_cast<int>(underflowY)
         << static_cast<int>(underflowX);
  stream << boxScale;
  // The count goes before the bar's part although the children come after it; the reader has to
  // fetch it at this point too.
  stream << static_cast<int>(childElements.Count());
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll) {
    // A scroll box that never got its bar (built by code, then switched) stores a default one.
    TVOZADEzarerElementVScrollBar fallback;
    const TVOZADEzarerElementVScrollBar& bar = scrollBar ? *scrollBar : fallback;
    stream << bar.showTrackBar << static_cast<unsigned int>(bar.timerInterval) << bar.autoScroll << bar.smothScroll
           << static_cast<int>(bar.autoScrollPixelsPerSecond) << bar.avoidMarginRescale
           << static_cast<int>(bar.iscrollShadowMode) << static_cast<int>(bar.scrollmode);
    bar.margin.Write(stream);
    // Of the bar's colours and backgrounds only the normal state's are stored.
    stream << static_cast<unsigned int>(bar.foregrounds[kStateNormal].value);
    bar.backgrounds[kStateNormal].Write(stream);
  }
  // The children's lengths were resolved under boxScale, so they are stored under it too:
  // reading puts the same scale in force again.
  TScaleScope scope(*this);
  // The list order is written as it stands, which for an inverted box is the order already turned
  // round.
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->Save(stream);
}

void TVOZADEzarerElementBox::ReadBoxPart(TFicheroUMB& stream) {
  int number = 0;
  stream >> number;
  // The children were stored in the list's order, which already is the inverted one.
  layout = number == TVOZADEzarerBoxLayout::VerticalInverted ? TVOZADEzarerBoxLayout::Vertical : number;
  stream >> number;
  layoutColumns = number;
  stream >> number;
  layoutRows = number;
  stream >> number;
  layoutCardIndex = number;
  stream >> number;
  layoutTableSkipCells = number;
  stream >> layoutTableOnCellOverflowYResizeCell >> overlayScrollBar >> drawInInvertOrder;
  // The same order as in Save, vertical before horizontal; the numbers are stored as read, without
  // a check against kFlexNames.
  int32_t* flexes[4] = {&overflowY, &overflowX, &underflowY, &underflowX};
  for (int32_t* flexField : flexes) {
    stream >> number;
    *flexField = number;
  }
  stream >> boxScale;
  // The same range as the attribute: anything else (NaN, negative, absurd) means no scale.
  if (!(boxScale > 0.0f && boxScale <= 100.0f)) boxScale = 0.0f;
  // The test comes after the range check and before any child is read, so the children are read
  // under the scale that will stay in force for the box.
  if (ScaleOf(this) > 1.5f) boxScale = 0.0f;
  int childCount = 0;
  // Kept aside until the bar's part, which lies between the count and the children, has been read.
  stream >> childCount;

  if (layout == TVOZADEzarerBoxLayout::VerticalScroll) {
    DisposeScrollBar();
    scrollBar = new TVOZADEzarerElementVScrollBar;
    unsigned int unsignedNumber = 0;
    stream >> scrollBar->showTrackBar;
    stream >> unsignedNumber;
    scrollBar->timerInterval = unsignedNumber;
    stream >> scrollBar->autoScroll >> scrollBar->smothScroll;
    stream >> number;
    scrollBar->autoScrollPixelsPerSecond = number;
    stream >> scrollBar->avoidMarginRescale;
    stream >> number;
    scrollBar->iscrollShadowMode = number;
    stream >> number;
    scrollBar->scrollmode = number;
    scrollBar->margin.Read(stream);
    stream >> unsignedNumber;
    scrollBar->foregrounds[kStateNormal] = TColorIG(static_cast<uint32_t>(unsignedNumber));
    TVOZADEzarerBackground& background = scrollBar->backgrounds[kStateNormal];
    background.Read(stream);
    // The stream holds only the bitmap's name; the pointer is looked up in the resources of the
    // page this box now belongs to. Without a page the name stays and no bitmap is set.
    if (page && !background.imageName.IsEmpty())
      background.bitmap = page->resourceManager.GetBitmap(background.imageName.c_str());
    scrollBar->Create(engine, page, this, nullptr, nullptr);
  }

  // A box without children ends here in the normal way, and so does one whose stream has failed
  // already.
  if (stream.Fallo() || childCount <= 0) return;
  // The children's records are still ahead in the stream. Returning without reading them would
  // leave the next reader in the middle of them, so both cases abandon the stream. No engine means
  // that there is no factory to make the children.
  if (streamDepth >= kMaxStreamDepth || !engine) {
    AbandonStream(stream);
    return;
  }
  // Held by an object so that an error thrown by a child's reader still unwinds the count.
  struct DepthGuard {
    DepthGuard() { streamDepth++; }
    ~DepthGuard() { streamDepth--; }
  } depthGuard;
  {
    // Forced, because the stored lengths were resolved under boxScale and need it even when the
    // engine's scale is fixed. The unforced scope inside AddChild then changes nothing and this
    // one stays in force.
    TScaleScope scope(*this, true);
    for (int i = 0; i < childCount; i++) {
      char marker = 0;
      DString childTag;
      stream >> marker >> childTag;
      // Tested before the tag is used, since a failed read gives no usable marker or tag.
      if (stream.Fallo()) break;
      // A damaged record or a tag the factory does not know: nothing after it can be read in
      // step, so the whole stream stops here and what was read stays.
      TVOZADEzarerElement* child = marker == '*' ? engine->CreateElement(childTag) : nullptr;
      if (!child) {
        AbandonStream(stream);
        break;
      }
      // By now VerticalInverted has become Vertical, so AddChild appends and the stored order is
      // kept. A child that is a box comes back to ReadBoxPart through its Create and reads its own
      // children before the next sibling's turn.
      AddChild(child, nullptr, &stream);
      // A failure deeper in the tree ends the loop at each level above it; the elements read so
      // far stay in the tree.
      if (stream.Fallo()) break;
    }
  }
}

// ---- detaching and copying ----

void TVOZADEzarerElementBox::Detach() {
  // The children are disposed of, but the bar is only detached: it stays the box's until
  // DisposeScrollBar or the destructor.
  RemoveAllChildren();
  if (scrollBar) scrollBar->Detach();
  TVOZADEzarerElement::Detach();
}

void TVOZADEzarerElementBox::CopyFrom(const TVOZADEzarerElement* source) {
  // Copying a box onto itself would add clones to the very list that is being walked, and the walk
  // would not end.
  if (!source || source == this) return;
  TVOZADEzarerElement::CopyFrom(source);
  const TVOZADEzarerElementBox* other = dynamic_cast<const TVOZADEzarerElementBox*>(source);
  // A source that is no box still gives its common element part; there is nothing more to take
  // from it.
  if (!other) return;
  layout = other->layout;
  layoutColumns = other->layoutColumns;
  layoutRows = other->layoutRows;
  layoutCardIndex = other->layoutCardIndex;
  layoutTableSkipCells = other->layoutTableSkipCells;
  layoutTableOnCellOverflowYResizeCell = other->layoutTableOnCellOverflowYResizeCell;
  overflowY = other->overflowY;
  overflowX = other->overflowX;
  underflowY = other->underflowY;
  underflowX = other->underflowX;
  boxScale = other->boxScale;
  keepsLeftToRight = other->keepsLeftToRight;
  // The clones join the children the box already has, as nothing is removed first. The source's
  // scroll bar is not copied.
  for (int32_t i = 0; i < other->childElements.Count(); i++) {
    TVOZADEzarerElement* clone = other->childElements.Get(i)->Clone();
    // A child whose Clone gives null is left out. AddChild creates the others from neither node
    // nor stream, the way of elements built by code.
    if (clone) AddChild(clone, nullptr, nullptr);
  }
}

// ---- searches and walks ----

TVOZADEzarerElement* TVOZADEzarerElementBox::FindById(const char* text, bool reportMissing) {
  if (!text) return nullptr;
  if (id == text) return this;
  // Depth first in list order: with the same id twice in the tree, the one met first wins, and the
  // box itself comes before its children.
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(child);
    // Boxes below are searched without a report, so an id missing from one branch raises no error
    // while other branches are still to be searched. Only the call that was asked to report does
    // so.
    TVOZADEzarerElement* found = box ? box->FindById(text, false) : (child->id == text ? child : nullptr);
    if (found) return found;
  }
  // A missing id is fatal when the report is asked for: the message is shown and the engine is
  // told to terminate. Null is still returned, so the caller has to cope with it.
  if (reportMissing && engine) {
    DString message("Element '");
    message << text << "' not found in xml.";
    engine->ShowErrorMessage(message.c_str(), "");
    engine->Terminate();
  }
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByName(const char* text) {
  if (!text) return nullptr;
  if (name == text) return this;
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    TVOZADEzarerElementBox* box = dynamic_cast<TVOZADEzarerElementBox*>(child);
    // The same walk as FindById, but a name that is missing is only answered with null.
    TVOZADEzarerElement* found = box ? box->FindByName(text) : (child->name == text ? child : nullptr);
    if (found) return found;
  }
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByUniqueId(int32_t id_) {
  if (uniqueId == id_) return this;
  // The bar is not among the children, so the searches that should find it have to ask for it
  // separately. It counts only while the layout is the scrolling one.
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar && scrollBar->uniqueId == id_) return scrollBar;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (TVOZADEzarerElement* found = childElements.Get(i)->FindByUniqueId(id_)) return found;
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByClass(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByClass(text)) return self;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (TVOZADEzarerElement* found = childElements.Get(i)->FindByClass(text)) return found;
  return nullptr;
}

TVOZADEzarerElement* TVOZADEzarerElementBox::FindByTag(const char* text) {
  if (TVOZADEzarerElement* self = TVOZADEzarerElement::FindByTag(text)) return self;
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar && scrollBar->FindByTag(text)) return scrollBar;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (TVOZADEzarerElement* found = childElements.Get(i)->FindByTag(text)) return found;
  return nullptr;
}

void TVOZADEzarerElementBox::CollectDescendants(VectorP<TVOZADEzarerElement>& list, bool onlyVisibleEnabled) {
  for (int32_t i = 0; i < childElements.Count(); i++) {
    TVOZADEzarerElement* child = childElements.Get(i);
    // A hidden or disabled child is skipped with its whole subtree, so its visible descendants are
    // not listed either.
    if (onlyVisibleEnabled && (!child->visible || !child->enabled)) continue;
    // A parent is listed before its descendants, and children in list order. The scroll bar is not
    // part of the list.
    list.Add(child);
    child->CollectDescendants(list, onlyVisibleEnabled);
  }
}

// ---- geometry ----

void TVOZADEzarerElementBox::GetScreenRect(TRectIG& rect) {
  TVOZADEzarerElement::GetScreenRect(rect);
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar) {
    // The offset is cut to whole pixels before it is taken off both edges, so the height of the
    // rectangle does not change.
    const int32_t offset = static_cast<int32_t>(scrollBar->scrollOffset);
    rect.top -= offset;
    rect.bottom -= offset;
  }
}

void TVOZADEzarerElementBox::GetAbsoluteRect(TVOZADEzarerRect& rect) {
  TVOZADEzarerElement::GetAbsoluteRect(rect);
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar) {
    // Here the cut comes after the subtraction, as in Paint: with top 100 and offset 10.6 this
    // gives 89, whereas GetScreenRect gives 90.
    rect.top = static_cast<int32_t>(rect.top - scrollBar->scrollOffset);
    rect.bottom = static_cast<int32_t>(rect.bottom - scrollBar->scrollOffset);
  }
}

int32_t TVOZADEzarerElementBox::GetPreferredHeight(int32_t forWidth) {
  // Only unit 0 asks for a measured height; a height given in another unit stands as it is and is
  // not held to the limits here.
  if (unitHeight != 0) return GetHeight();
  // The content has to be measured at the scale it is arranged and painted with, so SetBounds and
  // Paint open the same scope.
  TScaleScope scope(*this);
  const int32_t d = MeasureContentHeight(forWidth);
  const TVOZADEzarerBorder& border = borders[kStateNormal];
  // Summed in 64 bits, because paddings from a page can be large enough to overflow an int32.
  const int64_t total = static_cast<int64_t>(padding.GetTop()) + padding.GetBottom() + border.GetTopWidth() +
                        border.GetBottomWidth() + d;
  // The maximum is applied last and wins when the limits contradict each other: a minimum of 100,
  // a maximum of 80 and a total of 50 give 80.
  const int64_t result = std::min<int64_t>(std::max<int64_t>(minimumHeight, total), maximumHeight);
  return static_cast<int32_t>(result);
}

int32_t TVOZADEzarerElementBox::GetPreferredWidth(int32_t forHeight) {
  if (unitWidth != 0) return GetWidth();
  TScaleScope scope(*this);
  const int32_t d = MeasureContentWidth(forHeight);
  // The border counts twice with its one width here, while the height asks for the top and bottom
  // widths separately.
  const int64_t total = static_cast<int64_t>(padding.GetLeft()) + padding.GetRight() +
                        2 * static_cast<int64_t>(borders[kStateNormal].width) + d;
  const int64_t result = std::min<int64_t>(std::max<int64_t>(minimumWidth, total), maximumWidth);
  return static_cast<int32_t>(result);
}

void TVOZADEzarerElementBox::SetBounds(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  TScaleScope scope(*this);
  // A box that can tell how much room is missing arranges itself in turns; for others one pass is
  // enough.
  if (roomMissing) {
    ArrangeGivingWay(left_, top_, width_, height_);
    return;
  }
  // The box takes its own bounds first, then places its children inside them.
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
  ArrangeChildren(width_, height_);
}

namespace {

// The elements of box's tree that give way for it or still hold what they gave, not looking
// inside a box below that runs turns of its own.
void BoxGivingWayParts(TVOZADEzarerElementBox* box, std::vector<TVOZADEzarerElement*>& parts) {
  for (int32_t i = 0; i < box->childElements.Count(); i++) {
    TVOZADEzarerElement* child = box->childElements.Get(i);
    if (!child) continue;
    // A part that still holds what it gave is listed even when it has no steps any more; otherwise
    // nobody would take its smaller or hidden state back.
    if (!child->giveWay.empty() || child->givenWay.sized || child->givenWay.hidden) parts.push_back(child);
    auto* inner = dynamic_cast<TVOZADEzarerElementBox*>(child);
    if (inner && !inner->roomMissing) BoxGivingWayParts(inner, parts);
  }
}

}  // namespace

void TVOZADEzarerElementBox::ArrangeGivingWay(int32_t left_, int32_t top_, int32_t width_, int32_t height_) {
  // Every layout starts from the parts whole, so that a box that grows shows them again.
  std::vector<TVOZADEzarerElement*> parts;
  BoxGivingWayParts(this, parts);
  // Stays -1 when neither the parts nor the box have steps, and the loop of turns is then skipped.
  // With steps in turns 0 and 2 the loop also passes turn 1, where nothing changes and nothing is
  // laid out again.
  int32_t lastTurn = -1;
  for (TVOZADEzarerElement* part : parts) {
    part->TakeBackWay();
    for (const TVOZADEzarerGiveWay& step : part->giveWay) lastTurn = std::max(lastTurn, step.turn);
  }
  for (const TVOZADEzarerGiveWay& step : giveWay) lastTurn = std::max(lastTurn, step.turn);
  // Sizes measured while the parts were reduced are out of date once they have been taken back, so
  // the caches go before the new layout.
  ClearSizeCache();
  TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
  // The first pass lays everything out whole; roomMissing can only judge a finished layout.
  ArrangeChildren(width_, height_);
  for (int32_t turn = 0; turn <= lastTurn; turn++) {
    // Asked again after each turn, so the later turns are spared as soon as the parts have given
    // enough.
    const int32_t missing = roomMissing ? roomMissing() : 0;
    if (missing <= 0) return;
    bool changed = false;
    for (const TVOZADEzarerGiveWay& step : giveWay) {
      // The box's own margin step: it moves to the top and takes the full height of its parent, or
      // of the screen when it has no parent. The new values hold for the remaining turns too.
      if (step.turn != turn || step.height != TVOZADEzarerGiveWay::kMargins) continue;
      top_ = 0;
      height_ = parent ? parent->height : engine ? engine->configuration.screenHeight : height_;
      changed = true;
    }
    for (TVOZADEzarerElement* part : parts)
      for (const TVOZADEzarerGiveWay& step : part->giveWay)
        if (step.turn == turn && part->GiveWay(step, missing)) changed = true;
    if (!changed) continue;
    // A part that gave way has another size, so measurements are dropped and the whole box is
    // placed anew before the next question.
    ClearSizeCache();
    TVOZADEzarerElement::SetBounds(left_, top_, width_, height_);
    ArrangeChildren(width_, height_);
  }
}

int32_t TVOZADEzarerElementBox::GivenWayCount() {
  std::vector<TVOZADEzarerElement*> parts;
  BoxGivingWayParts(this, parts);
  int32_t count = 0;
  // A part counts once even when it is both reduced and hidden. The box's own margin step is not
  // counted.
  for (const TVOZADEzarerElement* part : parts) count += part->givenWay.sized || part->givenWay.hidden ? 1 : 0;
  return count;
}

// ---- attributes ----

void TVOZADEzarerElementBox::SetAttribute(const char* name_, const char* value) {
  if (!name_) return;
  if (!value) value = "";
  if (std::strcmp(name_, "layout") == 0) {
    const int32_t v = IndexOfName(value, kLayoutNames, 17);
    // An unknown name keeps the layout. The value is only stored: children already in the list
    // keep their order, so VerticalInverted has to be set before the children are added.
    if (v >= 0) layout = v;
    return;
  }
  const struct {
    const char* name;
    int32_t* member;
  } integers[] = {{"layoutRows", &layoutRows},
                  {"layoutColumns", &layoutColumns},
                  {"layoutCardIndex", &layoutCardIndex},
                  {"layoutTableSkipCells", &layoutTableSkipCells}};
  for (const auto& entry : integers) {
    if (std::strcmp(name_, entry.name) == 0) {
      *entry.member = AtoiInt32(value);
      return;
    }
  }
  if (std::strcmp(name_, "layoutTableOnCellOverflowYResizeCell") == 0) {
    layoutTableOnCellOverflowYResizeCell = std::strcmp(value, "true") == 0;
    return;
  }
  if (std::strcmp(name_, "drawInInvertOrder") == 0) {
    drawInInvertOrder = std::strcmp(value, "true") == 0;
    return;
  }
  // The third column is the number of names accepted. "FlexSecondChild" is the fourth, so the
  // underflow attributes refuse it and keep their value.
  const struct {
    const char* name;
    int32_t* member;
    int32_t names;
  } flexes[] = {{"overflowY", &overflowY, 4},
                {"overflowX", &overflowX, 4},
                {"underflowY", &underflowY, 3},
                {"underflowX", &underflowX, 3}};
  for (const auto& entry : flexes) {
    if (std::strcmp(name_, entry.name) == 0) {
      const int32_t v = IndexOfName(value, kFlexNames, entry.names);
      if (v >= 0) *entry.member = v;
      return;
    }
  }
  if (std::strcmp(name_, "boxScale") == 0) {
    // A decimal scale; text that is no number, or a scale that is not positive and finite,
    // leaves the skin scale in force.
    const float scale = std::strtof(value, nullptr);
    // The comparisons are false for NaN, so that ends as 0 as well. "1.5" gives 1.5, while "abc",
    // "-1" and "200" give 0, the value by which TScaleScope knows that there is no own scale.
    boxScale = scale > 0.0f && scale <= 100.0f ? scale : 0.0f;
    return;
  }
  // Names that the box does not know go on to the common attributes, with value already made
  // non-null.
  TVOZADEzarerElement::SetAttribute(name_, value);
}

DString TVOZADEzarerElementBox::GetAttribute(const char* name_) {
  if (!name_) return TVOZADEzarerElement::GetAttribute(name_);
  DString text;
  if (std::strcmp(name_, "layout") == 0) {
    // ReadBoxPart stores the layout number without a check, so it can lie outside the names; the
    // text is then empty.
    if (layout >= 0 && layout < 17) text = kLayoutNames[layout];
    return text;
  }
  const struct {
    const char* name;
    int32_t value;
  } integers[] = {{"layoutRows", layoutRows},
                  {"layoutColumns", layoutColumns},
                  {"layoutCardIndex", layoutCardIndex},
                  {"layoutTableSkipCells", layoutTableSkipCells}};
  for (const auto& entry : integers) {
    if (std::strcmp(name_, entry.name) == 0) {
      text << static_cast<int>(entry.value);
      return text;
    }
  }
  if (std::strcmp(name_, "layoutTableOnCellOverflowYResizeCell") == 0) {
    text = layoutTableOnCellOverflowYResizeCell ? "true" : "false";
    return text;
  }
  if (std::strcmp(name_, "drawInInvertOrder") == 0) {
    text = drawInInvertOrder ? "true" : "false";
    return text;
  }
  if (std::strcmp(name_, "boxScale") == 0) {
    text << boxScale;
    return text;
  }
  return TVOZADEzarerElement::GetAttribute(name_);
}

// ---- keys and wheel ----

void TVOZADEzarerElementBox::OnMouseWheel(int32_t x, int32_t y, int32_t delta) {
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar) {
    // A notch moves the box's rows as a list's wheel moves its own: by whole rows of the mean
    // height of the shown children, never by less than the bar's line.
    int32_t rows = 0;
    for (int32_t i = 0; i < childElements.Count(); i++) {
      const TVOZADEzarerElement* child = childElements.Get(i);
      if (child && child->visible && child != scrollBar) rows++;
    }
    // With a content height of 600 and 12 shown children a row is 50; if the bar's line step is
    // 60, a notch goes by 60. Without shown children the row is 0 and the line step decides.
    const int32_t row = rows > 0 ? scrollBar->contentHeight / rows : 0;
    scrollBar->WheelByRows(delta, std::max(row, scrollBar->lineStep));
    return;
  }
  // The point is relative to this box, so its own place is added for the parent: (5, 5) in a box
  // at (40, 10) becomes (45, 15). The event climbs until a scrolling box takes it or there is no
  // parent left.
  if (parent) parent->OnMouseWheel(x + left, y + top, delta);
}

void TVOZADEzarerElementBox::OnKeyDown(int32_t key, bool& handled, bool& handled2) {
  // A box answers these keys only when it has a command. Otherwise they climb to the parent, so a
  // plain container does not swallow them.
  if ((key == VK_RETURN || key == VK_SPACE) && !onCommand.IsEmpty()) {
    pressed = 1;
    handled = true;
    Invalidate();
    return;
  }
  if (parent) parent->OnKeyDown(key, handled, handled2);
}

void TVOZADEzarerElementBox::OnKeyUp(int32_t key, bool& handled, int32_t heldMs) {
  if ((key == VK_RETURN || key == VK_SPACE) && !onCommand.IsEmpty()) {
    // The pressed state is cleared and the repaint asked for before the command runs, since the
    // command may remove the box. Nothing of the box may be touched after RaiseCommand.
    pressed = 0;
    handled = true;
    Invalidate();
    // A copy: the command may change or remove what raised it.
    const DString command = onCommand;
    RaiseCommand(command.c_str(), 0, 0, true);
    return;
  }
  if (parent) parent->OnKeyUp(key, handled, heldMs);
}

// ---- painting ----

void TVOZADEzarerElementBox::Paint(IDC* idc, int32_t originX, int32_t originY) {
  if (!idc) return;
  TScaleScope scope(*this);
  // Positions from a page can be anything. Far outside any screen nothing shows, so the
  // origin and the box's rectangle are held to a range whose small offsets (borders, children's
  // positions) cannot overflow.
  constexpr double kPaintLimit = 1 << 28;
  // The sums are made in double and then held to 268435456 either way, so an origin near the int32
  // limit cannot overflow before it is cut. Even two such values added together still fit an
  // int32.
  auto held = [&](double v) { return static_cast<int32_t>(std::max(-kPaintLimit, std::min(v, kPaintLimit))); };
  const int32_t x = held(static_cast<double>(originX) + left);
  const int32_t y = held(static_cast<double>(originY) + top);
  const TRectIG full(x, y, held(static_cast<double>(x) + GetWidth()), held(static_cast<double>(y) + GetHeight()));
  // With this flag the box has no background or border of its own on the screen, but its children
  // are painted as usual.
  if (!paintChildrenOnly) {
    const int32_t state = GetPaintState();
    // In the normal state the background fills only the area inside the border; in any other state
    // it fills the whole rectangle. The border is painted after it in both cases and lies on top.
    if (state == kStateNormal) {
      TRectIG inner = full;
      TVOZADEzarerBorder::InsetRect(inner, borders[kStateNormal]);
      backgrounds[kStateNormal].Paint(idc, inner);
    } else {
      backgrounds[state].Paint(idc, full);
    }
    borders[state].Paint(idc, full);
  }

  const int32_t count = childElements.Count();
  if (layout == TVOZADEzarerBoxLayout::VerticalScroll) {
    const int32_t b = borders[kStateNormal].width;
    // Padding read from a damaged page may hold any int32 value: the edges are held in range.
    const TRectIG clip(VOZADEzarerSaturateInt32(int64_t{full.left} + b + padding.GetLeft()),
                       VOZADEzarerSaturateInt32(int64_t{full.top} + b + padding.GetTop()),
                       VOZADEzarerSaturateInt32(int64_t{full.right} - b - padding.GetRight()),
                       VOZADEzarerSaturateInt32(int64_t{full.bottom} - b - padding.GetBottom()));
    idc->PushClipRect(clip);
    // A hidden bar has its offset set back to 0, so the content is drawn from its start. HitTest
    // adds the offset without asking whether the bar is shown, and this reset keeps the two in
    // step.
    const bool scrolled = scrollBar && scrollBar->visible;
    if (scrolled)
      scrollBar->UpdateScrollPosition();
    else if (scrollBar)
      scrollBar->scrollOffset = 0.0f;
    const float offset = scrolled ? scrollBar->scrollOffset : 0.0f;
    const int32_t childY = scrolled ? static_cast<int32_t>(y - offset) : y;
    for (int32_t i = 0; i < count; i++) {
      TVOZADEzarerElement* child = childElements.Get(i);
      if (!child->visible) continue;
      // Children's places are counted in the unscrolled content. With offset 200 and a view of
      // 100, a child is painted when its bottom is at 200 or more and its top at 300 or less.
      if (scrolled && (child->top > scrollBar->viewHeight + offset || child->top + child->GetHeight() < offset))
        continue;
      child->Paint(idc, x, childY);
    }
    // Only this box's clip goes: a scroll box inside another keeps the outer one's.
    idc->PopClipRect();
    // Painted after the clip is gone and at the unshifted y: the bar neither scrolls with the
    // content nor is cut by the padding.
    if (scrolled) scrollBar->Paint(idc, x, y);
    return;
  }

  // Painting from the last child to the first leaves the first one on top where they overlap.
  const bool inverted = layout == TVOZADEzarerBoxLayout::StackInverted || drawInInvertOrder;
  for (int32_t i = 0; i < count; i++) {
    TVOZADEzarerElement* child = childElements.Get(inverted ? count - 1 - i : i);
    if (child->visible) child->Paint(idc, x, y);
  }
}

// ---- hit-testing ----

TVOZADEzarerElement* TVOZADEzarerElementBox::HitTest(int32_t x, int32_t y) {
  const int32_t count = childElements.Count();
  // The point arrives in the parent's coordinates, while the children expect it relative to this
  // box.
  const int32_t cx = x - left;
  const int32_t cy = y - top;
  // The right and bottom edges are outside: a box at 10 with width 5 holds 10 to 14, so boxes side
  // by side do not share a pixel.
  const bool inside = x >= left && x < left + GetWidth() && y >= top && y < top + GetHeight();
  const bool lastFirst = layout == TVOZADEzarerBoxLayout::VerticalInverted ||
                         layout == TVOZADEzarerBoxLayout::Absolute || layout == TVOZADEzarerBoxLayout::Stack ||
                         layout == TVOZADEzarerBoxLayout::StackInverted;
  // A box without a background lets the point through to whatever lies behind it, unless it is
  // told to catch the mouse always.
  const bool catches = backgrounds[kStateNormal].kind != TVOZADEzarerBackground::None || catchMouseEventsAlways;

  if (!inside) {
    if (layout == TVOZADEzarerBoxLayout::VerticalInverted || layout == TVOZADEzarerBoxLayout::Absolute ||
        layout == TVOZADEzarerBoxLayout::VerticalScroll)
      return nullptr;
    // Children that reach beyond the box stay hittable where they paint something.
    for (int32_t i = 0; i < count; i++) {
      TVOZADEzarerElement* child = childElements.Get(i);
      if (!child->visible) continue;
      TVOZADEzarerElement* found = child->HitTest(cx, cy);
      // Outside the box a hit counts only when the element found has a background or catches
      // always. Any other is passed over and the next child is asked.
      if (found && (found->backgrounds[kStateNormal].kind != TVOZADEzarerBackground::None ||
                    found->catchMouseEventsAlways))
        return found;
    }
    return nullptr;
  }

  if (lastFirst) {
    for (int32_t i = count - 1; i >= 0; i--) {
      TVOZADEzarerElement* child = childElements.Get(i);
      if (!child->visible) continue;
      TVOZADEzarerElement* found = child->HitTest(cx, cy);
      if (found && found->visible) return found;
    }
    // In these layouts only children are hit. The box itself is not an answer, whatever its
    // background, and catches is not consulted.
    return nullptr;
  }

  if (layout == TVOZADEzarerBoxLayout::VerticalScroll) {
    // The bar is asked before the children because it is painted over them, and with the unshifted
    // point because it does not scroll.
    if (scrollBar && scrollBar->visible && scrollBar->IsPointOnBar(cx - scrollBar->left, cy - scrollBar->top))
      return scrollBar;
    // The children keep their unscrolled places, so the offset is added to the point: 20 pixels
    // down in a box scrolled by 200 is content position 220.
    const int32_t shifted = cy + (scrollBar ? static_cast<int32_t>(scrollBar->scrollOffset) : 0);
    for (int32_t i = 0; i < count; i++) {
      TVOZADEzarerElement* child = childElements.Get(i);
      if (!child->visible) continue;
      if (TVOZADEzarerElement* found = child->HitTest(cx, shifted)) return found;
    }
    // A scroll box is hit anywhere inside its bounds, also in the gaps between its rows and
    // without a background.
    return this;
  }

  for (int32_t i = 0; i < count; i++) {
    TVOZADEzarerElement* child = childElements.Get(drawInInvertOrder ? count - 1 - i : i);
    if (!child->visible) continue;
    if (TVOZADEzarerElement* found = child->HitTest(cx, cy)) return found;
  }
  return catches ? this : nullptr;
}

// ---- recursion over the children ----

void TVOZADEzarerElementBox::LoadFonts() {
  TVOZADEzarerElement::LoadFonts();
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->LoadFonts();
}

void TVOZADEzarerElementBox::TranslateLabel() {
  TVOZADEzarerElement::TranslateLabel();
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->TranslateLabel();
}

void TVOZADEzarerElementBox::ClearSizeCache() {
  // The whole subtree is cleared, since the size of a box rests on the sizes of what it holds.
  TVOZADEzarerElement::ClearSizeCache();
  for (int32_t i = 0; i < childElements.Count(); i++) childElements.Get(i)->ClearSizeCache();
}

int32_t TVOZADEzarerElementBox::GetMemoryUsage() {
  int32_t total = kBoxMemoryUsage;
  for (int32_t i = 0; i < childElements.Count(); i++) total += childElements.Get(i)->GetMemoryUsage();
  if (scrollBar) total += scrollBar->GetMemoryUsage();
  return total;
}

bool TVOZADEzarerElementBox::IsAnimating() {
  if (animating) return true;
  for (int32_t i = 0; i < childElements.Count(); i++)
    if (childElements.Get(i)->IsAnimating()) return true;
  // The bar is asked last, through its own flag, because the loop over the children does not reach
  // it.
  return scrollBar && scrollBar->animating;
}

// ---- kept through a rebuild of the page ----
//
// A card box keeps its card (numbers); a scrolling box where it is scrolled (scroll): the first
// child shown at the top, the part of it scrolled past (thousandths of its height) and the
// offset in pixels at the scale it had, for before the new layout has placed the children.

bool TVOZADEzarerElementBox::SaveUserState(TVOZADEzarerUserState& state) {
  const bool card = layout == TVOZADEzarerBoxLayout::CardVertical || layout == TVOZADEzarerBoxLayout::CardHorizontal;
  const bool scrolling = layout == TVOZADEzarerBoxLayout::VerticalScroll && scrollBar;
  // False tells that this box has nothing to keep: it shows no cards and does not scroll.
  if (!card && !scrolling) return false;
  state.numbers = {card ? layoutCardIndex : 0};
  if (!scrolling) return true;
  if (scrollBar->AtKeptPlace()) {
    // Not scrolled since a rebuild put it there: the place it was given, not the one this size
    // could scroll to.
    state.scroll = scrollBar->keptPlace;
    state.scale = scrollBar->keptPlaceScale;
    return true;
  }
  // A box at its very top keeps firstChild at -1, which RestoreUserState reads as "scroll to the
  // start".
  int32_t firstChild = -1, part = 0, offset = 0;
  if (scrollBar->scrollOffset > 0.0f) {
    offset = static_cast<int32_t>(scrollBar->scrollOffset);
    // The position in the content that lies at the upper edge of the visible area, below the top
    // padding.
    const float line = scrollBar->scrollOffset + static_cast<float>(padding.GetTop());
    for (int32_t i = 0; i < childElements.Count(); i++) {
      TVOZADEzarerElement* child = childElements.Get(i);
      // Hidden children and those that end at or above the line are passed; the first one left is
      // the child at the top of the view.
      if (!child->visible || static_cast<float>(child->top + child->height) <= line) continue;
      firstChild = i;
      // With the line at 220, a child at 200 that is 80 high has 20 pixels scrolled past, so part
      // is 250. A share of the height still fits when the rebuilt child is higher or lower. A
      // child that starts at the line or below it keeps 0.
      if (child->height > 0 && static_cast<float>(child->top) < line)
        part = static_cast<int32_t>((line - static_cast<float>(child->top)) * 1000.0f / static_cast<float>(child->height));
      break;
    }
  }
  // ScrollToKeptPlace uses the first two numbers, and the pixel offset serves only until there is
  // a layout.
  state.scroll = {firstChild, part, offset};
  return true;
}

bool TVOZADEzarerElementBox::RestoreUserState(const TVOZADEzarerUserState& state, bool laidOut) {
  const bool card = layout == TVOZADEzarerBoxLayout::CardVertical || layout == TVOZADEzarerBoxLayout::CardHorizontal;
  // The card is put back before the layout, so that the layout already shows it. The rebuilt page
  // may have fewer children, hence the check against the present count; an index that no longer
  // fits leaves the page's own card.
  if (card && !laidOut && state.Number(0) >= 0 && state.Number(0) < childElements.Count()) {
    layoutCardIndex = state.Number(0);
    Relayout();
  }
  if (layout != TVOZADEzarerBoxLayout::VerticalScroll || !scrollBar) return true;
  // The default -1 makes a state without a scroll part behave like one saved at the top.
  const int32_t firstChild = state.Scroll(0, -1);
  if (firstChild < 0) {
    scrollBar->scrollOffset = 0.0f;
    return true;
  }
  if (!laidOut) {
    // The children have no places yet: the offset follows the scale.
    const float scale = engine ? engine->configuration.skinScale : 1.0f;
    // An offset of 300 saved at scale 2 becomes 225 at scale 1.5. A saved scale of 0 gives no
    // ratio, so the box starts at its top.
    scrollBar->scrollOffset = state.scale > 0.0f ? static_cast<float>(state.Scroll(2)) * scale / state.scale : 0.0f;
    return true;
  }
  // The place has to be handed to the bar first, as ScrollToKeptPlace reads it from there. While
  // the user does not scroll, SaveUserState gives this same place back, so repeated rebuilds do
  // not drift.
  scrollBar->KeepPlace(state.scroll, state.scale);
  ScrollToKeptPlace();
  return true;
}

void TVOZADEzarerElementBox::ScrollToKeptPlace() {
  if (!scrollBar || scrollBar->keptPlace.empty()) return;
  const int32_t firstChild = scrollBar->keptPlace[0];
  // When the kept child no longer exists the present offset stays and is only clamped.
  if (firstChild >= 0 && firstChild < childElements.Count()) {
    TVOZADEzarerElement* child = childElements.Get(firstChild);
    const int32_t part = scrollBar->keptPlace.size() > 1 ? scrollBar->keptPlace[1] : 0;
    // The reverse of the sum in SaveUserState: a child now at 300, 80 high, with part 250 and a
    // top padding of 10 gives 290 + 20 = 310.
    scrollBar->scrollOffset = static_cast<float>(child->top - padding.GetTop()) +
                              static_cast<float>(child->height) * static_cast<float>(part) / 1000.0f;
  }
  scrollBar->ClampOffset();
  // Noted after the clamping, so it is the offset really in force, which may be less than the kept
  // place asks for when the content has become shorter.
  scrollBar->keptPlaceOffset = scrollBar->scrollOffset;
}
