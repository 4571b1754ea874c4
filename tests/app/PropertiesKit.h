// What the properties page tests share: a folder of three waypoints of our own hung under the
// engine's data root, opening the page, finding a row's editor by its name and raising its
// command as the editor itself would.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AppTestPages.h"
#include "elements/ElementBox.h"
#include "engine/Elements.h"
#include "engine/places/ElementosLugares.h"
#include "pages/properties/PageProperties3.h"
#include "pages/properties/UserControlProperties.h"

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

// An element whose fields the test chooses: kinds, values, editability, options and whether a
// write fails (with which error text). Writes are counted and kept.
class Probe : public TElementoGPS {
 public:
  struct Field {
    int32_t kind = 0;
    TValCampo value;
    int32_t editable = 1;
    std::vector<TValCampo> options;
    bool hasOptions = false;
    bool fails = false;
    DString error;
  };
  explicit Probe(const char* name) : TElementoGPS(kTipoGenerico, name) {}
  Field& Add(TEnumCampo field, int32_t kind, const char* text = "", double number = 0) {
    order.push_back(field);
    Field& f = fields[field];
    f.kind = kind;
    f.value.texto = text;
    f.value.numero = number;
    f.value.valido = true;
    return f;
  }
  void GetCamposPropiedades(TCampos& campos) const override {
    campos.Clear(true);
    for (TEnumCampo f : order) campos.Add(f);
  }
  bool GetDatosCampo(TEnumCampo campo, TDatosCampo& datos) const override {
    datos = TDatosCampo();
    datos.campo = campo;
    return fields.count(campo) > 0;
  }
  bool AplicaCampo(TEnumCampo campo) const override { return fields.count(campo) > 0; }
  int32_t TipoCampo(TEnumCampo campo) const override {
    auto it = fields.find(campo);
    return it == fields.end() ? -1 : it->second.kind;
  }
  bool ValorCampo(TEnumCampo campo, TValCampo& valor, bool) const override {
    auto it = fields.find(campo);
    if (it == fields.end()) return false;
    valor = it->second.value;
    return true;
  }
  int32_t EditableCampo(TEnumCampo campo) const override {
    auto it = fields.find(campo);
    return it == fields.end() ? 0 : it->second.editable;
  }
  bool OpcionesCampo(TEnumCampo campo, VectorP<TValCampo>* opciones) const override {
    auto it = fields.find(campo);
    if (it == fields.end() || !it->second.hasOptions) return false;
    if (opciones)
      for (const TValCampo& o : it->second.options) opciones->Add(new TValCampo(o));
    return true;
  }
  bool SetValorCampo(TEnumCampo campo, const TValCampo& valor, DString& error) override {
    writes++;
    auto it = fields.find(campo);
    if (it == fields.end() || it->second.fails) {
      error = it == fields.end() ? DString("No field.") : it->second.error;
      return false;
    }
    it->second.value = valor;
    return true;
  }
  std::map<TEnumCampo, Field> fields;
  std::vector<TEnumCampo> order;
  int32_t writes = 0;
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

inline int32_t Count(const AppDriver& d, const std::string& text) { return JournalCount(d, text); }

}  // namespace props
