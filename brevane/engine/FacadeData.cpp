// The facade's data fields, settings elements and places.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Scenario.h"
#include "engine/CoordenadasTexto.h"

namespace {

enum : TEnumCampo {
  kCampoVelocidad = 21,
  kCampoHora = 86,
  kCampoLimite = 99,
  kCampoFecha = 349,
  kCampoExceso = 352,
  kCampoHoraTexto = 366,
};

}  // namespace

// Values are looked for in order: a scenario value first, then the fields computed here, then what
// Busca found (a live value or the catalogue's default). A live value stored for a clock field or
// the excess field is therefore not used, and one stored for the position field counts just while
// there is no fix.
bool TVelmoraEngineInterface::Retorna_Val_Campo_Global(TEnumCampo field, TValCampo& value, bool flag1, bool flag2) {
  value.Reset();
  bool found = false;
  bool scenario = false;
  const TDefCampo* def = nullptr;
  const TValCampo* stored = valores_.Busca(field, &def, &scenario);
  // Busca raises this flag only together with a non-null result, so stored can be read without a
  // test. This branch also answers for fields outside the catalogue.
  if (scenario) {
    value = *stored;
    found = true;
  } else if (TCatalogoCampos::Global().Indice(field) >= 0) {
    switch (field) {
      case kCampoHora:
      case kCampoHoraTexto:
      case kCampoFecha: {
        // The clock texts change once a second: formatted once per second.
        const std::time_t now = std::time(nullptr);
        if (now != relojSegundo_) {
          std::tm local{};
          localtime_r(&now, &local);
          char buf[32];
          std::strftime(buf, sizeof buf, "%H:%M", &local);
          relojHora_ = buf;
          std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
          relojFecha_ = buf;
          // Seconds since local midnight: 13:45:30 gives 49530. The date field carries this number
          // too.
          relojNumero_ = static_cast<double>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
          relojSegundo_ = now;
        }
        value.texto = field == kCampoFecha ? relojFecha_ : relojHora_;
        value.numero = relojNumero_;
        found = true;
        break;
      }
      case kCampoExceso: {
        // The speed above the alert limit (the limit plus the alert margin); 0 within it.
        TValCampo speed, limit;
        // Both are read through this same method, so scenario values for the speed or the limit
        // also drive the excess.
        const bool haveSpeed = Retorna_Val_Campo_Global(kCampoVelocidad, speed);
        const bool haveLimit = Retorna_Val_Campo_Global(kCampoLimite, limit);
        // The margin is converted to the speed unit in force because the speed and limit numbers
        // are used as they come.
        const double margin = TUnidades::Convierte(config_.limiteAlertaVelocidad.GetValor(),
                                                   TUnidades::Unidad_Por_Defecto(kMagVelocidad));
        // A missing speed or limit counts as no excess, and the field is still reported as found.
        const double excess = haveSpeed && haveLimit ? TUnidades::ExcesoVelocidad(speed.numero, limit.numero, margin) : 0;
        value.numero = excess;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", excess);
        value.texto = buf;
        value.unidad = speed.unidad;
        // The warning follows the unrounded excess: 0.4 raises it although the text reads "0".
        value.aviso = excess > 0 ? 1 : 0;
        found = true;
        break;
      }
      case kCampoPosicion:
        // The latitude (y) goes first and the longitude (x) second.
        if (fix_) {
          value.texto = EscribePosicion(posicion_.y, posicion_.x);
          found = true;
          break;
        }
        // Without a fix the catalogue's default answers.
        [[fallthrough]];
      default: {
        if (const TValCampo* v = stored) {
          // A numeric default follows the unit system in force.
          if (def && def->defectoNumerico) {
            // The default is reformatted on the first read after a change of unit system, starting
            // from its base value, so repeated changes add no rounding error. Here v points at
            // def->defecto itself, so this has to happen before the copy below.
            const int32_t system = TUnidades::Sistema();
            if (system != def->sistemaDefecto) {
              // Formatting overwrites the text, so a text given by the catalogue is saved and put
              // back, while the number and unit still change.
              const DString own = def->defecto.texto;
              FormateaValorCampo(def->magnitud, def->defectoBase, def->defecto);
              if (def->defectoConTexto) def->defecto.texto = own;
              def->sistemaDefecto = system;
            }
          }
          value = *v;
          found = true;
        }
        break;
      }
    }
  }
  value.valido = found;
  if (J().Wants(TEngineJournal::kLecturasCampo))
    J().Addf("field %d (%s, %s) -> %s \"%s\"", static_cast<int>(field), flag1 ? "true" : "false",
             flag2 ? "true" : "false", found ? "true" : "false", value.texto.c_str());
  return found;
}

namespace {

// The menu text of a settings group's title; 0 for no group.
int32_t FacadeDataTituloGrupo(const DString& group) {
  // CreaConfigManager accepts these same eight names. A group added there needs a row here too, or
  // its element takes text 0 as its title and TraduceGruposConfig skips it.
  static const struct {
    const char* group;
    int32_t text;
  } kTitles[] = {{"brightness", 1620}, {"audio", 1621}, {"autonomy", 1622}, {"map", 1623},
                 {"units", 1624},      {"general", 1625}, {"speed", 1626},  {"gps", 1627}};
  for (const auto& t : kTitles)
    if (group == t.group) return t.text;
  return 0;
}

}  // namespace

// Renames the settings elements already handed out, so open ones follow a change of language. An
// element of another type, or one whose group has no title, keeps its name.
void TVelmoraEngineInterface::TraduceGruposConfig() {
  for (const auto& element : configManagers_) {
    auto* config = dynamic_cast<TElementoConfig*>(element.get());
    const int32_t title = config ? FacadeDataTituloGrupo(config->Grupo()) : 0;
    if (title) config->SetNombre(Get_Idioma_Menu(title).c_str());
  }
}

// Each successful call builds a new element, even for a group asked for before, and
// configManagers_ owns it: the caller must not delete the result. On failure it returns null with
// the reason in error.
TElementoGPS* TVelmoraEngineInterface::CreaConfigManager(int32_t command, const char* name, DString& error) {
  const DString asked(name ? name : "");
  DString group(asked);
  // Command 1013 may leave the name out and gets the GPS group; for other commands an empty name
  // ends in the error below.
  if (command == 1013 && group.IsEmpty()) group = "gps";
  std::vector<TvarConfig*> settings;
  DString title;  // in the language in force
  TConfig& c = config_;
  if (group == "brightness") {
    // These point into config_ itself, so the element works on the settings in force and config_
    // must outlive it.
    settings = {&c.modoNoche, &c.brilloDia, &c.brilloNoche, &c.sensorLuz};
  } else if (group == "audio") {
    settings = {&c.volumen, &c.silencio, &c.sonidosInterfaz};
  } else if (group == "autonomy") {
    settings = {&c.sinBateria, &c.avisoPerdidaCorriente, &c.carpetaVigilada};
  } else if (group == "map") {
    settings = {&c.interaccionMapa, &c.accionToque,  &c.miniToolbar,     &c.barrasNavegacion,
                &c.dobleClick,      &c.zoomRepetido, &c.toleranciaToque, &c.barrasDatos};
  } else if (group == "units") {
    settings = {&c.sistemaUnidades, &c.formatoCoordenadas};
  } else if (group == "general") {
    settings = {&c.idioma, &c.carpetaTemporal, &c.cerrarPaginasPregunta};
  } else if (group == "speed") {
    settings = {&c.modoAlertaVelocidad, &c.senyalGrande, &c.limiteAlertaVelocidad, &c.limiteBloqueoVelocidad};
  } else if (group == "gps") {
    settings = {&c.satelitesMediaEscala, &c.superposicionSatelites, &c.ocultarAjustesGPS};
  }
  if (settings.empty()) {
    error = "No settings named \"";
    error << group << "\"";
    J().Addf("call GetConfigManager(%d, \"%s\") -> null", static_cast<int>(command), asked.c_str());
    return nullptr;
  }
  title = Get_Idioma_Menu(FacadeDataTituloGrupo(group));
  auto* element = new TElementoConfig(title.c_str(), group.c_str(), settings);
  // The brightness group's levels take effect at once when they are the mode's in force.
  // A change between day and night there takes the themes of the time of day at once.
  if (group == "brightness") {
    // The last mode seen sits behind a shared pointer so that the lambda can update it, and copies
    // of the lambda share one state.
    auto noche = std::make_shared<bool>(c.modoNoche.GetValor() != 0);
    element->aplicaBrillo = [this, noche](int32_t level) {
      SetBrightness(level);
      const bool ahora = config_.modoNoche.GetValor() != 0;
      // Modes are compared as zero or not zero, so a change between two non-zero modes sets the
      // level but does not fire SkinChanged.
      if (ahora == *noche) return;
      *noche = ahora;
      DisparaEnInterfaz(ECallback::SkinChanged, TArgsCallback());
    };
  }
  configManagers_.emplace_back(element);
  J().Addf("call GetConfigManager(%d, \"%s\") -> %d settings", static_cast<int>(command), asked.c_str(),
           static_cast<int>(settings.size()));
  return element;
}

namespace {

// One coordinate with its hemisphere letter: decimal degrees, or degrees and decimal minutes.
DString Coordenada(double value, char positive, char negative, bool minutes) {
  // The sign moves into the letter and the number is printed without it; zero takes the positive
  // letter.
  const char hemisphere = value < 0 ? negative : positive;
  const double a = value < 0 ? -value : value;
  char buf[48];
  if (minutes) {
    const int degrees = static_cast<int>(a);
    // The minutes are padded to two whole digits: -3.7038 with 'E' and 'W' gives W 3° 42.228', and
    // 5.5 minutes print as 05.500.
    std::snprintf(buf, sizeof buf, "%c %d\xC2\xB0 %06.3f'", hemisphere, degrees, (a - degrees) * 60.0);
  } else {
    std::snprintf(buf, sizeof buf, "%c %.5f\xC2\xB0", hemisphere, a);
  }
  return DString(buf);
}

}  // namespace

void TVelmoraEngineInterface::GetStringCoords(DString& name1, DString& value1, DString& name2, DString& value2) {
  name1 = TIdiomas::TextoActual('F', 934, "Latitude");
  name2 = TIdiomas::TextoActual('F', 935, "Longitude");
  // The names are already filled in here, so a page without a fix still shows its labels beside
  // the dashes.
  if (!fix_ || !std::isfinite(posicion_.x) || !std::isfinite(posicion_.y)) {
    value1 = "--";
    value2 = "--";
    return;
  }
  const bool minutes = config_.formatoCoordenadas.GetValor() == 32;
  value1 = Coordenada(posicion_.y, 'N', 'S', minutes);
  value2 = Coordenada(posicion_.x, 'E', 'W', minutes);
}

// x is the longitude and y the latitude. The position is stored even without a fix, but the
// readers here show it only while fix is true.
void TVelmoraEngineInterface::SetPosicionActual(const TPuntoCoord& point, bool fix) {
  posicion_ = point;
  fix_ = fix;
}

// The size of the time picks the form: 45 gives "45 s", or "0:45 min" with minutos set; 125 gives
// "2:05 min" and 3725 gives "1:02:05 h". The horas flag has no effect.
DString TVelmoraEngineInterface::FormateaTiempo(int32_t segundos, bool horas, bool minutos, bool unidades) const {
  (void)horas;
  const bool negativo = segundos < 0;
  // Widened before the sign is turned, because the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const int64_t total = negativo ? -static_cast<int64_t>(segundos) : segundos;
  char buffer[64];
  if (total < 60 && !minutos) {
    std::snprintf(buffer, sizeof(buffer), "%s%lld%s", negativo ? "-" : "", static_cast<long long>(total),
                  unidades ? " s" : "");
  } else if (total < 3600) {
    std::snprintf(buffer, sizeof(buffer), "%s%lld:%02lld%s", negativo ? "-" : "", static_cast<long long>(total / 60),
                  static_cast<long long>(total % 60), unidades ? " min" : "");
  } else {
    std::snprintf(buffer, sizeof(buffer), "%s%lld:%02lld:%02lld%s", negativo ? "-" : "",
                  static_cast<long long>(total / 3600), static_cast<long long>(total / 60 % 60),
                  static_cast<long long>(total % 60), unidades ? " h" : "");
  }
  return DString(buffer);
}

// The root folder and the scenario's save failure are set again at every call, so code that must
// see their current values should come through here and not use datos_ directly.
TDatos_Velmora& TVelmoraEngineInterface::Datos() {
  datos_.SetRaiz(GetRaizDatos());
  datos_.SetFalloGuardado(escenario_ ? escenario_->fallaGuardado : DString());
  return datos_;
}
