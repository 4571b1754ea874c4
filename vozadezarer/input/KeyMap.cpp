// The key-map file of the keys manager: an XML document whose first element (its tag is not
// looked at) holds
//
//   <keyAtributes shortLongTicksUmbral="650" pressedTicksUmbral="150" />
//   <keyReplace from="112" to="13" comments="..." />                      one per replacement
//   <keyDefinition key="38" key2="0" when="pressed" onlyInPages="*" break="false"
//                  command="..." comments="..." editable="true" title="..." commandAux="..." />
//
// read with the engine's XML reader (attribute names match by prefix, so the writer keeps
// "key" before "key2" and "command" before "commandAux") and written with its writer, which
// encodes nothing: a value holding a double quote does not read back whole.
#include <vector>

#include "FicheroUMB.h"
#include "input/KeysManager.h"
#include "NomFitx.h"
#include "skin/VOZADEzarerXml.h"

namespace {

const char* const kWhenNames[6] = {"press", "pressed", "shortpressed", "longpressed", "unpress", "twokeyspress"};

int32_t ParseWhen(const DString& text) {
  for (int32_t i = 0; i < 6; i++)
    if (text == kWhenNames[i]) return i;
  return TVOZADEzarerKeysManager::kUnpress;
}

DString Decimal(int32_t value) {
  DString text;
  text << static_cast<int>(value);
  return text;
}

const char* Flag(bool value) { return value ? "true" : "false"; }

// A new child of parent with tag (owned by parent).
TVOZADEzarerXml* AddChild(TVOZADEzarerXml& parent, const char* tag) {
  auto* child = new TVOZADEzarerXml();
  child->tag = tag;
  child->parent = &parent;
  parent.children.Add(child);
  return child;
}

}  // namespace

bool TVOZADEzarerKeysManager::Load(const DString& path) {
  loadError = "";
  TFicheroUMB file;
  if (!file.Abre(TStringNomFitx(path), FICHUMB_READ | FICHUMB_TEXT)) return false;
  if (file.FileSize64() > kMaxKeyMapBytes) {
    file.CierraEx(false);
    loadError = path;
    loadError << ": larger than " << static_cast<int>(kMaxKeyMapBytes) << " bytes, not read";
    return false;
  }
  DString text;
  file.Lee_Todo_Str(text);
  file.CierraEx(true);

  // The reader changes the text in place and needs it zero-terminated.
  const int32_t length = text.Strlen();
  std::vector<char> buffer(text.c_str(), text.c_str() + length);
  buffer.push_back('\0');
  TVOZADEzarerXml root;
  root.Parse(buffer.data());  // whatever could be read is used

  VectorP<TVOZADEzarerXml> nodes(10, 10, false);
  root.GetChildrenByTag("keyAtributes", nodes);
  for (int32_t i = 0; i < nodes.Count(); i++) {
    const TVOZADEzarerXml* node = nodes.At(i);
    shortLongTicksUmbral = node->GetAttributeInt("shortLongTicksUmbral", 0, 1.0f);
    pressedTicksUmbral = node->GetAttributeInt("pressedTicksUmbral", 0, 1.0f);
  }

  keyReplacements.Clear(true);
  nodes.Clear(false);
  root.GetChildrenByTag("keyReplace", nodes);
  for (int32_t i = 0; i < nodes.Count(); i++) {
    const TVOZADEzarerXml* node = nodes.At(i);
    TKeyReplace* replace = keyReplacements.AddNew();
    replace->from = node->GetAttributeInt("from", 0, 1.0f);
    replace->to = node->GetAttributeInt("to", 0, 1.0f);
    replace->comments = node->GetAttributeString("comments", "");
  }

  keyDefinitions.Clear(true);
  nodes.Clear(false);
  root.GetChildrenByTag("keyDefinition", nodes);
  for (int32_t i = 0; i < nodes.Count(); i++) {
    const TVOZADEzarerXml* node = nodes.At(i);
    TKeyDefinition* d = keyDefinitions.AddNew();
    d->key = node->GetAttributeInt("key", 0, 1.0f);
    d->key2 = node->GetAttributeInt("key2", 0, 1.0f);
    d->when = ParseWhen(node->GetAttributeString("when", "unpress"));
    d->onlyInPages = node->GetAttributeString("onlyInPages", "");
    // Every page id ends with a comma, so that the evaluation can look for "id,".
    if (d->onlyInPages.IsEmpty())
      d->onlyInPages = "*";
    else if (d->onlyInPages != "*")
      d->onlyInPages << ',';
    d->command = node->GetAttributeString("command", "");
    d->commandAux = node->GetAttributeString("commandAux", "");
    d->breakEvaluation = node->GetAttributeBool("break", false);
    d->comments = node->GetAttributeString("comments", "");
    d->editable = node->GetAttributeBool("editable", false);
    d->title = node->GetAttributeString("title", "");
  }
  // An evaluation that runs a command which reloads the map must not go on with the old list.
  definitionsGeneration++;
  return true;
}

bool TVOZADEzarerKeysManager::Save(const DString& path) {
  TVOZADEzarerXml root;
  root.tag = "keysDefinitions";
  TVOZADEzarerXml* attributes = AddChild(root, "keyAtributes");
  attributes->SetAttribute("shortLongTicksUmbral", Decimal(shortLongTicksUmbral).c_str());
  attributes->SetAttribute("pressedTicksUmbral", Decimal(pressedTicksUmbral).c_str());

  for (int32_t i = 0; i < keyReplacements.Count(); i++) {
    const TKeyReplace* replace = keyReplacements.At(i);
    TVOZADEzarerXml* node = AddChild(root, "keyReplace");
    node->SetAttribute("from", Decimal(replace->from).c_str());
    node->SetAttribute("to", Decimal(replace->to).c_str());
    node->SetAttribute("comments", replace->comments.c_str());
  }

  for (int32_t i = 0; i < keyDefinitions.Count(); i++) {
    const TKeyDefinition* d = keyDefinitions.At(i);
    TVOZADEzarerXml* node = AddChild(root, "keyDefinition");
    node->SetAttribute("key", Decimal(d->key).c_str());
    node->SetAttribute("key2", Decimal(d->key2).c_str());
    if (d->when >= 0 && d->when <= 5) node->SetAttribute("when", kWhenNames[d->when]);
    // Without the comma that Load put after the last page id.
    DString pages(d->onlyInPages);
    if (pages != "*" && pages.Strlen() > 0 && pages[pages.Strlen() - 1] == ',') pages.Elimina_Ultimo();
    node->SetAttribute("onlyInPages", pages.c_str());
    node->SetAttribute("break", Flag(d->breakEvaluation));
    node->SetAttribute("command", d->command.c_str());
    node->SetAttribute("comments", d->comments.c_str());
    node->SetAttribute("editable", Flag(d->editable));
    node->SetAttribute("title", d->title.c_str());
    node->SetAttribute("commandAux", d->commandAux.c_str());
  }
  const DString text = root.ToStringIndented(0);

  // Always beside the user's settings: the default map beside the program stays untouched.
  TStringNomFitx fileName(path);
  if (!fileName.Set_Path_AppData()) return false;
  // Written through a temporary that replaces the old map only when complete: a map cut
  // short by a full disk would open and load as an empty one, leaving every key dead.
  TFicheroUMB file;
  if (!file.Abre(fileName, FICHUMB_WRITE | FICHUMB_TEXT | FICHUMB_TEMP)) return false;
  const bool written = file.Escribe(text.c_str(), text.Strlen());
  const bool closed = file.CierraEx(written);
  return written && closed;
}
