#include "engine/Propiedades.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "engine/CoordenadasTexto.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/Settings.h"
#include "engine/Units.h"
#include "engine/drawing/BitmapsMotor.h"
#include "engine/drawing/Temps.h"
#include "engine/places/ElementosLugares.h"

namespace {

TConfig* g_config = nullptr;
int32_t g_cambiosConfig = 0;
bool g_cerrarPaginas = false;
std::function<void()> g_avisoIdioma;

TValCampo ValorTexto(const char* texto) {
  TValCampo v;
  v.texto = texto ? texto : "";
  v.valido = true;
  return v;
}

TValCampo ValorNumero(double numero, const char* texto = nullptr) {
  TValCampo v;
  v.numero = numero;
  if (texto) {
    v.texto = texto;
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", numero);
    v.texto = buf;
  }
  v.valido = true;
  return v;
}

// A number the editors may write: finite and within a sane range.
bool NumeroValido(double x, double minimo, double maximo) { return std::isfinite(x) && x >= minimo && x <= maximo; }

DString TextoIdioma(char grupo, int32_t numero) {
  DString out;
  if (!TIdiomas::Global().Texto(TIdiomas::Actual(), grupo, numero, out)) out.Dsprintf("{%c%d}", grupo, numero);
  return out;
}

// A text of the settings pages (group H) with its "%s" marks filled in order.
DString TextoAjustes(int32_t numero, std::initializer_list<std::string> valores = {}) {
  return TIdiomas::Rellena(TextoIdioma('H', numero), valores);
}

// A limit of a range as the error text writes it ("50", "0.5").
std::string PropiedadesNumero(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", x);
  return buf;
}

DString ErrorRango(double minimo, double maximo) { return TextoAjustes(1656, {PropiedadesNumero(minimo), PropiedadesNumero(maximo)}); }

// One choice of a drop-down: the value stored and the number of its text (group H).
struct TOpcion {
  int32_t valor;
  int32_t texto;
};

// The fixed choices of the drop-down fields, by field. Their texts are taken in the language in
// force whenever a page asks, so that a list built before a change of language still shows the
// new one.
const std::vector<TOpcion>* OpcionesFijas(TEnumCampo campo) {
  static const std::map<TEnumCampo, std::vector<TOpcion>> tabla = {
      {kPropCampoAccionToque, {{0, 1631}, {1, 1632}, {2, 1633}}},                   // menu, data pages, tool bar
      {kPropCampoSistemaUnidades, {{0, 1634}, {1, 1635}, {2, 1636}}},               // metric, imperial, nautical
      {kPropCampoFormatoCoordenadas, {{0, 1637}, {32, 1638}}},                      // degrees, degrees and minutes
      {kPropCampoAlertaVelocidad, {{0, 1639}, {1, 1640}, {2, 1641}, {4, 1642}}},   // off ... open the alert page
      {kPropCampoColor, {{0, 1643}, {1, 1644}, {2, 1645}, {3, 1646}}},              // blue, red, green, black
      {kPropCampoIcono, {{0, 1724}, {1, 1725}, {2, 1726}, {3, 1727}}},              // flag, pin, star, house
  };
  auto it = tabla.find(campo);
  return it == tabla.end() ? nullptr : &it->second;
}

// The text of a fixed choice in the language in force; false when the value is not a choice.
bool TextoOpcion(TEnumCampo campo, double valor, DString& texto) {
  if (const std::vector<TOpcion>* opciones = OpcionesFijas(campo)) {
    for (const TOpcion& o : *opciones) {
      if (std::isfinite(valor) && valor == o.valor) {
        texto = TextoIdioma('H', o.texto);
        return true;
      }
    }
  }
  return false;
}

// The picture of a waypoint symbol (a choice of kPropCampoIcono).
const TDibIG* SimboloBaliza(double numero) {
  static const char* const kSimbolos[] = {"lugar_baliza", "lugar_mapa", "lugar_destino", "lugar_casa"};
  const int32_t i = std::isfinite(numero) ? static_cast<int32_t>(numero) : -1;
  return i >= 0 && i < 4 ? TBitmapsMotor::Global().Get(kSimbolos[i]) : nullptr;
}

// A field's fixed choices as the page lists them, in the language in force.
void PonOpciones(TCampoProp& c) {
  c.opciones.clear();
  if (const std::vector<TOpcion>* opciones = OpcionesFijas(c.campo))
    for (const TOpcion& o : *opciones) c.opciones.push_back(ValorNumero(o.valor, TextoIdioma('H', o.texto).c_str()));
}

// Binds a field to an integer setting (range checked).
void LigaEntero(TCampoProp& c, TvarConfigInt& var, int32_t minimo, int32_t maximo) {
  c.lee = [&var](TValCampo& v) {
    v = ValorNumero(var.GetValor());
    return true;
  };
  c.escribe = [&var, minimo, maximo](const TValCampo& v, DString& error) {
    if (!NumeroValido(v.numero, minimo, maximo)) {
      error = ErrorRango(minimo, maximo);
      return false;
    }
    // A whole number: 3.5 is refused rather than stored as another value.
    if (v.numero != std::floor(v.numero)) {
      error = TextoAjustes(3028, {PropiedadesNumero(minimo), PropiedadesNumero(maximo)});
      return false;
    }
    var.SetValor(static_cast<int32_t>(std::lround(v.numero)));
    return true;
  };
}

void LigaBool(TCampoProp& c, TvarConfigBool& var) {
  c.lee = [&var](TValCampo& v) {
    v = ValorNumero(var.GetValor() ? 1 : 0);
    return true;
  };
  c.escribe = [&var](const TValCampo& v, DString&) {
    var.SetValor(v.numero != 0);
    return true;
  };
}

void LigaTexto(TCampoProp& c, TvarConfigTexto& var) {
  c.lee = [&var](TValCampo& v) {
    v = ValorTexto(var.GetValor().c_str());
    return true;
  };
  c.escribe = [&var](const TValCampo& v, DString&) {
    var.SetValor(v.texto);
    return true;
  };
}

void TablaBaliza(TElementoGPS& e, TTablaPropiedades& t) {
  TCampoProp& nombre = t.Anyade(kCampoNombre, kPropTexto);
  nombre.lee = [&e](TValCampo& v) {
    v = ValorTexto(e.GetNombre().c_str());
    return true;
  };
  nombre.escribe = [&e](const TValCampo& v, DString& error) {
    DString n(v.texto);
    n.Saca_EspaciosTabs_AntesDespues();
    if (n.IsEmpty()) {
      error = TextoIdioma('E', 320);
      return false;
    }
    e.SetNombre(n.c_str());
    return true;
  };
  // A waypoint carries no time of its own until one is written: its rows read empty rather
  // than the first instant of 1970.
  t.Anyade(kPropCampoHora, kPropHora);
  t.SetValor(kPropCampoHora, ValorNumero(0, ""));
  t.Anyade(kPropCampoFecha, kPropFecha);
  t.SetValor(kPropCampoFecha, ValorNumero(0, ""));
  TCampoProp& alt = t.Anyade(kCampoAltitud, kPropNumero);
  alt.lee = [&e](TValCampo& v) {
    return e.Retorna_Val_Campo(kCampoAltitud, v) ? (v.valido = true) : false;
  };
  alt.escribe = [&e](const TValCampo& v, DString& error) {
    auto* p = dynamic_cast<TElementoPunto*>(&e);
    if (!p || !NumeroValido(v.numero, -500, 9000)) {
      error = ErrorRango(-500, 9000);
      return false;
    }
    p->SetAltitud(v.numero);
    return true;
  };
  // The symbol: one of four pictures, each named in the language in force when read.
  TCampoProp& icono = t.Anyade(kPropCampoIcono, kPropBitmap);
  PonOpciones(icono);
  for (TValCampo& o : icono.opciones) o.bitmap = SimboloBaliza(o.numero);
  icono.lee = [&e](TValCampo& v) {
    TValCampo propio;
    const int32_t numero = e.GetValorPropio(kPropCampoIcono, propio) ? static_cast<int32_t>(propio.numero) : 0;
    v = ValorNumero(numero);
    TextoOpcion(kPropCampoIcono, numero, v.texto);
    v.bitmap = SimboloBaliza(numero);
    return true;
  };
  icono.escribe = [&e](const TValCampo& v, DString& error) {
    DString texto;
    if (!TextoOpcion(kPropCampoIcono, v.numero, texto)) {
      error = TextoAjustes(1657);
      return false;
    }
    e.SetValorPropio(kPropCampoIcono, ValorNumero(v.numero));
    return true;
  };
  // Visible: whether the waypoint is shown on the map (its check box in the data tree).
  TCampoProp& visible = t.Anyade(kPropCampoVisible, kPropCheck);
  visible.lee = [&e](TValCampo& v) {
    v = ValorNumero(e.GetActivo() ? 1 : 0);
    return true;
  };
  visible.escribe = [&e](const TValCampo& v, DString& error) {
    if (v.numero == 0) {
      bool reseleccion = false;
      e.Desactiva(reseleccion);
    } else if (!e.GetActivo() && !e.Activa()) {
      error = e.GetError().IsEmpty() ? TextoAjustes(1720) : e.GetError();
      return false;
    }
    return true;
  };
  // The position as two coordinates, each a text the coordinate box can edit.
  for (const bool latitud : {true, false}) {
    TCampoProp& c = t.Anyade(latitud ? kPropCampoLatitud : kPropCampoLongitud,
                             latitud ? kPropCoordenadas : kPropCoordenadas2);
    c.lee = [&e, latitud](TValCampo& v) {
      const TPuntoCoord p = e.GetPunto();
      const double grados = latitud ? p.y : p.x;
      v = ValorNumero(grados, EscribeCoordenada(grados, latitud, FormatoPosicion()).c_str());
      return true;
    };
    c.escribe = [&e, latitud](const TValCampo& v, DString& error) {
      auto* b = dynamic_cast<TBaliza*>(&e);
      double grados = 0;
      if (!b) {
        error = TextoAjustes(1723);
        return false;
      }
      if (!LeeCoordenada(v.texto.c_str(), latitud, grados, error)) return false;
      TPuntoCoord p = b->GetPunto();
      (latitud ? p.y : p.x) = grados;
      b->SetPunto(p);
      return true;
    };
  }
  t.Anyade(kPropCampoFoto, kPropArchivo);
  t.SetValor(kPropCampoFoto, ValorTexto(""));
  TCampoProp& cmd = t.Anyade(kPropCampoComanda, kPropComanda);
  cmd.comanda = GetCommandCampoReg(kPropCampoComanda);
  cmd.modo = 3;
  TCampoProp& det = t.Anyade(kPropCampoDetalles, kPropRegistro);
  det.modo = 2;
  t.Anyade(kPropCampoNotas, kPropTextoLargo);
  t.SetValor(kPropCampoNotas, ValorTexto(""));
  t.Anyade(kPropCampoValoracion, kPropNumero, 0);
  t.SetValor(kPropCampoValoracion, ValorNumero(4));
  t.Anida(kPropCampoDetalles, kPropCampoNotas);
  t.Anida(kPropCampoDetalles, kPropCampoValoracion);
  // The address: a child element with a field of its own.
  TCampoProp& dir = t.Anyade(kPropCampoDireccion, kPropHijo);
  auto* hijo = new TElementoGPS(TElementoGPS::kTipoGenerico, "Address");
  dir.hijo = t.AdoptaHijo(hijo);
  t.Anyade(kPropCampoCreadoCon, kPropEtiqueta, 0);
  t.SetValor(kPropCampoCreadoCon, ValorTexto(TextoIdioma('F', 930).c_str()));
  t.Anyade(kPropCampoCreadoConValor, kPropEtiquetaValor, 0);
  t.SetValor(kPropCampoCreadoConValor, ValorTexto(TextoIdioma('E', 1).c_str()));
  TCampoProp& com = t.Anyade(kPropCampoComentario, kPropTexto);
  com.eliminable = true;
  t.SetValor(kPropCampoComentario, ValorTexto("Meeting point"));
  t.Anyade(kCampoSeparador, kPropTexto, 0);
}

void TablaTrack(TElementoGPS& e, TTablaPropiedades& t) {
  TCampoProp& nombre = t.Anyade(kCampoNombre, kPropTexto);
  nombre.lee = [&e](TValCampo& v) {
    v = ValorTexto(e.GetNombre().c_str());
    return true;
  };
  nombre.escribe = [&e](const TValCampo& v, DString& error) {
    if (v.texto.IsEmpty()) {
      error = TextoIdioma('E', 320);
      return false;
    }
    e.SetNombre(v.texto.c_str());
    return true;
  };
  // The colour is one of the options (blue, red, green, black): the line's own colour, which
  // the map draws it in. Its name is the language's in force when read. A colour outside the
  // options (a route's own, one read from a file) keeps the last option chosen here as its
  // number but reads as itself, "#RRGGBB" as data files write it: no option is its name.
  TCampoProp& color = t.Anyade(kPropCampoColor, kPropNumero);
  PonOpciones(color);
  static const uint32_t kColores[] = {0x00D08020u, 0x002020D0u, 0x0020A040u, 0x00202020u};
  auto numeroColor = std::make_shared<int32_t>(0);
  auto* linea = dynamic_cast<TTrackRutaBase*>(&e);
  color.lee = [numeroColor, linea](TValCampo& v) {
    bool opcion = !linea;
    if (linea)
      for (int32_t i = 0; i < 4; i++)
        if (linea->GetColor() == TColorIG(kColores[i])) {
          *numeroColor = i;
          opcion = true;
        }
    v = ValorNumero(*numeroColor);
    if (opcion) {
      TextoOpcion(kPropCampoColor, *numeroColor, v.texto);
    } else {
      const TColorIG c = linea->GetColor();
      v.texto.Dsprintf("#%02X%02X%02X", c.GetR(), c.GetG(), c.GetB());
    }
    return true;
  };
  color.escribe = [numeroColor, linea](const TValCampo& v, DString& error) {
    DString texto;
    if (!TextoOpcion(kPropCampoColor, v.numero, texto) || v.numero < 0 || v.numero > 3) {
      error = TextoAjustes(1657);
      return false;
    }
    *numeroColor = static_cast<int32_t>(v.numero);
    if (linea) linea->SetColor(TColorIG(kColores[*numeroColor]));
    return true;
  };
  t.Anyade(kPropCampoAncho, kPropBarra);
  t.SetValor(kPropCampoAncho, ValorNumero(4));
  TCampoProp& tr = t.Anyade(kPropCampoTransparencia, kPropTransparencia);
  t.SetValor(kPropCampoTransparencia, ValorNumero(55));
  tr.escribe = [&e](const TValCampo& v, DString& error) {
    if (!NumeroValido(v.numero, 0, 255)) {
      error = ErrorRango(0, 255);
      return false;
    }
    e.SetValorPropio(kPropCampoTransparencia, ValorNumero(std::round(v.numero)));
    return true;
  };
  TCampoProp& lon = t.Anyade(kCampoLongitud, kPropNumero, 0);
  lon.lee = [&e](TValCampo& v) {
    return e.Retorna_Val_Campo(kCampoLongitud, v) ? (v.valido = true) : false;
  };
  // A track's points carry their times: the time it took (pauses left out).
  if (e.GetTipo() == TElementoGPS::kTipoTrack) {
    TCampoProp& dur = t.Anyade(kCampoDuracion, kPropNumero, 0);
    dur.lee = [&e](TValCampo& v) {
      return e.Retorna_Val_Campo(kCampoDuracion, v) ? (v.valido = true) : false;
    };
  }
}

// Binds a field to an integer setting chosen from the field's fixed list (a drop-down); a stored
// value outside the list reads as its number.
void LigaOpciones(TCampoProp& c, TvarConfigInt& var) {
  PonOpciones(c);
  const TEnumCampo campo = c.campo;
  c.lee = [&var, campo](TValCampo& v) {
    const int32_t actual = var.GetValor();
    v = ValorNumero(actual);
    TextoOpcion(campo, actual, v.texto);
    return true;
  };
  c.escribe = [&var, campo](const TValCampo& v, DString& error) {
    DString texto;
    if (!TextoOpcion(campo, v.numero, texto)) {
      error = TextoAjustes(1657);
      return false;
    }
    var.SetValor(static_cast<int32_t>(v.numero));
    return true;
  };
}

// Binds a field to a speed setting that is stored in km/h whatever the unit system: the field
// reads and takes the speed in the unit of speeds in force (one decimal), with its range in
// that unit too. A value written back as it was read keeps the stored speed, so that a
// conversion there and back never moves it.
void LigaVelocidad(TCampoProp& c, TvarConfigFloat& var, double maximoKmh) {
  const auto mostrada = [](double kmh, int32_t unidad) {
    return std::round(TUnidades::Convierte(kmh, unidad) * 10.0) / 10.0;
  };
  c.lee = [&var, mostrada](TValCampo& v) {
    const int32_t unidad = TUnidades::Unidad_Por_Defecto(kMagVelocidad);
    v = ValorNumero(mostrada(var.GetValor(), unidad));
    v.unidad = unidad;
    return true;
  };
  c.escribe = [&var, maximoKmh, mostrada](const TValCampo& v, DString& error) {
    const int32_t unidad = TUnidades::Unidad_Por_Defecto(kMagVelocidad);
    const double maximo = std::floor(TUnidades::Convierte(maximoKmh, unidad) * 10.0 + 1e-6) / 10.0;
    if (!NumeroValido(v.numero, 0, maximo)) {
      error = ErrorRango(0, maximo);
      return false;
    }
    if (v.numero == mostrada(var.GetValor(), unidad)) return true;
    const double porKmh = TUnidades::Convierte(1.0, unidad);
    var.SetValor(std::min(maximoKmh, v.numero / porKmh));
    return true;
  };
}

// The numbers of a comma-separated list ("500,501,504").
std::vector<int32_t> NumerosLista(const char* lista) {
  std::vector<int32_t> out;
  const std::string s = lista ? lista : "";
  size_t inicio = 0;
  while (inicio <= s.size()) {
    size_t fin = s.find(',', inicio);
    if (fin == std::string::npos) fin = s.size();
    const std::string item = s.substr(inicio, fin - inicio);
    if (item.find_first_of("0123456789") != std::string::npos) out.push_back(std::atoi(item.c_str()));
    inicio = fin + 1;
  }
  return out;
}

// Binds a check box to the presence of one number in a comma-separated list setting; a change
// keeps the other numbers in their order and appends a number switched on.
void LigaEnLista(TCampoProp& c, TvarConfigTexto& var, int32_t numero) {
  c.lee = [&var, numero](TValCampo& v) {
    const std::vector<int32_t> l = NumerosLista(var.GetValor().c_str());
    v = ValorNumero(std::find(l.begin(), l.end(), numero) != l.end() ? 1 : 0);
    return true;
  };
  c.escribe = [&var, numero](const TValCampo& v, DString&) {
    std::vector<int32_t> l = NumerosLista(var.GetValor().c_str());
    l.erase(std::remove(l.begin(), l.end(), numero), l.end());
    if (v.numero != 0) l.push_back(numero);
    DString texto;
    for (size_t i = 0; i < l.size(); i++) texto << (i ? "," : "") << static_cast<int>(l[i]);
    var.SetValor(texto);
    return true;
  };
}

// What a data-field layout holds, in words: item 0 is the map page's data bar, the others are
// the data pages by their names ("Bar:21,47;Trip_6:2,3" -> "Data bar and 1 page: Trip").
DString DescribeLayout(const char* layout) {
  std::vector<std::string> nombres;
  const std::string s = layout ? layout : "";
  size_t inicio = 0;
  while (inicio < s.size()) {
    size_t fin = s.find(';', inicio);
    if (fin == std::string::npos) fin = s.size();
    const std::string item = s.substr(inicio, fin - inicio);
    inicio = fin + 1;
    if (item.empty() || item == "-") continue;
    const size_t dos = item.find(':');
    std::string nombre = dos == std::string::npos ? std::string() : item.substr(0, dos);
    nombre = nombre.substr(0, nombre.find('_'));
    if (!nombre.empty() && nombre[0] == '{') {
      // A name given as a language text reads in the language in force.
      DString traducido(nombre.c_str());
      TIdiomas::Global().Sustituye(TIdiomas::Actual(), traducido);
      nombre = traducido.c_str();
    }
    if (nombre.empty()) nombre = TextoAjustes(1651, {std::to_string(nombres.size())}).c_str();
    nombres.push_back(nombre);
  }
  if (nombres.empty()) return TextoAjustes(1647);
  const size_t paginas = nombres.size() - 1;
  if (paginas == 0) return TextoAjustes(1648);
  std::string lista;
  for (size_t i = 1; i < nombres.size(); i++) lista += (i > 1 ? ", " : "") + nombres[i];
  if (paginas == 1) return TextoAjustes(1649, {lista});
  return TextoAjustes(1650, {std::to_string(paginas), lista});
}

// The level of the mode in force goes to the screen when the group can set it.
void AplicaBrillo(const TElementoGPS& e, TConfig& c) {
  const auto* config = dynamic_cast<const TElementoConfig*>(&e);
  if (config && config->aplicaBrillo)
    config->aplicaBrillo(c.modoNoche.GetValor() != 0 ? c.brilloNoche.GetValor() : c.brilloDia.GetValor());
}

// The settings group of a settings element ("map", "audio"...).
DString GrupoConfig(const TElementoGPS& e) {
  const auto* config = dynamic_cast<const TElementoConfig*>(&e);
  return config ? config->Grupo() : e.GetNombre();
}

void TablaConfig(TElementoGPS& e, TTablaPropiedades& t, TConfig& c) {
  const DString grupo = GrupoConfig(e);
  if (grupo == "audio") {
    LigaEntero(t.Anyade(kPropCampoVolumen, kPropBarra), c.volumen, 0, 100);
    LigaBool(t.Anyade(kPropCampoSilencio, kPropCheck), c.silencio);
    LigaBool(t.Anyade(kPropCampoSonidosInterfaz, kPropCheck), c.sonidosInterfaz);
  } else if (grupo == "brightness") {
    // Levels in percent, as the screen takes them; a change of the mode in force shows at once.
    TCampoProp& noche = t.Anyade(kPropCampoModoNoche, kPropCheck);
    TCampoProp& dia = t.Anyade(kPropCampoBrilloDia, kPropBarra);
    TCampoProp& nocheNivel = t.Anyade(kPropCampoBrilloNoche, kPropBarra);
    LigaEntero(noche, c.modoNoche, 0, 1);
    LigaEntero(dia, c.brilloDia, 0, 100);
    LigaEntero(nocheNivel, c.brilloNoche, 0, 100);
    for (TCampoProp* campo : {&noche, &dia, &nocheNivel}) {
      auto escribe = campo->escribe;
      campo->escribe = [escribe, &e, &c](const TValCampo& v, DString& error) {
        if (!escribe(v, error)) return false;
        AplicaBrillo(e, c);
        return true;
      };
    }
    LigaEntero(t.Anyade(kPropCampoSensorLuz, kPropCheck), c.sensorLuz, 0, 1);
  } else if (grupo == "autonomy") {
    // On a device without a battery there is no charge to watch: ticked, the battery watch is off.
    LigaEntero(t.Anyade(kPropCampoSinBateria, kPropCheck), c.sinBateria, 0, 1);
    LigaBool(t.Anyade(kPropCampoAvisoCorriente, kPropCheck), c.avisoPerdidaCorriente);
    // The watched folder may be emptied again (no folder watched): its row offers removal
    // while a folder is set.
    TCampoProp& vigilada = t.Anyade(kPropCampoCarpetaVigilada, kPropCarpeta);
    LigaTexto(vigilada, c.carpetaVigilada);
    vigilada.eliminableSi = [&c] { return !c.carpetaVigilada.GetValor().IsEmpty(); };
  } else if (grupo == "map") {
    LigaBool(t.Anyade(kPropCampoInteraccionMapa, kPropCheck), c.interaccionMapa);
    LigaOpciones(t.Anyade(kPropCampoAccionToque, kPropNumero), c.accionToque);
    LigaBool(t.Anyade(kPropCampoMiniToolbar, kPropCheck), c.miniToolbar);
    LigaBool(t.Anyade(kPropCampoBarrasNavegacion, kPropCheck), c.barrasNavegacion);
    LigaBool(t.Anyade(kPropCampoDobleToque, kPropCheck), c.dobleClick);
    LigaBool(t.Anyade(kPropCampoZoomRepetido, kPropCheck), c.zoomRepetido);
    LigaEntero(t.Anyade(kPropCampoToleranciaToque, kPropNumero), c.toleranciaToque, 1, 50);
    // The map page's panels, one check box each (the data-bar list's numbers 500 to 506).
    for (TEnumCampo campo = kPropCampoPanelPrimero; campo <= kPropCampoPanelUltimo; campo++)
      LigaEnLista(t.Anyade(campo, kPropCheck), c.barrasDatos, 500 + (campo - kPropCampoPanelPrimero));
  } else if (grupo == "units") {
    LigaOpciones(t.Anyade(kPropCampoSistemaUnidades, kPropNumero), c.sistemaUnidades);
    LigaOpciones(t.Anyade(kPropCampoFormatoCoordenadas, kPropNumero), c.formatoCoordenadas);
  } else if (grupo == "speed") {
    LigaOpciones(t.Anyade(kPropCampoAlertaVelocidad, kPropNumero), c.modoAlertaVelocidad);
    LigaBool(t.Anyade(kPropCampoSenyalGrande, kPropCheck), c.senyalGrande);
    LigaVelocidad(t.Anyade(kPropCampoMargenAlerta, kPropNumero), c.limiteAlertaVelocidad, 50);
    LigaVelocidad(t.Anyade(kPropCampoBloqueoVelocidad, kPropNumero), c.limiteBloqueoVelocidad, 300);
  } else if (grupo == "gps") {
    LigaBool(t.Anyade(kPropCampoSatelitesMediaEscala, kPropCheck), c.satelitesMediaEscala);
    LigaEntero(t.Anyade(kPropCampoSuperposicionSatelites, kPropCheck), c.superposicionSatelites, 0, 1);
    LigaBool(t.Anyade(kPropCampoOcultarAjustesGPS, kPropCheck), c.ocultarAjustesGPS);
  } else if (grupo == "general") {
    TCampoProp& idioma = t.Anyade(kPropCampoIdioma, kPropNumero);
    idioma.autoPintable = true;
    const TIdiomas& ids = TIdiomas::Global();
    for (int32_t i = 0; i < ids.Count(); i++) idioma.opciones.push_back(ValorNumero(i, ids.Get(i)->nombre.c_str()));
    idioma.lee = [&c](TValCampo& v) {
      const int32_t i = c.idioma.GetValor();
      const TIdiomas::TIdioma* l = TIdiomas::Global().Get(i);
      v = ValorNumero(i, l ? l->nombre.c_str() : "");
      return true;
    };
    idioma.escribe = [&c](const TValCampo& v, DString& error) {
      const int32_t n = TIdiomas::Global().Count();
      if (!NumeroValido(v.numero, 0, n - 1)) {
        error = TextoAjustes(1658);
        return false;
      }
      const int32_t i = static_cast<int32_t>(v.numero);
      const bool otro = TIdiomas::Actual() != i;
      c.idioma.SetValor(i);
      TIdiomas::SetActual(i);
      g_cerrarPaginas = true;  // every page shows texts of the old language
      if (otro && g_avisoIdioma) g_avisoIdioma();
      return true;
    };
    TCampoProp& tema = t.Anyade(kPropCampoTemaUI, kPropTemaUI);
    tema.lee = [&c](TValCampo& v) {
      v = ValorNumero(c.temaUI.IndiceActual(), c.temaUI.GetValor().c_str());
      return true;
    };
    tema.escribe = [&c](const TValCampo& v, DString& error) {
      if (v.texto.IsEmpty()) {
        error = TextoAjustes(1659);
        return false;
      }
      c.temaUI.SetValorTexto(v.texto.c_str());
      return true;
    };
    // An empty folder means the system's: the field shows which one that is.
    TCampoProp& carpeta = t.Anyade(kPropCampoCarpeta, kPropCarpeta);
    LigaTexto(carpeta, c.carpetaTemporal);
    carpeta.lee = [&c](TValCampo& v) {
      DString f = c.carpetaTemporal.GetValor();
      if (f.IsEmpty()) {
        const char* tmp = std::getenv("TMPDIR");
        f = tmp && *tmp ? tmp : "/tmp";
      }
      v = ValorTexto(f.c_str());
      return true;
    };
    TCampoProp& layout = t.Anyade(kPropCampoLayout, kPropSeleccionCampo);
    layout.seleccion = &c.camposLayout;
    // The layout's text is for the data pages; the field says what it holds in words.
    layout.lee = [&c](TValCampo& v) {
      v = ValorTexto(DescribeLayout(c.camposLayout.GetValor().c_str()).c_str());
      return true;
    };
    layout.escribe = [&c](const TValCampo& v, DString&) {
      c.camposLayout.SetValorTexto(v.texto.c_str());
      return true;
    };
    TCampoProp& clave = t.Anyade(kPropCampoClaveTeselas, kPropSecreto);
    clave.lee = [](TValCampo& v) {
      v = ValorTexto(TSecretos::Global().Get("tiles.key").c_str());
      return true;
    };
    clave.escribe = [](const TValCampo& v, DString& error) {
      return TSecretos::Global().Set("tiles.key", v.texto.c_str(), error);
    };
    TCampoProp& cerrar = t.Anyade(kPropCampoCerrarPaginas, kPropCheck);
    LigaEntero(cerrar, c.cerrarPaginasPregunta, 0, 1);
  }
  // Every successful write of a settings group counts as a configuration change.
  for (int32_t i = 0; i < t.Lista().Count(); i++) {
    const TEnumCampo campo = *t.Lista().At(i);
    TCampoProp* p = t.Busca(campo);
    if (!p || !p->escribe) continue;
    auto escribe = p->escribe;
    p->escribe = [escribe](const TValCampo& v, DString& error) {
      if (!escribe(v, error)) return false;
      g_cambiosConfig++;
      return true;
    };
  }
}

void TablaAlarma(TAlarmaCampo& a, TTablaPropiedades& t) {
  TCampoProp& campo = t.Anyade(kPropCampoAlarmaCampo, kPropNumero);
  for (TEnumCampo f : std::initializer_list<TEnumCampo>{kCampoAltitud, 7, 9}) {
    DString n;
    Nombre_Campo(f, n, 1);
    campo.opciones.push_back(ValorNumero(f, n.c_str()));
  }
  // The three fields are the alarm's own members.
  campo.lee = [&a, &campo](TValCampo& v) {
    v = ValorNumero(a.Campo());
    for (const TValCampo& o : campo.opciones)
      if (o.numero == a.Campo()) v = o;
    return true;
  };
  campo.escribe = [&a, &campo](const TValCampo& v, DString& error) {
    for (const TValCampo& o : campo.opciones) {
      if (o.numero == v.numero) {
        a.SetCampo(static_cast<TEnumCampo>(o.numero));
        return true;
      }
    }
    error = TextoAjustes(1657);
    return false;
  };
  TCampoProp& limite = t.Anyade(kPropCampoAlarmaLimite, kPropNumero);
  limite.lee = [&a](TValCampo& v) {
    v = ValorNumero(a.Limite());
    return true;
  };
  limite.escribe = [&a](const TValCampo& v, DString& error) {
    if (!NumeroValido(v.numero, -1e12, 1e12)) {
      error = TextoAjustes(1721);
      return false;
    }
    a.SetLimite(v.numero);
    return true;
  };
  TCampoProp& activa = t.Anyade(kPropCampoAlarmaActiva, kPropCheck);
  activa.lee = [&a](TValCampo& v) {
    v = ValorNumero(a.Activa() ? 1 : 0);
    return true;
  };
  activa.escribe = [&a](const TValCampo& v, DString&) {
    a.SetActiva(v.numero != 0);
    return true;
  };
}

}  // namespace

// ---- The table -------------------------------------------------------------------------------

TTablaPropiedades::~TTablaPropiedades() = default;

TCampoProp& TTablaPropiedades::Anyade(TEnumCampo campo, int32_t tipo, int32_t editable) {
  campos_.emplace_back(new TCampoProp());
  TCampoProp& c = *campos_.back();
  c.campo = campo;
  c.tipo = tipo;
  c.editable = editable;
  lista_.Add(campo);
  return c;
}

TCampoProp* TTablaPropiedades::Busca(TEnumCampo campo) {
  for (auto& c : campos_)
    if (c->campo == campo) return c.get();
  return nullptr;
}

const TCampoProp* TTablaPropiedades::Busca(TEnumCampo campo) const {
  for (const auto& c : campos_)
    if (c->campo == campo) return c.get();
  return nullptr;
}

TCampos* TTablaPropiedades::Anidados(TEnumCampo campo) {
  TCampoProp* c = Busca(campo);
  return c && c->anidados.Count() > 0 ? &c->anidados : nullptr;
}

void TTablaPropiedades::Anida(TEnumCampo padre, TEnumCampo hijo) {
  TCampoProp* p = Busca(padre);
  if (!p) return;
  p->anidados.Add(hijo);
  for (int32_t i = 0; i < lista_.Count(); i++) {
    if (*lista_.At(i) == hijo) {
      lista_.RemoveAndDelete(i);
      break;
    }
  }
}

TElementoGPS* TTablaPropiedades::AdoptaHijo(TElementoGPS* hijo) {
  hijos_.emplace_back(hijo);
  return hijo;
}

TAlarmaCampo* AlarmaDeRuta(TElementoGPS& route) {
  if (route.GetTipo() != TElementoGPS::kTipoRuta) return nullptr;
  TTablaPropiedades* t = route.TablaPropiedades();
  if (!t) return nullptr;
  if (!t->alarma) t->alarma = t->AdoptaHijo(new TAlarmaCampo(kCampoAltitud, 0, false));
  return static_cast<TAlarmaCampo*>(t->alarma);
}

bool EsAlarmaBajo(const TElementoGPS* alarm, const TElementoGPS& element) {
  if (!alarm || alarm->GetTipo() != TAlarmaCampo::kTipoAlarma) return false;
  if (element.GetTipo() == TElementoGPS::kTipoRuta) {
    const TTablaPropiedades* t = element.TablaPropiedades();
    if (t && t->alarma == alarm) return true;
  }
  for (int32_t i = 0; i < element.NumHijos(); i++)
    if (const TElementoGPS* child = element.Hijo(i))
      if (EsAlarmaBajo(alarm, *child)) return true;
  return false;
}

namespace {

// A stored value as its field shows it: times and dates get their text from the number (a
// value read from a data file holds only the number), choices the text of the language in force.
TValCampo Forma(const TCampoProp& c, const TValCampo& guardado) {
  TValCampo v = guardado;
  v.valido = true;
  if ((c.tipo == kPropHora || c.tipo == kPropFecha) && std::isfinite(v.numero) && v.numero != 0) {
    const TTemps t = TTemps::DeSegs1970(v.numero);
    char buf[24];
    if (c.tipo == kPropHora)
      std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(t.hora), static_cast<int>(t.minuto));
    else
      std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", static_cast<int>(t.dia), static_cast<int>(t.mes),
                    static_cast<int>(t.anyo));
    v.texto = buf;
  }
  TextoOpcion(c.campo, v.numero, v.texto);
  return v;
}

}  // namespace

bool TTablaPropiedades::Guardado(TEnumCampo campo, TValCampo& valor) const {
  if (elemento_ && elemento_->GetValorPropio(campo, valor)) return true;
  auto it = valores_.find(campo);
  if (it == valores_.end()) return false;
  valor = it->second;
  return true;
}

void TTablaPropiedades::Guarda(TEnumCampo campo, const TValCampo& valor) {
  const TCampoProp* c = Busca(campo);
  // A command field's value is the command's parameter, not the element's.
  if (elemento_ && c && c->tipo != kPropComanda)
    elemento_->SetValorPropio(campo, valor);
  else
    valores_[campo] = valor;
}

bool TTablaPropiedades::Lee(TEnumCampo campo, TValCampo& valor) const {
  valor.Reset();
  const TCampoProp* c = Busca(campo);
  if (!c) return false;
  if (c->lee) return c->lee(valor);
  TValCampo guardado;
  if (!Guardado(campo, guardado)) return false;
  valor = Forma(*c, guardado);
  return true;
}

bool TTablaPropiedades::Escribe(TEnumCampo campo, const TValCampo& valor, DString& error) {
  error = "";
  TCampoProp* c = Busca(campo);
  if (!c) {
    error.Dsprintf("No field %d.", static_cast<int>(campo));
    return false;
  }
  if (c->editable == 0 && c->tipo != kPropComanda) {
    error = TextoAjustes(1720);
    return false;
  }
  TValCampo antes, despues;
  const bool habia = Lee(campo, antes);
  if (!EscribeCampo(*c, valor, error)) return false;
  // A change of a data element's value marks it (and its file) for saving; running a command
  // field or writing what was there already does not.
  if (elemento_ && c->tipo != kPropComanda) {
    const bool hay = Lee(campo, despues);
    const bool igual = habia == hay && antes.texto == despues.texto &&
                       (antes.numero == despues.numero || (std::isnan(antes.numero) && std::isnan(despues.numero)));
    if (!igual) MarcaModificado(*elemento_);
  }
  return true;
}

bool TTablaPropiedades::EscribeCampo(TCampoProp& cp, const TValCampo& valor, DString& error) {
  TCampoProp* c = &cp;
  const TEnumCampo campo = c->campo;
  if (c->escribe) return c->escribe(valor, error);
  if (c->tipo == kPropCheck) {
    Guarda(campo, ValorNumero(valor.numero != 0 ? 1 : 0));
    return true;
  }
  if (!c->opciones.empty() && c->tipo != kPropTexto) {
    for (const TValCampo& o : c->opciones) {
      if (o.numero == valor.numero) {
        Guarda(campo, o);
        return true;
      }
    }
    error = TextoAjustes(1657);
    return false;
  }
  if (c->tipo == kPropNumero || c->tipo == kPropBarra || c->tipo == kPropBarra255 || c->tipo == kPropHora ||
      c->tipo == kPropFecha) {
    if (!NumeroValido(valor.numero, -1e12, 1e12)) {
      error = TextoAjustes(1721);
      return false;
    }
    if (c->tipo == kPropHora) {
      const TTemps t = TTemps::DeSegs1970(valor.numero);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(t.hora), static_cast<int>(t.minuto));
      Guarda(campo, ValorNumero(valor.numero, buf));
    } else if (c->tipo == kPropFecha) {
      const TTemps t = TTemps::DeSegs1970(valor.numero);
      char buf[24];
      std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", static_cast<int>(t.dia), static_cast<int>(t.mes),
                    static_cast<int>(t.anyo));
      Guarda(campo, ValorNumero(valor.numero, buf));
    } else {
      Guarda(campo, ValorNumero(valor.numero));
    }
    return true;
  }
  TValCampo v = valor;
  v.valido = true;
  Guarda(campo, v);
  return true;
}

// ---- Tables by kind ----------------------------------------------------------------------

TAlarmaCampo::TAlarmaCampo(TEnumCampo campo, double limite, bool activa)
    : TElementoGPS(kTipoAlarma, "Alarm"), campo_(campo), limite_(limite), activa_(activa) {}

std::unique_ptr<TTablaPropiedades> CreaTablaPropiedades(TElementoGPS& e, TConfig* config) {
  // Settings groups write through to the configuration; every other table is a data element's.
  std::unique_ptr<TTablaPropiedades> t(
      new TTablaPropiedades(e.GetTipo() == TElementoGPS::kTipoConfig ? nullptr : &e));
  switch (e.GetTipo()) {
    case TElementoGPS::kTipoBaliza:
      TablaBaliza(e, *t);
      break;
    case TElementoGPS::kTipoTrack:
    case TElementoGPS::kTipoRuta:
      TablaTrack(e, *t);
      break;
    case TElementoGPS::kTipoConfig:
      if (!config) return nullptr;
      TablaConfig(e, *t, *config);
      break;
    case TAlarmaCampo::kTipoAlarma:
      if (auto* a = dynamic_cast<TAlarmaCampo*>(&e)) TablaAlarma(*a, *t);
      break;
    default:
      return nullptr;
  }
  return t;
}

void MarcaModificado(TElementoGPS& e) {
  e.SetModificado(true);
  for (TElementoGPS* p = e.GetPadre(); p; p = p->GetPadre()) {
    if (p->GetTipo() == TElementoGPS::kTipoArchivoDatos) {
      p->SetModificado(true);
      break;
    }
  }
}

void SetConfigPropiedades(TConfig* config) {
  g_config = config;
  // Another engine's configuration: a close-all-pages request of the one before is not its.
  g_cerrarPaginas = false;
}
void SetAvisoIdiomaPropiedades(std::function<void()> aviso) { g_avisoIdioma = std::move(aviso); }
TConfig* ConfigPropiedades() { return g_config; }
bool TomaCierrePaginasPropiedades() {
  const bool r = g_cerrarPaginas;
  g_cerrarPaginas = false;
  return r;
}
int32_t CambiosConfigPropiedades() { return g_cambiosConfig; }

int32_t GetCommandCampoReg(TEnumCampo campo) {
  // The command field of a waypoint shows it on the map.
  return campo == kPropCampoComanda ? 123 : -1;
}

int32_t IDicon_Campo(TEnumCampo campo) {
  switch (campo) {
    case kCampoAltitud: return 1;
    case kCampoPosicion:
    case kPropCampoLatitud:
    case kPropCampoLongitud: return 2;
    case kPropCampoHora: return 3;
    case kPropCampoFecha: return 4;
    case kPropCampoValoracion: return 5;
    default: return 0;
  }
}

// ---- The element's operations ----------------------------------------------------------

bool TElementoGPS::GetValorPropio(TEnumCampo campo, TValCampo& valor) const {
  auto it = propios_.find(campo);
  if (it == propios_.end()) return false;
  valor = it->second;
  return true;
}

bool TElementoConfig::Retorna_Val_Campo(TEnumCampo campo, TValCampo& valor) const {
  if (TElementoGPS::Retorna_Val_Campo(campo, valor)) return true;
  const TTablaPropiedades* t = TablaPropiedades();
  return t && t->Busca(campo) && t->Lee(campo, valor);
}

TTablaPropiedades* TElementoGPS::TablaPropiedades() const {
  if (!propiedadesHechas_) {
    propiedadesHechas_ = true;
    propiedades_ = CreaTablaPropiedades(const_cast<TElementoGPS&>(*this), g_config);
  }
  return propiedades_.get();
}

void TElementoGPS::GetCamposPropiedades(TCampos& campos) const {
  campos.Clear(true);
  if (const TTablaPropiedades* t = TablaPropiedades())
    for (int32_t i = 0; i < t->Lista().Count(); i++) campos.Add(*t->Lista().At(i));
}

bool TElementoGPS::GetDatosCampo(TEnumCampo campo, TDatosCampo& datos) const {
  TTablaPropiedades* t = TablaPropiedades();
  TCampoProp* c = t ? t->Busca(campo) : nullptr;
  if (!c) return false;
  datos.campo = campo;
  datos.modo = c->modo;
  datos.campos = c->anidados.Count() > 0 ? &c->anidados : nullptr;
  return true;
}

bool TElementoGPS::AplicaCampo(TEnumCampo campo) const {
  const TTablaPropiedades* t = TablaPropiedades();
  return t && t->Busca(campo);
}

int32_t TElementoGPS::TipoCampo(TEnumCampo campo) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  return c ? c->tipo : -1;
}

bool TElementoGPS::ValorCampo(TEnumCampo campo, TValCampo& valor, bool) const {
  const TTablaPropiedades* t = TablaPropiedades();
  if (!t) {
    valor.Reset();
    return false;
  }
  return t->Lee(campo, valor);
}

int32_t TElementoGPS::EditableCampo(TEnumCampo campo) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  return c ? c->editable : 0;
}

bool TElementoGPS::OpcionesCampo(TEnumCampo campo, VectorP<TValCampo>* opciones) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  if (opciones) opciones->Clear(opciones->ownsElements);
  if (!c || c->opciones.empty()) return false;
  if (opciones) {
    for (const TValCampo& o : c->opciones) {
      auto* copia = new TValCampo(o);
      TextoOpcion(campo, copia->numero, copia->texto);  // a list made before a change of language
      opciones->Add(copia);
    }
  }
  return true;
}

bool TElementoGPS::AutoPintableCampo(TEnumCampo campo) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  return c && c->autoPintable;
}

bool TElementoGPS::SeleccionCampoDatos(TEnumCampo campo, TstringConfigRtng** registro, TvarConfig** variable) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  if (!c || !c->seleccion) return false;
  if (registro) *registro = c->seleccion;
  if (variable) *variable = c->varSeleccion;
  return true;
}

bool TElementoGPS::EliminableCampo(TEnumCampo campo) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  return c && (c->eliminable || (c->eliminableSi && c->eliminableSi()));
}

TElementoGPS* TElementoGPS::HijoCampo(TEnumCampo campo) const {
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  return c ? c->hijo : nullptr;
}

int32_t TElementoGPS::ComandaCampo(TEnumCampo campo, DString& parametro) const {
  parametro = "";
  const TTablaPropiedades* t = TablaPropiedades();
  const TCampoProp* c = t ? t->Busca(campo) : nullptr;
  if (!c) return -1;
  parametro = c->parametro;
  return c->comanda;
}

bool TElementoGPS::SetValorCampo(TEnumCampo campo, const TValCampo& valor, DString& error) {
  TTablaPropiedades* t = TablaPropiedades();
  if (!t) {
    error = TextoAjustes(1722);
    return false;
  }
  return t->Escribe(campo, valor, error);
}

// ---- Secrets -------------------------------------------------------------------------------

TSecretos& TSecretos::Global() {
  static TSecretos* s = new TSecretos();
  return *s;
}

void TSecretos::SetArchivo(const TStringNomFitx& file) {
  std::lock_guard<std::mutex> g(mutex_);
  archivo_ = file;
  leido_ = false;
  valores_.clear();
  rechazo_.clear();
}

TStringNomFitx TSecretos::Archivo() const {
  if (!archivo_.IsEmpty()) return archivo_;
  TStringNomFitx f("secrets.cfg");
  f.Set_Path_AppData();
  return f;
}

void TSecretos::Olvida() {
  std::lock_guard<std::mutex> g(mutex_);
  leido_ = false;
  valores_.clear();
  rechazo_.clear();
}

namespace {

// Appends a line to the engine's log file in the application-data folder (the file the
// facade writes its log to) and to the journal.
void AnotaSecretos(const std::string& line) {
  TEngineJournal::Global().Add(line.c_str());
  TStringNomFitx path("engine.log");
  if (!path.Set_Path_AppData()) return;
  const std::string text = line + "\n";
  const int fd = ::open(Path_Sistema(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;
  ::close(fd);
}

}  // namespace

bool TSecretos::LeeSiHaceFalta() {
  const std::string file = Archivo().c_str();
  if (leido_ && file == leidoDe_) return rechazo_.empty();
  leido_ = true;
  leidoDe_ = file;
  valores_.clear();
  rechazo_.clear();
  // As a login key is guarded: only a regular file of this user that nobody else may read or
  // write, never through a symbolic link, and of a sensible size.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 && errno == ENOENT) return true;  // no secrets yet
  if (fd < 0) {
    rechazo_ = errno == ELOOP ? "it is a symbolic link" : std::string("it cannot be read: ") + std::strerror(errno);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    rechazo_ = "it is not a regular file";
  } else if (st.st_uid != ::geteuid()) {
    rechazo_ = "it belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    rechazo_ = std::string("others may read or write it (mode ") + mode + ", 0600 is needed)";
  } else if (st.st_size > kMaxBytesSecretos) {
    rechazo_ = "it is larger than " + std::to_string(kMaxBytesSecretos) + " bytes";
  }
  std::string text;
  if (rechazo_.empty()) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, &text[done], text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    text.resize(done);
  }
  if (fd >= 0) ::close(fd);
  if (!rechazo_.empty()) {
    AnotaSecretos("Secrets file " + file + " not used: " + rechazo_);
    return false;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    valores_[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return true;
}

DString TSecretos::Get(const char* name) {
  std::lock_guard<std::mutex> g(mutex_);
  LeeSiHaceFalta();
  auto it = valores_.find(name ? name : "");
  return it == valores_.end() ? DString() : DString(it->second.c_str());
}

bool TSecretos::Set(const char* name, const char* value, DString& error) {
  const std::string n = name ? name : "";
  const std::string v = value ? value : "";
  if (n.empty() || n.find_first_of("=\r\n") != std::string::npos || v.find_first_of("\r\n") != std::string::npos) {
    error = TextoAjustes(1660);
    return false;
  }
  std::lock_guard<std::mutex> g(mutex_);
  if (!LeeSiHaceFalta()) {
    // A refused file is left as it is: writing it again would lose what it holds.
    error = TextoAjustes(1661, {leidoDe_, rechazo_});
    return false;
  }
  std::map<std::string, std::string> nuevos = valores_;
  if (v.empty())
    nuevos.erase(n);
  else
    nuevos[n] = v;
  std::string text = "# Ondrel secrets: readable by its owner only\n";
  for (const auto& kv : nuevos) text += kv.first + "=" + kv.second + "\n";
  const std::string file = Archivo().c_str();
  const std::string tmp = file + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  bool ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += static_cast<size_t>(w);
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) {
    error = TextoAjustes(1662, {file});
    ::unlink(tmp.c_str());
    return false;
  }
  valores_ = std::move(nuevos);
  return true;
}

DString TDatosCampo::GetDescripcionGrupo(int32_t grupo) {
  switch (grupo) {
    case 1:
      return TextoAjustes(1652);
    case 2:
      return TextoAjustes(1653);
    case 3:
      return TextoAjustes(1654);
    case 4:
      return TextoAjustes(1655);
    default:
      return DString();
  }
}
