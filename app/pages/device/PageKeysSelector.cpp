#include "pages/device/PageKeysSelector.h"

#include <cstdlib>
#include <set>
#include <string>

#include "OndrelApp.h"
#include "TextHelpers.h"
#include "controls/ElementComboBox.h"
#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "engine/Commands.h"
#include "input/KeysManager.h"
#include "pages/dialogs/PageMessageBox.h"
#include "window/VOZADEzarerWinCE.h"
#include "KeyCodes.h"

namespace {

constexpr int32_t kPageKeysSelectorMessageBoxYes = 6;
constexpr int32_t kCancelQuestionFlags = 4100;  // a modeless yes/no question
const char* const kEnginePrefix = "ZarnEngCommand:";
const int kEnginePrefixLength = 15;
const char* const kKeyMapFile = "OlKeys.cxml";

using TKeyDefinition = TVOZADEzarerKeysManager::TKeyDefinition;

// The editable definitions of the key map, in its order (not owned).
std::vector<TKeyDefinition*> EditableDefinitions(TVOZADEzarerKeysManager& keys) {
  std::vector<TKeyDefinition*> list;
  for (int32_t i = 0; i < keys.keyDefinitions.Count(); i++)
    if (keys.keyDefinitions.At(i)->editable) list.push_back(keys.keyDefinitions.At(i));
  return list;
}

bool IsRepeating(TComandasVelmora command) { return command >= 0 && ComandaRepetitiva(command); }

// Keys named by a character of their own (the main keyboard's punctuation).
struct TKeySign {
  int32_t key;
  const char* sign;
};
constexpr TKeySign kKeySigns[] = {{VK_OEM_PLUS, "+"},   {VK_OEM_MINUS, "-"}, {VK_OEM_COMMA, ","}, {VK_OEM_PERIOD, "."},
                                  {VK_OEM_1, ";"},      {VK_OEM_2, "/"},     {VK_OEM_3, "`"},     {VK_OEM_4, "["},
                                  {VK_OEM_5, "\\"},     {VK_OEM_6, "]"},     {VK_OEM_7, "'"}};
// The keypad's signs, named "Keypad <sign>".
constexpr TKeySign kKeypadSigns[] = {
    {VK_MULTIPLY, "*"}, {VK_ADD, "+"}, {VK_SUBTRACT, "-"}, {VK_DECIMAL, "."}, {VK_DIVIDE, "/"}};
// Keys named by a word, as language keys.
struct TKeyWord {
  int32_t key;
  const char* word;
};
constexpr TKeyWord kKeyWords[] = {{VK_PRIOR, "{H3101}"},  {VK_NEXT, "{H3102}"},   {VK_UP, "{H3103}"},
                                  {VK_DOWN, "{H3104}"},   {VK_LEFT, "{H3105}"},   {VK_RIGHT, "{H3106}"},
                                  {VK_HOME, "{H3107}"},   {VK_END, "{H3108}"},    {VK_INSERT, "{H3109}"},
                                  {VK_DELETE, "{H3110}"}, {VK_SPACE, "{H3111}"},  {VK_RETURN, "{H3112}"},
                                  {VK_ESCAPE, "{H3113}"}, {VK_BACK, "{H3114}"},   {VK_TAB, "{H3115}"}};

}  // namespace

DString TPageKeysSelector::KeyName(TVOZADEzarer* engine, int32_t key) {
  const auto translated = [engine](const char* text) { return engine ? engine->Translate(text) : DString(text); };
  DString name;
  if (key >= VK_F1 && key <= VK_F24) {
    name << "F" << (key - VK_F1 + 1);
    return name;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    name << static_cast<char>(key);
    return name;
  }
  for (const TKeySign& sign : kKeySigns)
    if (sign.key == key) return DString(sign.sign);
  DString keypad;
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) keypad << (key - VK_NUMPAD0);
  for (const TKeySign& sign : kKeypadSigns)
    if (sign.key == key) keypad = sign.sign;
  // The translations hold the place of the sign or number as text to replace, never as a
  // format: a translation cannot make the name read past its arguments.
  if (!keypad.IsEmpty()) {
    name = translated("{H3116}");
    name.Sustituye("%s", keypad.c_str());
    return name;
  }
  for (const TKeyWord& word : kKeyWords)
    if (word.key == key) return translated(word.word);
  DString code;
  code << key;
  name = translated("{H3100}");
  name.Sustituye("%d", code.c_str());
  return name;
}

TPageKeysSelector::TPageKeysSelector(TOndrelApp* app_)
    : TVOZADEzarerElementPage(app_->UI(), "pageKeysSelector"), app(app_), commands(10, 10) {}

DString TPageKeysSelector::NoCommandText() {
  DString text("\\zarnrichtext;\\i;");
  text << engine->Translate("{H367}");
  return text;
}

void TPageKeysSelector::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage* page_, TVOZADEzarerElement* parent_,
                               TVOZADEzarerXml*, TFicheroUMB*) {
  LoadFromFile(engine_, page_, parent_, "pageKeysSelector");
  rptRepeater = dynamic_cast<TVOZADEzarerElementBox*>(FindById("rptRepeater", true));
  rpiRepeaterItem = dynamic_cast<TVOZADEzarerElementBox*>(FindById("rpiRepeaterItem", true));
  btnOk = FindById("btnOk", true);
  if (!rptRepeater || !rpiRepeaterItem || !btnOk) return;  // reported; the engine is ending
  Set_Comandas_Disponibles_ToolBar_Ondrel_1(commands);
  BuildRows();
  btnOk->enabled = false;
  ApplyRepeatRule();
  Relayout();
  Invalidate();
}

void TPageKeysSelector::OnRebuilt() {
  // The commands chosen are back in their rows: OK and the keys that repeat follow them.
  if (btnOk) btnOk->enabled = changed;
  ApplyRepeatRule();
}

void TPageKeysSelector::BuildRows() {
  rptRepeater->RemoveAllChildren();
  const DString noCommand = NoCommandText();
  std::vector<TKeyDefinition*> definitions = EditableDefinitions(engine->keysManager);
  for (const TKeyDefinition* entry : definitions) {
    const TKeyDefinition& definition = *entry;
    auto* row = dynamic_cast<TVOZADEzarerElementBox*>(rpiRepeaterItem->Clone());
    if (!row) continue;
    TVOZADEzarerElement* title = row->FindById("lblElementTitle", true);
    auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(row->FindById("cbbElementCommand", true));
    if (!title || !combo || !combo->listBox) {
      delete row;
      continue;
    }
    // The title: its translation with the name of its key (a definition without a title is
    // named by its key alone), so that the user knows which key the row is about.
    const DString key = KeyName(engine, definition.key);
    DString label;
    if (definition.title.IsEmpty()) {
      label = key;
    } else {
      label = engine->Translate(definition.title);
      if (Contains(label, " short"))
        label.Sustituye(" short", (DString(" ") << engine->Translate("{H443}")).c_str());
      else if (Contains(label, " long"))
        label.Sustituye(" long", (DString(" ") << engine->Translate("{H444}")).c_str());
      else if (Contains(label, " pressed"))
        label.Sustituye(" pressed", (DString(" ") << engine->Translate("{H613}")).c_str());
      label << " (" << key << ")";
    }
    label << ":";
    title->label = label;
    // The current assignment; a command that is no engine command is shown as it is.
    const DString& assigned = definition.command;
    DString shown;
    TComandasVelmora current = -1;  // the engine command the key runs, -1 for none
    if (assigned.strncmp(kEnginePrefix, kEnginePrefixLength) == 0) {
      const int32_t number = std::atoi(assigned.c_str() + kEnginePrefixLength);
      if (number == 0) {
        shown = noCommand;
      } else {
        current = number;
        NomComanda(current, shown);
      }
    } else if (assigned.IsEmpty()) {
      shown = noCommand;
    } else {
      shown = assigned;
    }
    combo->value = shown;
    combo->tagValue = definition.key;
    combo->listBox->items.Clear(true);
    combo->listBox->selectedIndex = -1;
    for (int32_t i = 0; i < commands.Count(); i++) {
      const TComandasVelmora command = *commands.At(i);
      DString text;
      if (command == -1)
        text = noCommand;
      else
        NomComanda(command, text);
      auto* item = new TVOZADEzarerElementListBox::ListBoxItem(text, nullptr, command);
      // The key's own command stays on offer even when it does not fit how the key is
      // pressed (a key map of an earlier version may hold such a pair): the user can always
      // give it back after trying another.
      const bool fits = command == -1 || command == current ||
                        (definition.when == TVOZADEzarerKeysManager::kPressed) == IsRepeating(command);
      item->enabled = item->visible = fits;
      combo->listBox->items.Add(item);
      if (combo->listBox->selectedIndex < 0 && text == shown.c_str()) combo->listBox->selectedIndex = i;
    }
    combo->onCommand = "comboBoxValueChanged";
    // The keys stop on the entry's drop field, where Return and Space open its choice of
    // commands; a row that took the focus itself would be a stop where they do nothing.
    row->isFocusable = false;
    row->visible = true;
    rptRepeater->AddChild(row, nullptr, nullptr);
  }
}

std::vector<TVOZADEzarerElementComboBox*> TPageKeysSelector::Combos() {
  std::vector<TVOZADEzarerElementComboBox*> combos;
  if (!rptRepeater) return combos;
  VectorP<TVOZADEzarerElement> all(0, 10, false);  // the tree keeps its elements
  rptRepeater->CollectDescendants(all, false);
  for (int32_t i = 0; i < all.Count(); i++)
    if (auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(all.At(i))) combos.push_back(combo);
  return combos;
}

bool TPageKeysSelector::SelectedCommand(TVOZADEzarerElementComboBox* combo, TComandasVelmora& command) {
  const int32_t index = combo ? combo->GetSelectedIndex() : -1;
  if (index < 0 || index >= combo->listBox->items.Count()) return false;
  command = static_cast<TComandasVelmora>(combo->listBox->items.At(index)->userValue);
  return true;
}

void TPageKeysSelector::ApplyRepeatRule() {
  std::vector<TVOZADEzarerElementComboBox*> combos = Combos();
  std::set<intptr_t> repeatingKeys;
  for (TVOZADEzarerElementComboBox* combo : combos) {
    combo->enabled = true;
    if (auto* row = dynamic_cast<TVOZADEzarerElementBox*>(combo->parent))
      if (TVOZADEzarerElement* title = row->FindById("lblElementTitle", false)) title->enabled = true;
    TComandasVelmora command = -1;
    if (SelectedCommand(combo, command) && IsRepeating(command)) repeatingKeys.insert(combo->tagValue);
  }
  for (TVOZADEzarerElementComboBox* combo : combos) {
    if (!repeatingKeys.count(combo->tagValue)) continue;
    TComandasVelmora command = -1;
    if (SelectedCommand(combo, command) && IsRepeating(command)) continue;
    combo->enabled = false;
    if (auto* row = dynamic_cast<TVOZADEzarerElementBox*>(combo->parent))
      if (TVOZADEzarerElement* title = row->FindById("lblElementTitle", false)) title->enabled = false;
  }
}

void TPageKeysSelector::Accept() {
  TVOZADEzarerKeysManager& keys = engine->keysManager;
  std::vector<TVOZADEzarerElementComboBox*> combos = Combos();
  std::vector<TKeyDefinition*> definitions = EditableDefinitions(keys);
  if (combos.size() != definitions.size()) {
    // The rows no longer match the key map (it was reloaded meanwhile): pairing them would
    // give keys the wrong commands.
    DString line("Keys selector: ");
    line << static_cast<int64_t>(combos.size()) << " rows for " << static_cast<int64_t>(definitions.size())
         << " editable key definitions; the key map is left unchanged and not saved";
    app->Engine().RegistraGPS2(line.c_str(), true);
    ClosePage(false);
    return;
  }
  // The commands before the change: a key map that cannot be written stays as it was.
  std::vector<DString> before;
  for (const TKeyDefinition* definition : definitions) before.push_back(definition->command);
  for (size_t i = 0; i < combos.size(); i++) {
    TComandasVelmora command = -1;
    if (!SelectedCommand(combos[i], command)) continue;
    DString& target = definitions[i]->command;
    if (command == -1) {
      target = "";
    } else {
      target = kEnginePrefix;
      target << static_cast<int>(command);
    }
  }
  if (!keys.Save(DString(kKeyMapFile))) {
    for (size_t i = 0; i < definitions.size(); i++) definitions[i]->command = before[i];
    DString line("Keys selector: the key map could not be written to ");
    line << kKeyMapFile << " in the application-data folder";
    app->Engine().RegistraGPS2(line.c_str(), true);
    engine->ShowErrorMessage(engine->Translate("{E5460}").c_str(), engine->errorBoxTitle.c_str());
    return;
  }
  changed = false;
  app->NotifyDataModified(nullptr, 0);
  ClosePage(true);
}

void TPageKeysSelector::OnCommand(TVOZADEzarerCommand& command) {
  const DString& name = command.name;
  if (name == "load") return;
  if (name == "comboBoxValueChanged") {
    auto* combo = dynamic_cast<TVOZADEzarerElementComboBox*>(command.sender);
    if (!combo || combo->GetSelectedIndex() < 0) return;
    // The chosen row's text into the box: the combo only moves its list's selection.
    combo->SetSelectedIndex(combo->GetSelectedIndex());
    if (btnOk) btnOk->enabled = true;
    changed = true;
    ApplyRepeatRule();
    Invalidate();
    return;
  }
  if (name == "ok") {
    Accept();
    return;
  }
  if (name == "cancel") {
    if (changed) {
      TVOZADEzarerCommand advice(this, "showCancelAdvice");
      OnCommand(advice);
    } else {
      ClosePage(false);
    }
    return;
  }
  if (name == "showCancelAdvice") {
    app->ShowMessageBox(engine->Translate("{E318}").c_str(), "", kCancelQuestionFlags, 0, nullptr,
                        "showCancelAdviceEnd");
    return;
  }
  if (name == "showCancelAdviceEnd") {
    const auto* box = dynamic_cast<TPageMessageBox*>(command.sender);
    if (box && box->answer == kPageKeysSelectorMessageBoxYes) ClosePage(false);
    return;
  }
  command.handled = false;
}
