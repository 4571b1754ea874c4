// What the properties page tests share: a folder of three waypoints of our own hung under the
// engine's data root, opening the page, finding a row's editor by its name and raising its
// command as the editor itself would.
#pragma once

#include <string>

#include "AppTestPages.h"
#include "elements/ElementBox.h"
#include "engine/Elements.h"
#include "engine/places/ElementosLugares.h"
#include "pages/dialogs/PageProperties3.h"
#include "pages/dialogs/UserControlProperties.h"

namespace props {

// "Walks" {Harbour, Pier, Mill} under the data root (which owns them).
struct Walks {
  TElementoGPS* folder = nullptr;
  TBaliza* harbour = nullptr;
  TBaliza* pier = nullptr;
  TBaliza* mill = nullptr;
  explicit Walks(AppDriver& d) {
    folder = new TElementoGPS(TElementoGPS::kTipoCarpeta, "Walks");
    harbour = new TBaliza("Harbour", TPuntoCoord(), 12);
    pier = new TBaliza("Pier", TPuntoCoord(), 3);
    mill = new TBaliza("Mill", TPuntoCoord(), 40);
    folder->AnyadeHijo(harbour);
    folder->AnyadeHijo(pier);
    folder->AnyadeHijo(mill);
    d.App()->Engine().GetRaizDatos()->AnyadeHijo(folder);
  }
};

inline TPageProperties3* Open(AppDriver& d, TElementoGPS* element, int32_t mode = 1) {
  auto* page = new TPageProperties3(d.App(), element, mode);
  d.UI()->ShowPage(page, nullptr, true);
  return page;
}

// The editor of a row by its name ("textbox:700"); null when the row has none.
inline TVOZADEzarerElement* Editor(TPageProperties3* page, const char* name) {
  return page && page->editor ? page->editor->boxFields->FindByName(name) : nullptr;
}

// The row (the clone of the row template) that holds an editor.
inline TVOZADEzarerElementBox* RowOf(TVOZADEzarerElement* editor) {
  TVOZADEzarerElement* valueBox = editor ? editor->parent : nullptr;
  return valueBox ? dynamic_cast<TVOZADEzarerElementBox*>(valueBox->parent) : nullptr;
}

inline std::string RowText(TVOZADEzarerElement* editor, const char* id) {
  TVOZADEzarerElementBox* row = RowOf(editor);
  TVOZADEzarerElement* e = row ? row->FindById(id, false) : nullptr;
  return e ? e->label.c_str() : "<none>";
}

// Raises a command from an element, as its control does.
inline bool Raise(TVOZADEzarerElement* sender, const char* command) {
  return sender && sender->RaiseCommand(command, 0, 0, false);
}

inline int32_t Count(const AppDriver& d, const std::string& text) {
  int32_t n = 0;
  for (const std::string& line : d.Journal())
    if (line.find(text) != std::string::npos) n++;
  return n;
}

}  // namespace props
