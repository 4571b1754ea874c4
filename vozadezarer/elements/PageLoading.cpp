// TVOZADEzarerElementPage: loading a page's description (compiled page or XML with its user
// controls expanded and the stylesheet applied) and the compiled page record.
#include <climits>
#include <cstring>
#include <string>

#include "skin/Configuration.h"
#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"
#include "FicheroUMBdatos.h"

// ---- compiled page record ----

void TVOZADEzarerElementPage::ReadPageRecord(TFicheroUMB& stream, TVOZADEzarerElement* parent_) {
  char marker = 0;
  DString storedTag;
  stream >> marker >> storedTag;
  bool broken = false;
  try {
    TVOZADEzarerElementBox::Create(engine, this, parent_, nullptr, &stream);
  } catch (const TXErrorVectoresPV&) {
    // A child tag that the factory does not make arrives as a null child: the page keeps
    // what was read before it, as for any other broken stream.
    broken = true;
  }
  stream >> avoidChangeFocus >> avoidPreviousPageBackgroundEffect >> focusToFirstVisibleElementOnLoad;
  int storedTransition = 0;
  stream >> storedTransition;
  transition = storedTransition;
  char last = 0;
  stream >> last;
  if ((broken || stream.Fallo() || last != '_') && engine)
    engine->ShowErrorMessage("Error opening page, last byte must be '_'.", "Open page");
}

void TVOZADEzarerElementPage::Save(TFicheroUMB& stream) {
  TVOZADEzarerElementBox::Save(stream);
  stream << avoidChangeFocus << avoidPreviousPageBackgroundEffect << focusToFirstVisibleElementOnLoad;
  stream << static_cast<int>(transition);
  stream << '_';
}

// ---- loading a description ----

namespace {

// Holds the engine's landscape flag at the orientation a page asks for while its files are
// looked up, and puts it back.
class TOrientationScope {
 public:
  TOrientationScope(TVOZADEzarer* engine, bool portraitOnly, bool landscapeOnly) {
    if (!engine || engine->fixedScale || !(portraitOnly || landscapeOnly)) return;
    flag_ = &engine->configuration.landscape;
    saved_ = *flag_;
    *flag_ = !portraitOnly;
  }
  ~TOrientationScope() { Restore(); }
  TOrientationScope(const TOrientationScope&) = delete;
  TOrientationScope& operator=(const TOrientationScope&) = delete;
  void Restore() {
    if (flag_) *flag_ = saved_;
    flag_ = nullptr;
  }

 private:
  bool* flag_ = nullptr;
  bool saved_ = false;
};

// Parses text into document; the reader works in place on a copy.
void ParseText(TVOZADEzarerXml& document, const DString& text) {
  std::string copy(text.c_str());
  document.Parse(&copy[0]);
}

}  // namespace

void TVOZADEzarerElementPage::ExpandUserControls(TVOZADEzarerXml& document) {
  // One pass over the nodes of the page itself: user controls inside an expanded control's
  // description stay unexpanded and load themselves when created.
  VectorP<TVOZADEzarerXml> nodes(10, 10, false);
  document.FindAllByTag("usercontrol", nodes);
  for (int32_t i = 0; i < nodes.Count(); i++) {
    TVOZADEzarerXml* node = nodes.Get(i);
    DString text;
    DString fileName = node->GetAttributeString("type", "");
    fileName << ".xml";
    resourceManager.ReadTextFile(text, fileName, nullptr);
    if (text.IsEmpty()) continue;  // the control loads (and reports) itself when created
    TVOZADEzarerXml parsed;
    ParseText(parsed, text);
    // A description that would take the page past the nesting budget stays unexpanded: the
    // control then refuses it, with the message, when it is created.
    int32_t level = 0;
    for (const TVOZADEzarerXml* up = node; up; up = up->parent) level++;
    if (level - 1 + TVOZADEzarerElementUserControl::LevelsOf(parsed) > TVOZADEzarerElementUserControl::kMaxNesting)
      continue;
    node->CopyFrom(&parsed);
    node->SetAttribute("usercontrolexpanded", "true");
  }
}

bool TVOZADEzarerElementPage::LoadFromFile(TVOZADEzarer* engine_, TVOZADEzarerElementPage*,
                                           TVOZADEzarerElement* parent_, const char* fileName) {
  const DString name(fileName ? fileName : "");
  lowerName = name;
  lowerName.A_Minusculas(true);
  if (engine_) resourceManager.engine = engine_;
  if (!resourceManager.engine) return false;

  TOrientationScope orientation(engine_, portraitOnly, landscapeOnly);
  bool found = false;
  DString reason;
  DString compiledName = name;
  if (TFicheroUMB* file = resourceManager.OpenCompiledPage(compiledName, &reason)) {
    loadedFileName = name;
    TFicheroUMBdatos memory;
    const bool read = memory.AbreCopia(*file);
    file->CierraEx();
    delete file;
    orientation.Restore();
    if (read) {
      TVOZADEzarerElementPage::Create(engine_, this, parent_, nullptr, &memory);
    } else if (engine_) {
      engine_->ShowErrorMessage("Error opening page, last byte must be '_'.", "Open page");
    }
    memory.CierraEx();
    found = true;
  } else {
    DString text;
    DString textName = name;
    textName << ".xml";
    reason = "";
    resourceManager.ReadTextFile(text, textName, &reason);
    loadedFileName = name;
    loadedFileName << ".xml";
    if (!text.IsEmpty()) {
      TVOZADEzarerXml document;
      ParseText(document, text);
      ExpandUserControls(document);
      orientation.Restore();
      if (engine_) engine_->configuration.styleSheet.Apply(&document);
      TVOZADEzarerElementPage::Create(engine_, this, parent_, &document, nullptr);
      found = true;
    } else if (engine_) {
      DString message("Error loading ");
      message << name << ".xml" << ": " << reason;
      engine_->ShowErrorMessage(message.c_str(), "Open page");
      engine_->Terminate();
    }
  }
  TranslateLabel();
  LoadFonts();
  return found;
}
