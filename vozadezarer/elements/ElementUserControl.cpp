// TVOZADEzarerElementUserControl: a box that loads its content from a description of its own.
#include "elements/ElementUserControl.h"

#include <string>
#include <utility>
#include <vector>

#include "skin/Configuration.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"
#include "FicheroUMBdatos.h"

namespace {

// Types whose description is being built right now, outermost first. A description that
// includes its own type, directly or through other user controls, finds it here instead of
// loading itself again without end. Pages and elements live on the user-interface thread
// only, so one list serves every engine.
std::vector<std::string>& LoadingTypes() {
  static std::vector<std::string> types;
  return types;
}

class TLoadingScope {
 public:
  explicit TLoadingScope(const DString& type) { LoadingTypes().emplace_back(type.c_str()); }
  ~TLoadingScope() { LoadingTypes().pop_back(); }
  TLoadingScope(const TLoadingScope&) = delete;
  TLoadingScope& operator=(const TLoadingScope&) = delete;
};

bool IsLoading(const DString& type) {
  for (const std::string& loading : LoadingTypes())
    if (type == loading.c_str()) return true;
  return false;
}

void ReportLoadFailure(TVOZADEzarer* engine, const DString& type, const DString& reason) {
  if (!engine) return;
  DString message("Error loading ");
  message << type << ".xml" << ": " << reason;
  engine->ShowErrorMessage(message.c_str(), "Open userControl");
  engine->Terminate();
}

DString NestingReason() {
  DString reason("user controls nest deeper than ");
  reason << static_cast<int>(TVOZADEzarerElementUserControl::kMaxNesting) << " levels";
  return reason;
}

// The levels of element's subtree (1 for an element without children), walked without
// recursion so that a tree of any depth can be measured.
int32_t SubtreeLevels(TVOZADEzarerElement* element) {
  int32_t deepest = 0;
  std::vector<std::pair<TVOZADEzarerElement*, int32_t>> pending{{element, 1}};
  while (!pending.empty()) {
    const auto [current, level] = pending.back();
    pending.pop_back();
    if (level > deepest) deepest = level;
    const auto* box = dynamic_cast<const TVOZADEzarerElementBox*>(current);
    if (!box) continue;
    for (int32_t i = 0; i < box->childElements.Count(); i++)
      if (TVOZADEzarerElement* child = box->childElements.Get(i)) pending.emplace_back(child, level + 1);
  }
  return deepest;
}

}  // namespace

int32_t TVOZADEzarerElementUserControl::LevelOf(const TVOZADEzarerElement* element) {
  int32_t level = 0;
  for (; element; element = element->parent) level++;
  return level;
}

int32_t TVOZADEzarerElementUserControl::LevelsOf(const TVOZADEzarerXml& node) {
  int32_t deepest = 0;
  std::vector<std::pair<const TVOZADEzarerXml*, int32_t>> pending{{&node, 1}};
  while (!pending.empty()) {
    const auto [current, level] = pending.back();
    pending.pop_back();
    if (level > deepest) deepest = level;
    for (int32_t i = 0; i < current->children.Count(); i++) {
      const TVOZADEzarerXml* child = current->children.Get(i);
      if (child && child->tag != "#text") pending.emplace_back(child, level + 1);
    }
  }
  return deepest;
}

TVOZADEzarerElementUserControl::TVOZADEzarerElementUserControl() { tag = "usercontrol"; }

TVOZADEzarerElementUserControl::~TVOZADEzarerElementUserControl() = default;

DString TVOZADEzarerElementUserControl::GetType() const {
  const int32_t slash = tag.strstr("/");
  if (slash < 0) return tag;
  return DString(tag.c_str() + slash + 1);
}

void TVOZADEzarerElementUserControl::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                            TVOZADEzarerElement* parent_, TVOZADEzarerXml* node,
                                            TFicheroUMB* stream) {
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, node, stream);
  if (stream) {
    stream->operator>>(expanded);
  } else if (node) {
    expanded = node->GetAttributeBool("usercontrolexpanded", expanded);
  }
  const DString type = GetType();
  if (expanded) {
    // Content that came expanded (with the page's description or record) is built by now;
    // where it lands too deep (a page hosted in a frame, a record read below other
    // controls) it goes again before anything lays it out.
    if (LevelOf(parent_) + SubtreeLevels(this) > kMaxNesting) {
      RemoveAllChildren();
      ReportLoadFailure(engine_, type, NestingReason());
    }
    return;
  }

  if (IsLoading(type)) {
    ReportLoadFailure(engine_, type, "the description includes itself");
    return;
  }
  if (!page_) return;  // descriptions are found through the page's resources
  // This control's level in the page's tree: its content may only add what the budget has
  // left. Checked before anything is read, so a chain of controls stops where it crosses.
  const int32_t level = LevelOf(parent_) + 1;
  if (level > kMaxNesting) {
    ReportLoadFailure(engine_, type, NestingReason());
    return;
  }
  TLoadingScope loading(type);

  DString compiledName = type;
  if (TFicheroUMB* file = page_->resourceManager.OpenCompiledPage(compiledName, nullptr)) {
    TFicheroUMBdatos memory;
    const bool read = memory.AbreCopia(*file);
    file->CierraEx();
    delete file;
    if (read) {
      char marker = 0;
      DString storedTag;
      memory >> marker >> storedTag;
      TVOZADEzarerElementBox::Create(engine_, page_, parent_, nullptr, &memory);
      expanded = true;
      // A compiled record's depth shows only once it is read (the reader bounds the record
      // alone); content beyond the budget goes again before anything lays it out.
      if (level - 1 + SubtreeLevels(this) > kMaxNesting) {
        RemoveAllChildren();
        ReportLoadFailure(engine_, type, NestingReason());
      }
    }
    memory.CierraEx();
    return;
  }

  DString text;
  DString fileName = type;
  fileName << ".xml";
  DString reason;
  page_->resourceManager.ReadTextFile(text, fileName, &reason);
  if (text.IsEmpty()) {
    ReportLoadFailure(engine_, type, reason);
    return;
  }
  TVOZADEzarerXml document;
  std::string copy(text.c_str());
  document.Parse(&copy[0]);
  // The description's root is this control itself.
  if (level - 1 + LevelsOf(document) > kMaxNesting) {
    ReportLoadFailure(engine_, type, NestingReason());
    return;
  }
  document.SetAttribute("id", id.IsEmpty() ? type.c_str() : id.c_str());
  document.SetAttribute("class", className.c_str());
  if (engine_) engine_->configuration.styleSheet.Apply(&document);
  TVOZADEzarerElementBox::Create(engine_, page_, parent_, &document, nullptr);
  expanded = true;
}

void TVOZADEzarerElementUserControl::LoadFromResource(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_,
                                                      TVOZADEzarerElement* parent_, const char* resourceName) {
  if (!page_) return;
  DString name(resourceName ? resourceName : "");
  TFicheroUMB* file = page_->resourceManager.OpenCompiledPage(name, nullptr);
  if (!file) return;
  TFicheroUMBdatos memory;
  const bool read = memory.AbreCopia(*file);
  file->CierraEx();
  delete file;
  if (!read) return;
  char marker = 0;
  DString storedTag;
  memory >> marker >> storedTag;
  Create(engine_, page_, parent_, nullptr, &memory);
  memory.CierraEx();
}

void TVOZADEzarerElementUserControl::CopyFrom(const TVOZADEzarerElement* source) {
  TVOZADEzarerElementBox::CopyFrom(source);
  if (const auto* other = dynamic_cast<const TVOZADEzarerElementUserControl*>(source)) expanded = other->expanded;
}

void TVOZADEzarerElementUserControl::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  stream << expanded;
}
