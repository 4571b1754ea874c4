// TVOZADEzarerElementUserControl: a box that loads its content from a description of its own.
#include "elements/ElementUserControl.h"

#include <string>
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

}  // namespace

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
  if (expanded) return;

  const DString type = GetType();
  if (IsLoading(type)) {
    ReportLoadFailure(engine_, type, "the description includes itself");
    return;
  }
  if (!page_) return;  // descriptions are found through the page's resources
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
