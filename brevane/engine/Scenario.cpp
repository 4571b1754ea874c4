/*
 * Turns the text of a scenario into the members of TEscenario, checking it on the way, and answers
 * free disk space from what was read. Lee parses the whole text first, refuses unknown sections,
 * then takes the sections one after another. Values go into the object as they are read, so after
 * a failure the parts taken earlier are still there and the object is only partly filled. Lee
 * appends to the lists without clearing them, so each text needs a fresh object. DiskFree is
 * static and gets its scenario back through the user pointer.
 */
#include "engine/Scenario.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/JsonReader.h"

namespace {

// Reads an object key as a whole number from min to max. Only digits pass, so a sign or a space is
// refused, and the limit of nine digits keeps the largest key, 999999999, within long and int32_t
// before the range is tested. Leading zeros are accepted: "007" gives 7. On failure out is left as
// it was.
bool ScenarioNumero(const std::string& key, int32_t min, int32_t max, int32_t& out) {
  if (key.empty() || key.size() > 9) return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  const long v = std::strtol(key.c_str(), nullptr, 10);
  if (v < min || v > max) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool TEscenario::Lee(const std::string& text, const char* name, DString& error) {
  TJsonReader r;
  if (!r.Parse(text, name)) {
    error = r.Error();
    return false;
  }
  const TJson& root = r.Root();
  // Both helpers copy the reader's error text and return false, so that a check can return their
  // result directly. fail first records a reason against a node, for the rules tested here; failed
  // serves the reader calls that have set the error themselves.
  auto fail = [&](const TJson& node, const std::string& reason) {
    r.Fail(node, reason);
    error = r.Error();
    return false;
  };
  auto failed = [&]() {
    error = r.Error();
    return false;
  };
  if (!root.is_object()) return fail(root, "a scenario is one object");
  // As all sections are optional, a misspelt one would otherwise be passed over in silence.
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& k = it.key();
    if (k != "settings" && k != "fields" && k != "commands" && k != "compat" && k != "startup" && k != "diskFree" &&
        k != "places" && k != "simulation" && k != "save" && k != "attachments")
      return fail(root, "unknown section \"" + k + "\"");
  }

  // Object answers null for a missing section as well as for a failed one, and only the error text
  // tells them apart. Hence the closing branch of each section: an empty Error() means absent, and
  // reading goes on.
  if (const TJson* s = r.Object(root, "settings", false)) {
    for (auto it = s->begin(); it != s->end(); ++it) {
      const TJson& v = it.value();
      std::string value;
      if (v.is_string())
        value = v.get<std::string>();
      else if (v.is_boolean())
        value = v.get<bool>() ? "true" : "false";
      else if (v.is_number_integer())
        value = std::to_string(v.get<int64_t>());
      else if (v.is_number())
        value = v.dump();
      else
        return fail(*s, "setting \"" + it.key() + "\" must be a text, a number or a boolean");
      // The configuration store keeps "name=value" lines, so a name holding an equals sign or a
      // line break could not be read back as the same name.
      if (it.key().empty() || it.key().find_first_of("=\r\n") != std::string::npos)
        return fail(*s, "\"" + it.key() + "\" is not a setting name");
      ajustes.emplace_back(it.key(), value);
    }
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* f = r.Object(root, "fields", false)) {
    for (auto it = f->begin(); it != f->end(); ++it) {
      TCampoEscenario c;
      if (!ScenarioNumero(it.key(), 0, 65535, c.campo)) return fail(*f, "\"" + it.key() + "\" is not a field number (0-65535)");
      const TJson& v = it.value();
      if (!v.is_object()) return fail(*f, "field " + it.key() + " must be an object");
      double value = 0;
      int32_t unit = 0, warning = 0;
      if (!r.Num(v, "value", value, false) || !r.Text(v, "text", c.valor.texto, false) ||
          !r.Int(v, "unit", unit, false) || !r.Int(v, "warning", warning, false) ||
          !r.Text(v, "object", c.objeto, false))
        return failed();
      if (std::fabs(value) > 1e12) return fail(v, "field " + it.key() + ": the value is out of range");
      if (warning < -1 || warning > 1) return fail(v, "field " + it.key() + ": the warning is -1, 0 or 1");
      if (unit < 0 || unit > 1000) return fail(v, "field " + it.key() + ": unknown unit");
      if (!c.objeto.IsEmpty() && c.objeto != "home" && c.objeto != "track" && c.objeto != "route")
        return fail(v, "field " + it.key() + ": the object is \"home\", \"track\" or \"route\"");
      c.valor.numero = value;
      c.valor.unidad = unit;
      c.valor.aviso = warning;
      // A field given by value alone gets its text from %g, which keeps six significant digits:
      // 12.5 becomes "12.5", but 1234567 becomes "1.23457e+06". Where that matters the scenario
      // must give "text" itself; a "text" that is present, even an empty one, is kept.
      if (!v.contains("text") && v.contains("value")) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", value);
        c.valor.texto = buf;
      }
      campos.push_back(c);
    }
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* c = r.Object(root, "commands", false)) {
    for (auto it = c->begin(); it != c->end(); ++it) {
      int32_t n = 0;
      if (!ScenarioNumero(it.key(), 0, 1000000, n)) return fail(*c, "\"" + it.key() + "\" is not a command number");
      const TJson& v = it.value();
      if (!v.is_object()) return fail(*c, "command " + it.key() + " must be an object");
      // The maps get an entry only when the key is present, so an explicit answer of 0 or a refuse
      // of false stays distinct from a command the scenario does not mention.
      if (v.contains("answer")) {
        int32_t answer = 0;
        if (!r.Int(v, "answer", answer)) return failed();
        respuestas[n] = answer;
      }
      if (v.contains("refuse")) {
        bool refuse = false;
        if (!r.Bool(v, "refuse", refuse)) return failed();
        rechazos[n] = refuse;
      }
      if (const TJson* st = r.Object(v, "state", false)) {
        TEstadoEscenario e;
        e.comanda = n;
        if (!r.Text(*st, "param", e.parametro, false) || !r.Int(*st, "kind", e.estado.tipo, false) ||
            !r.Int(*st, "on", e.estado.activo, false) || !r.Bool(*st, "shown", e.estado.visible, false) ||
            !r.Bool(*st, "enabled", e.estado.habilitado, false))
          return failed();
        estados.push_back(e);
      } else if (!r.Error().IsEmpty()) {
        return failed();
      }
    }
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* c = r.Object(root, "compat", false)) {
    const char* names[5] = {"datos", "visor", "engineinterface", "tempsUtc", "config"};
    for (int i = 0; i < 5; i++) {
      if (!r.Int(*c, names[i], sizes[i], false)) return failed();
      // The range is tested only for a name that is present, because an absent one leaves its size
      // at -1, which means not set. The same holds for the mask below.
      if (c->contains(names[i]) && (sizes[i] <= 0 || sizes[i] > 100000000))
        return fail(*c, std::string("\"") + names[i] + "\" must be a size from 1 to 100000000");
    }
    if (!r.Int(*c, "mask", mask, false) || !r.Text(*c, "version", version, false) || !r.Text(*c, "build", build, false))
      return failed();
    if (c->contains("mask") && mask < 0) return fail(*c, "\"mask\" must not be negative");
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* s = r.Object(root, "startup", false)) {
    if (!r.Bool(*s, "cmdLine", cmdLine, false) || !r.Text(*s, "inicializa1", fallaInicializa1, false) ||
        !r.Text(*s, "inicializa2", fallaInicializa2, false) || !r.Bool(*s, "confirmExit", confirmaSalida, false))
      return failed();
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* sim = r.Object(root, "simulation", false)) {
    if (!r.Bool(*sim, "hold", retenerSimulacion, false)) return failed();
    if (sim->contains("position")) {
      const TJson* p = r.Array(*sim, "position");
      if (!p || !r.Point(*p, posicionSimulacion.x, posicionSimulacion.y)) return failed();
      // Set only once both coordinates have been read, since a position of 0, 0 is a valid point
      // and cannot stand for none.
      hayPosicionSimulacion = true;
    }
    if (!r.Num(*sim, "heading", rumboSimulacion, false)) return failed();
    if (!std::isfinite(rumboSimulacion)) return fail(*sim, "the heading must be a finite number");
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* g = r.Object(root, "save", false)) {
    if (!r.Text(*g, "fails", fallaGuardado, false)) return failed();
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* d = r.Object(root, "diskFree", false)) {
    for (auto it = d->begin(); it != d->end(); ++it) {
      if (!it.value().is_number_integer() || it.value().get<int64_t>() < 0)
        return fail(*d, "free space of \"" + it.key() + "\" must be a whole number of bytes, 0 or more");
      discos.emplace_back(it.key(), it.value().get<int64_t>());
    }
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  if (const TJson* list = r.Array(root, "attachments", false)) {
    for (const TJson& a : *list) {
      if (!a.is_object()) return fail(*list, "every attachment is an object");
      TAdjuntoEscenario e;
      if (!r.Text(a, "source", e.fuente, false) || !r.Text(a, "file", e.archivo, false) ||
          !r.Text(a, "text", e.texto, false) || !r.Int(a, "type", e.tipo) || !r.Bool(a, "replace", e.reemplaza, false))
        return failed();
      if (e.tipo == -1 && e.reemplaza) return fail(a, "a removal (type -1) replaces nothing");
      adjuntos.push_back(e);
    }
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }

  // Only the kind of the section is checked here; its content is kept as text for the place calls.
  // An empty section gives "{}", not the empty text that means none.
  if (const TJson* p = r.Object(root, "places", false)) {
    lugares = p->dump();
  } else if (!r.Error().IsEmpty()) {
    return failed();
  }
  return true;
}

// An exact folder match wins wherever it stands in the list; "*" is only remembered and used after
// the loop. With "*": 100 and "/data": 5, "/data" gets 5 and "/tmp" gets 100. Paths are compared
// as plain text, so "/data/" does not match "/data". A null path counts as empty, and bytes is
// untouched when false is returned.
bool TEscenario::DiskFree(void* user, const char* path, int64_t& bytes) {
  const auto* e = static_cast<const TEscenario*>(user);
  const std::string p = path ? path : "";
  const std::pair<std::string, int64_t>* any = nullptr;
  for (const auto& d : e->discos) {
    if (d.first == "*") any = &d;
    else if (d.first == p) {
      bytes = d.second;
      return true;
    }
  }
  if (!any) return false;
  bytes = any->second;
  return true;
}
