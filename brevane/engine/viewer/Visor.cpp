// The viewer's view, drawing and files.
#include "engine/viewer/Visor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Services.h"
#include "SysUtils.h"
#include "engine/Facade.h"
#include "engine/GrabadorTrack.h"
#include "engine/Journal.h"
#include "engine/Languages.h"
#include "engine/JsonReader.h"
#include "engine/drawing/BitmapsMotor.h"
#include "engine/places/Lugares.h"

namespace {

constexpr double kVisorPi = 3.14159265358979323846;
// The menus command and the parameter that switches the routing menus on and off.
constexpr int32_t kComandaMenus = 566;
constexpr const char* kMenusRouting = "Windows|WindowsMenus_Rtng";
constexpr uint32_t kFondo = 0xFFE4E0D8u;       // BGRA: the plain background
constexpr uint32_t kCielo = 0xFFC0DCF0u;       // BGRA: above the 3-D horizon (light blue)
constexpr uint32_t kRejilla = 0xFFC8C2B8u;     // BGRA: the grid of a missing map
// The two 3-D views: depth factor and vertical compression.
constexpr double k3DProfundidad[3] = {0, 1.6, 2.2};
constexpr double k3DCompresion[3] = {1, 0.5, 0.6};

double CosLat(double my) {
  const double c = std::cos(LatDeMercator(my) * kVisorPi / 180.0);
  return c > 0.01 ? c : 0.01;
}

// "on" or "off" for the journal.
const char* SiNo(bool b) { return b ? "on" : "off"; }

std::string Extension(const TStringNomFitx& f) {
  std::string n = f.c_str();
  const size_t punto = n.rfind('.');
  const size_t barra = n.find_last_of("/\\");
  if (punto == std::string::npos || (barra != std::string::npos && punto < barra)) return "";
  std::string e = n.substr(punto + 1);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return e;
}

// Reads one of our track or route files (the demo data's format).
TTrackRutaBase* LeeTrackRuta(const TStringNomFitx& file, DString& error) {
  TJsonReader r;
  if (!r.Load(file)) {
    error = r.Error();
    return nullptr;
  }
  const TJson& root = r.Root();
  DString nombre;
  if (!root.is_object() || !r.Text(root, "name", nombre)) {
    error = r.Error().IsEmpty() ? DString("not a track or route") : r.Error();
    return nullptr;
  }
  const TJson* pts = r.Array(root, "points");
  if (!pts) {
    error = r.Error();
    return nullptr;
  }
  std::vector<TPuntoTrack> puntos;
  for (const TJson& p : *pts) {
    TPuntoTrack t;
    if (p.is_object()) {
      const TJson* xy = r.Array(p, "p");
      if (!xy || !r.Point(*xy, t.punto.x, t.punto.y)) {
        error = r.Error();
        return nullptr;
      }
      r.Num(p, "alt", t.altitud, false);
      r.Num(p, "t", t.tiempo, false);
    } else if (!r.Point(p, t.punto.x, t.punto.y)) {
      error = r.Error();
      return nullptr;
    }
    puntos.push_back(t);
  }
  if (puntos.empty()) {
    error = file;
    error << ": no points";
    return nullptr;
  }
  if (const TJson* man = r.Array(root, "manoeuvres", false)) {
    std::vector<TManiobra> ms;
    for (const TJson& m : *man) {
      TManiobra x;
      if (!r.Int(m, "at", x.indicePunto) || !r.Int(m, "kind", x.tipo) || !r.Text(m, "text", x.texto, false) ||
          !r.Text(m, "street", x.calle, false)) {
        error = r.Error();
        return nullptr;
      }
      if (x.indicePunto < 0 || static_cast<size_t>(x.indicePunto) >= puntos.size()) {
        r.Fail(m, "a manoeuvre lies outside the points");
        error = r.Error();
        return nullptr;
      }
      ms.push_back(x);
    }
    TRuta* ruta = new TRuta(nombre.c_str());
    ruta->SetPuntos(std::move(puntos));
    ruta->SetManiobras(std::move(ms));
    return ruta;
  }
  TTrack* track = new TTrack(nombre.c_str());
  track->SetPuntos(std::move(puntos));
  return track;
}

// A tile arrived: the viewer (when it still exists) takes it at the next beat.
class TLlegadaTesela : public TBasePostExecute {
 public:
  TLlegadaTesela(std::weak_ptr<int> vida, TVisor_VelmoraTarvo* visor) : vida_(std::move(vida)), visor_(visor) {}
  void Execute() override;

 private:
  std::weak_ptr<int> vida_;
  TVisor_VelmoraTarvo* visor_;
};

}  // namespace

uint32_t TVisor_VelmoraTarvo::ColorNoche(uint32_t bgra) {
  // Each channel along a steep curve (the fourth power): the light colours of the day map
  // (streets, land, blocks) keep their order and stay apart, the mid tones (water, parks)
  // become deep ones of their own hue, and the street casings all but black. Blue reaches
  // further than red and green, for the cool cast of a night picture.
  struct TCurvas {
    uint8_t r[256], g[256], b[256];
    TCurvas() {
      for (int i = 0; i < 256; i++) {
        const double t = i / 255.0, t4 = t * t * t * t;
        r[i] = static_cast<uint8_t>(std::lround(125.0 * t4));
        g[i] = static_cast<uint8_t>(std::lround(135.0 * t4));
        b[i] = static_cast<uint8_t>(std::lround(160.0 * t4));
      }
    }
  };
  static const TCurvas c;
  return 0xFF000000u | (uint32_t{c.r[(bgra >> 16) & 0xFF]} << 16) | (uint32_t{c.g[(bgra >> 8) & 0xFF]} << 8) |
         c.b[bgra & 0xFF];
}

bool TVisor_VelmoraTarvo::TVista::operator==(const TVista& o) const {
  return cx == o.cx && cy == o.cy && mpp == o.mpp && rot == o.rot && modo3D == o.modo3D && ax == o.ax && ay == o.ay &&
         w == o.w && h == o.h && noche == o.noche;
}

const std::vector<double>& TVisor_VelmoraTarvo::Escalas() {
  static const std::vector<double> e = {0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
  return e;
}

static void HookBeat(void* user) { static_cast<TVisor_VelmoraTarvo*>(user)->Pulso(); }

TVisor_VelmoraTarvo::TVisor_VelmoraTarvo(TVelmoraEngineInterface& motor)
    : TVisor_Velmora_Comun(motor), fuente_([&motor](const char* t) { motor.Log(t, true); }) {
  // The view starts on the town's first city (or the route's start).
  TPuntoCoord inicio(-28.0, 46.0);
  if (!motor.Pueblo().Ciudades().empty()) inicio = motor.Pueblo().Ciudades().front().centro;
  cx_ = MercatorX(inicio.x);
  cy_ = MercatorY(inicio.y);
  std::weak_ptr<int> vida = vida_;
  fuente_.SetAviso([vida, this]() { TBasePostExecute::Post(new TLlegadaTesela(vida, this)); });
  DString error;
  TRecorridoSim r;
  TStringNomFitx rutaJson;
  rutaJson.Set_Path_y_Fitx(motor.CarpetaDatos().c_str(), "route.json");
  if (RecorridoDemo(motor.Pueblo().Ruta(), Path_Sistema(rutaJson).c_str(), r, error))
    SetRecorridoSimulacion(r);
  else
    Registra((DString("Simulation: ") << error).c_str());
  if (motor.Pueblo().Track()) datos_.StartAnimation(motor.Pueblo().Track(), TTemps64_UTC());
  hookBeat_ = TBasePostExecute::AddBeatHook(&HookBeat, this);
}

TVisor_VelmoraTarvo::~TVisor_VelmoraTarvo() {
  TBasePostExecute::RemoveBeatHook(hookBeat_);
  vida_.reset();
  fuente_.SetAviso(nullptr);
  fuente_.Cierra();
}

void TLlegadaTesela::Execute() {
  if (vida_.expired()) return;
  visor_->AvisoTesela();
}

void TVisor_VelmoraTarvo::AvisoTesela() {
  generacion_++;
  AvisaFalloTeselas();
  // Never at once: the tile shows with the next paint.
  if (motor_.CallbackInstalado(ECallback::Invalidate)) {
    TArgsCallback a;
    a.flag = false;
    motor_.Dispara(ECallback::Invalidate, a);
  }
}

void TVisor_VelmoraTarvo::Registra(const char* text) { motor_.Log(text, true); }

// ---- View ----------------------------------------------------------------------------------

TPuntoCoord TVisor_VelmoraTarvo::GetCentro() const { return TPuntoCoord(LonDeMercator(cx_), LatDeMercator(cy_)); }

TPuntoCoord TVisor_VelmoraTarvo::GetCentroVista() const {
  if (autoCentro_ && !pausaCentrado_ && estado_.valido) return estado_.punto;
  return GetCentro();
}

bool TVisor_VelmoraTarvo::SetCentro(const TPuntoCoord& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 180 || std::fabs(p.y) > 85.05) return false;
  cx_ = MercatorX(p.x);
  cy_ = MercatorY(p.y);
  autoCentro_ = false;
  return true;
}

void TVisor_VelmoraTarvo::CentraEn(const TPuntoCoord& p) { SetCentro(p); }

void TVisor_VelmoraTarvo::SetPasoEscala(int32_t step) {
  const int32_t n = static_cast<int32_t>(Escalas().size());
  paso_ = step < 0 ? 0 : step >= n ? n - 1 : step;
}

int32_t TVisor_VelmoraTarvo::PasoMaximoUsuario() const {
  const std::vector<double>& escalas = Escalas();
  const int32_t ultimo = static_cast<int32_t>(escalas.size()) - 1;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (fuente_.Tipo() != TFuenteMapa::ETipo::Svg || !fuente_.Extension(x0, y0, x1, y1)) return ultimo;
  // Beyond the step that shows the whole drawing there is nothing left to see.
  const double w = vistaMarco_.w > 0 ? vistaMarco_.w : 800, h = vistaMarco_.h > 0 ? vistaMarco_.h : 480;
  const double entero = std::max(std::fabs(x1 - x0) / w, std::fabs(y1 - y0) / h);
  for (int32_t i = 0; i < ultimo; i++)
    if (escalas[static_cast<size_t>(i)] >= entero) return i + 1;
  return ultimo;
}

bool TVisor_VelmoraTarvo::EncuadraLinea(const TTrackRutaBase& linea) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const TPuntoTrack& p : linea.Puntos()) {
    if (!std::isfinite(p.punto.x) || !std::isfinite(p.punto.y) || std::fabs(p.punto.x) > 180 ||
        std::fabs(p.punto.y) > 85.05)
      continue;
    const double mx = MercatorX(p.punto.x), my = MercatorY(p.punto.y);
    x0 = std::min(x0, mx);
    x1 = std::max(x1, mx);
    y0 = std::min(y0, my);
    y1 = std::max(y1, my);
  }
  if (x0 > x1) return false;
  cx_ = (x0 + x1) / 2;
  cy_ = (y0 + y1) / 2;
  autoCentro_ = false;
  // The smallest scale step at which the whole line fits in the view with a margin on every
  // side (a turned map needs the box's diagonal in either direction).
  const double w = hayRect_ && rect_.Width() > 0 ? rect_.Width() : 800;
  const double h = hayRect_ && rect_.Height() > 0 ? rect_.Height() : 480;
  double dx = x1 - x0, dy = y1 - y0;
  if (GetRotacion() != 0 || Get3DMode() != 0) dx = dy = std::hypot(dx, dy);
  const std::vector<double>& escalas = Escalas();
  int32_t paso = static_cast<int32_t>(escalas.size()) - 1;
  for (int32_t i = 0; i < static_cast<int32_t>(escalas.size()); i++) {
    const double mpp = escalas[static_cast<size_t>(i)] / CosLat(cy_);
    if (mpp * w * 0.8 >= dx && mpp * h * 0.8 >= dy) {
      paso = i;
      break;
    }
  }
  SetPasoEscala(paso);
  J().Addf("viewer: %s fitted at step %d", linea.GetNombre().c_str(), static_cast<int>(paso_));
  return true;
}

void TVisor_VelmoraTarvo::ZoomPasos(int32_t steps, const TPointIG* around) {
  TPuntoCoord antes;
  const bool fijo = around && !autoCentro_ && !cursorFlecha_ && PixelAMundo(*around, antes);
  // Zooming out stops at the last useful step (or stays where a program put the view).
  if (steps > 0) steps = std::max(0, std::min(paso_ + steps, PasoMaximoUsuario()) - paso_);
  SetPasoEscala(paso_ + steps);
  if (fijo) {
    // Keep the world point under the pointer where it is.
    TPuntoCoord despues;
    if (PixelAMundo(*around, despues)) {
      cx_ += MercatorX(antes.x) - MercatorX(despues.x);
      cy_ += MercatorY(antes.y) - MercatorY(despues.y);
    }
  }
}

void TVisor_VelmoraTarvo::ZoomWheel(int32_t delta, const TPointIG& point) {
  if (delta == 0) return;
  int64_t pasos = (delta < 0 ? -static_cast<int64_t>(delta) : static_cast<int64_t>(delta)) / 120;
  if (pasos < 1) pasos = 1;
  if (pasos > 4) pasos = 4;
  // A positive delta (the wheel turned away from the user) zooms in: a smaller scale step.
  ZoomPasos(static_cast<int32_t>(delta > 0 ? -pasos : pasos), &point);
}

double TVisor_VelmoraTarvo::GetRotacion() const {
  if (!GetRumboArriba() || !estado_.valido) return 0;
  return estado_.rumbo;
}

void TVisor_VelmoraTarvo::CentroQueConservaLaVista(double& mx, double& my) const {
  // While the view follows the position, the position stands at the marker's pixel (the
  // anchor); the view that no longer follows it is anchored at the middle of its box. The
  // centre for that is the point the middle shows now, so nothing moves on the screen (in
  // 3-D the point at the anchor keeps its pixel, the middle may lie above the horizon).
  mx = cx_;
  my = cy_;
  if (!estado_.valido) return;
  mx = MercatorX(estado_.punto.x);
  my = MercatorY(estado_.punto.y);
  if (!hayRect_) return;
  TVista v = VistaActual(rect_);
  const double ax = v.ax, ay = v.ay;
  v.cx = 0;
  v.cy = 0;
  v.ax = v.w / 2.0;
  v.ay = v.h / 2.0;
  double dx, dy;
  if (!Desproyecta(v, ax, ay, dx, dy)) return;
  mx -= dx;
  my -= dy;
}

void TVisor_VelmoraTarvo::SetAutoCentro(bool on) {
  if (!on && autoCentro_ && !pausaCentrado_) {
    // The view stays where it was: the user moves it from there.
    CentroQueConservaLaVista(cx_, cy_);
  }
  autoCentro_ = on;
  if (on) cursorFlecha_ = false;
}

void TVisor_VelmoraTarvo::PausaCentrado(bool pause) {
  if (pause && !pausaCentrado_ && autoCentro_) CentroQueConservaLaVista(cx_, cy_);
  pausaCentrado_ = pause;
}

int32_t TVisor_VelmoraTarvo::Get3DMode() const {
  const int32_t mode = motor_.Config().vista3D.GetValor();
  return mode < 0 || mode > 2 ? 0 : mode;
}

void TVisor_VelmoraTarvo::Set3DMode(int32_t mode) {
  motor_.Config().vista3D.SetValor(mode < 0 || mode > 2 ? 0 : mode);
}

bool TVisor_VelmoraTarvo::GetRumboArriba() const { return motor_.Config().rumboArriba.GetValor(); }

bool TVisor_VelmoraTarvo::GetModoNoche() const { return motor_.Config().modoNoche.GetValor() != 0; }

void TVisor_VelmoraTarvo::SetPixelPosMobile(const TPointIG& /*middle*/, const TPointIG& marker) {
  marcador_ = marker;
  hayMarcador_ = true;
}

void TVisor_VelmoraTarvo::Pan(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // Panning leaves the position, from the centre shown.
  SetAutoCentro(false);
  const double mpp = GetMetrosPorPixel() / CosLat(cy_);
  const double th = GetRotacion() * kVisorPi / 180.0;
  const double u = -dx, v = -dy;
  cx_ += mpp * (u * std::cos(th) - v * std::sin(th));
  cy_ += mpp * (-u * std::sin(th) - v * std::cos(th));
  // Keep within the world.
  const double lim = kVisorPi * kRadioMercator;
  cx_ = std::max(-lim, std::min(lim, cx_));
  cy_ = std::max(-lim, std::min(lim, cy_));
}

TVisor_VelmoraTarvo::TVista TVisor_VelmoraTarvo::VistaActual(const TRectIG& rect) const {
  TVista v;
  v.w = rect.Width();
  v.h = rect.Height();
  double cx = cx_, cy = cy_;
  if (autoCentro_ && !pausaCentrado_ && estado_.valido) {
    cx = MercatorX(estado_.punto.x);
    cy = MercatorY(estado_.punto.y);
  }
  v.cx = cx;
  v.cy = cy;
  v.mpp = GetMetrosPorPixel() / CosLat(cy);
  v.rot = GetRotacion();
  v.modo3D = Get3DMode();
  v.ax = v.w / 2.0;
  v.ay = v.h / 2.0;
  if (autoCentro_ && !pausaCentrado_ && hayMarcador_ && !cursorFlecha_) {
    const double mx = marcador_.x - rect.left, my = marcador_.y - rect.top;
    if (mx >= 0 && my >= 0 && mx < v.w && my < v.h) {
      v.ax = mx;
      v.ay = my;
    }
  }
  v.noche = GetModoNoche();
  return v;
}

bool TVisor_VelmoraTarvo::Proyecta(const TVista& v, double mx, double my, double& x, double& y) const {
  const double e = (mx - v.cx) / v.mpp, n = (my - v.cy) / v.mpp;
  const double th = v.rot * kVisorPi / 180.0;
  const double u = e * std::cos(th) - n * std::sin(th);
  const double w = -(e * std::sin(th) + n * std::cos(th));
  if (v.modo3D == 0) {
    x = v.ax + u;
    y = v.ay + w;
    return true;
  }
  const double a = k3DProfundidad[v.modo3D], c = k3DCompresion[v.modo3D];
  const double H = v.h > 0 ? v.h : 1;
  const double d = 1 - a * w / H;
  if (d <= 0.05) return false;
  const double s = 1 / d;
  x = v.ax + u * s;
  y = v.ay + w * s * c;
  return true;
}

bool TVisor_VelmoraTarvo::Desproyecta(const TVista& v, double x, double y, double& mx, double& my) const {
  double u = x - v.ax, w = y - v.ay;
  if (v.modo3D != 0) {
    const double a = k3DProfundidad[v.modo3D], c = k3DCompresion[v.modo3D];
    const double H = v.h > 0 ? v.h : 1;
    const double Y = w / c;
    const double s = 1 + a * Y / H;
    if (s <= 0.05) return false;  // above the horizon
    w = Y / s;
    u = u / s;
  }
  const double th = v.rot * kVisorPi / 180.0;
  mx = v.cx + v.mpp * (u * std::cos(th) - w * std::sin(th));
  my = v.cy + v.mpp * (-u * std::sin(th) - w * std::cos(th));
  return true;
}

bool TVisor_VelmoraTarvo::PixelAMundo(const TPointIG& p, TPuntoCoord& out) const {
  if (!hayRect_) return false;
  const TVista v = VistaActual(rect_);
  double mx, my;
  if (!Desproyecta(v, p.x - rect_.left + 0.5, p.y - rect_.top + 0.5, mx, my)) return false;
  out = TPuntoCoord(LonDeMercator(mx), LatDeMercator(my));
  return true;
}

bool TVisor_VelmoraTarvo::MundoAPixel(const TPuntoCoord& p, TPointIG& out) const {
  if (!hayRect_) return false;
  const TVista v = VistaActual(rect_);
  double x, y;
  if (!Proyecta(v, MercatorX(p.x), MercatorY(p.y), x, y)) return false;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) return false;
  out = TPointIG(static_cast<int32_t>(std::floor(x)) + rect_.left, static_cast<int32_t>(std::floor(y)) + rect_.top);
  return true;
}

bool TVisor_VelmoraTarvo::DatosEscala(TPointIG& p1, TPointIG& p2, DString& text, double& metres) const {
  const double mpp = GetMetrosPorPixel();
  const int32_t ancho = p2.x - p1.x;
  if (ancho < 4) return false;
  // The longest round length (1, 2 or 5 times a power of ten) within the given width.
  const double max = ancho * mpp;
  double base = std::pow(10.0, std::floor(std::log10(max)));
  double largo = base;
  for (double f : {5.0, 2.0, 1.0})
    if (f * base <= max) {
      largo = f * base;
      break;
    }
  metres = largo;
  p2.x = p1.x + static_cast<int32_t>(std::lround(largo / mpp));
  int32_t unidad = 0;
  TUnidades::Convierte_a_Longitud_Oportuna(largo, unidad, text, true, 1, true);
  return true;
}

bool TVisor_VelmoraTarvo::CurrentFileName(DString& name) const {
  if (fuente_.Tipo() == TFuenteMapa::ETipo::Ninguno) return false;
  TStringNomFitx f(fuente_.Archivo().c_str());
  name = f.nom_fitx_ext();
  return true;
}

bool TVisor_VelmoraTarvo::PuntoCursorFlecha(TPuntoCoord& p) const {
  if (!cursorFlecha_) return false;
  p = GetCentro();
  return true;
}

bool TVisor_VelmoraTarvo::EsAbierto(const TElementoGPS* element) const {
  for (const auto& a : abiertos_)
    if (a.get() == element) return true;
  return false;
}

bool TVisor_VelmoraTarvo::Reproduce(TTrackRutaBase* line) {
  if (!line || line->Puntos().empty()) return false;
  datos_.StartAnimation(line, TTemps64_UTC());
  return true;
}

void TVisor_VelmoraTarvo::DetieneDemostracion() {
  RetenerSimulacion(true);
  SetAutoCentro(false);
}

// ---- Commands on the view ------------------------------------------------------------------

int32_t TVisor_VelmoraTarvo::EstadoGrabacion() const {
  const int32_t state = motor_.Config().estadoGrabacionTrack.GetValor();
  return state == 1 ? 1 : state == -1 ? 2 : 0;
}

bool TVisor_VelmoraTarvo::EfectoComanda(const TCommandVelmoraadv& c) {
  const int32_t param = c.parametro.IsEmpty() ? -1 : c.parametro.atoi();
  switch (c.comanda) {
    case 101:
      SetPasoEscala(paso_ - 1);
      break;
    case 102:
      ZoomPasos(1, nullptr);
      break;
    case 105:  // north up, an on/off command: a second press turns the map with the heading
    case 142:  // heading up, the same switch seen from the other side
      motor_.Config().rumboArriba.SetValor(!GetRumboArriba());
      break;
    case 2512:
      SetAutoCentro(!autoCentro_);
      break;
    case 269:
      Set3DMode(param >= 0 && param <= 2 ? param : (Get3DMode() + 1) % 3);
      break;
    case 130:
      // The cross stands at the view's centre: the view stops following the position (and
      // stays where it was).
      if (!cursorFlecha_) SetAutoCentro(false);
      cursorFlecha_ = !cursorFlecha_;
      break;
    case 129: {
      const int32_t noche = param == 0 || param == 1 ? param : (GetModoNoche() ? 0 : 1);
      const bool cambia = (motor_.Config().modoNoche.GetValor() != 0) != (noche != 0);
      motor_.Config().modoNoche.SetValor(noche);
      // The pages go dark with the map (or light again): the program takes the themes of
      // the time of day now in force.
      if (cambia) motor_.DisparaEnInterfaz(ECallback::SkinChanged, TArgsCallback());
      break;
    }
    case 276:
      motor_.Config().modoOnRoad.SetValor(motor_.Config().modoOnRoad.GetValor() == 1 ? 0 : 1);
      // Each mode has its own theme: the program takes the one of the mode now in force.
      motor_.DisparaEnInterfaz(ECallback::SkinChanged, TArgsCallback());
      break;
    case kComandaMenus:
      // The routing menus: the third menu and tool-bar lists instead of the mode's own.
      if (c.parametro != kMenusRouting) return false;
      motor_.Config().perfilRouting.SetValorModo(motor_.Config().perfilRouting.GetValor() == 3 ? 0 : 3);
      break;
    case 202:
    case 290:
      motor_.Grabador().Inicia();
      break;
    case 708:
    case 291: {
      // A recording without a single point (the position never changed) is taken out at its
      // stop: the user is told so, rather than finding no track.
      const TTrack* grabada = motor_.Grabador().Actual();
      const bool vacia = grabada && grabada->Puntos().empty() && motor_.Grabador().Estado() != 0;
      motor_.Grabador().Detiene();
      if (vacia)
        AvisaUsuario(TIdiomas::TextoActual('H', 3212, "Nothing was recorded: the position did not change while "
                                                      "recording, so no track was kept."));
      break;
    }
    case 292:
      motor_.Grabador().Pausa();
      break;
    case 201:
      // The receiver connects only while the simulation is not driving.
      if (EstadoGPS() != 6 && conexionInicio_ < 0) {
        conexionInicio_ = GetTickCountAdvD();
        ActualizaCielo(conexionInicio_);
      }
      break;
    case 123: {
      TElementoGPS* e = c.elemento ? c.elemento : seleccionado_;
      auto* linea = TElementoGPS::EsValido(e) ? dynamic_cast<TTrackRutaBase*>(e) : nullptr;
      if (linea && EncuadraLinea(*linea)) {
        // A track or a route shows whole.
        FijaSeleccion(e, true);
      } else if (e && e->TienePunto()) {
        SetCentro(e->GetPunto());
        FijaSeleccion(e, true);
      }
      break;
    }
    case 1517:
      if (param >= 0) motor_.CambiaIdioma(param);
      break;
    default:
      return false;
  }
  J().Addf("viewer: command %d applied (scale step %d, heading-up %s, auto-centre %s, 3-D %d, cursor %s, "
           "recording %d)",
           static_cast<int>(c.comanda), static_cast<int>(paso_), SiNo(GetRumboArriba()), SiNo(autoCentro_),
           static_cast<int>(Get3DMode()), SiNo(cursorFlecha_), static_cast<int>(EstadoGrabacion()));
  return true;
}

bool TVisor_VelmoraTarvo::EstadoVista(const TCommandVelmoraadv& c, TEstadoComanda& e) const {
  const int32_t n = static_cast<int32_t>(Escalas().size());
  switch (c.comanda) {
    case 101:
      e.habilitado = paso_ > 0;
      return true;
    case 102:
      e.habilitado = paso_ < std::min(n - 1, PasoMaximoUsuario());
      return true;
    case 105:
      e.tipo = 1;
      e.activo = GetRumboArriba() ? 0 : 1;
      return true;
    case 142:
      e.tipo = 1;
      e.activo = GetRumboArriba() ? 1 : 0;
      return true;
    case 2512:
      e.tipo = 1;
      e.activo = autoCentro_ ? 1 : 0;
      return true;
    case 269:
      e.tipo = 1;
      e.activo = Get3DMode() != 0 ? 1 : 0;
      return true;
    case 130:
      e.tipo = 1;
      e.activo = cursorFlecha_ ? 1 : 0;
      return true;
    case 129:
      e.tipo = 1;
      e.activo = GetModoNoche() ? 1 : 0;
      return true;
    case 276:
      e.tipo = 1;
      e.activo = motor_.Config().modoOnRoad.GetValor() == 1 ? 1 : 0;
      return true;
    case kComandaMenus:
      if (c.parametro != kMenusRouting) return false;
      e.tipo = 1;
      e.activo = motor_.Config().perfilRouting.GetValor() == 3 ? 1 : 0;
      // The on-road mode keeps menus of its own.
      e.habilitado = motor_.Config().modoOnRoad.GetValor() != 1;
      return true;
    case 202:
    case kComandaGrabacion:
      // Checked while a track is being recorded; a paused recording is not.
      e.tipo = 1;
      e.activo = EstadoGrabacion() == 1 ? 1 : 0;
      return true;
    case 290:
      // Checked while recording: a paused recording may be taken up again.
      e.tipo = 1;
      e.activo = EstadoGrabacion() == 1 ? 1 : 0;
      return true;
    case 708:
      e.habilitado = EstadoGrabacion() != 0;
      return true;
    case 291:
      // Checked while stopped: there is nothing to stop.
      e.tipo = 1;
      e.activo = EstadoGrabacion() == 0 ? 1 : 0;
      e.habilitado = EstadoGrabacion() != 0;
      return true;
    case 292:
      // Checked while paused: the command then takes the recording up again.
      e.tipo = 1;
      e.activo = EstadoGrabacion() == 2 ? 1 : 0;
      e.habilitado = EstadoGrabacion() != 0;
      return true;
    default:
      return false;
  }
}

// ---- Elements under a point ----------------------------------------------------------------

TElementoGPS* TVisor_VelmoraTarvo::ElementoEn(const TPointIG& p) const {
  TElementoGPS* mejor = nullptr;
  int64_t mejorD = static_cast<int64_t>(kToleranciaToque) * kToleranciaToque * 4;
  std::vector<TElementoGPS*> pila;
  if (motor_.Pueblo().POIs()) pila.push_back(motor_.Pueblo().POIs());
  if (motor_.Pueblo().Balizas()) pila.push_back(motor_.Pueblo().Balizas());
  while (!pila.empty()) {
    TElementoGPS* e = pila.back();
    pila.pop_back();
    for (int32_t i = 0; i < e->NumHijos(); i++) pila.push_back(e->Hijo(i));
    if (e->GetTipo() != TElementoGPS::kTipoPOI && e->GetTipo() != TElementoGPS::kTipoBaliza) continue;
    if (!e->TienePunto()) continue;
    TPointIG q;
    if (!MundoAPixel(e->GetPunto(), q)) continue;
    const int64_t dx = q.x - p.x, dy = q.y - p.y;
    const int64_t d = dx * dx + dy * dy;
    if (d < mejorD) {
      mejorD = d;
      mejor = e;
    }
  }
  return mejor;
}

// ---- Drawing -------------------------------------------------------------------------------

void TVisor_VelmoraTarvo::PreparaFuente(const TVista& v, bool zoomHeld) {
  svgProvisional_ = false;
  const TFuenteMapa::ETipo tipo = fuente_.Tipo();
  if (tipo == TFuenteMapa::ETipo::Ninguno) return;
  if (zoomHeld && tipo == TFuenteMapa::ETipo::Teselas) return;  // the rasters at hand only
  {
    // The view's box in the world.
    double x0 = 1e300, y0 = -1e300, x1 = -1e300, y1 = 1e300;
    const double esquinas[4][2] = {{0, 0}, {1.0 * v.w, 0}, {0, 1.0 * v.h}, {1.0 * v.w, 1.0 * v.h}};
    TVista plana = v;
    plana.modo3D = 0;
    for (const auto& e : esquinas) {
      double mx, my;
      // A 3-D view shows more ground towards the horizon: the flat view of twice the size
      // covers it.
      const double fx = v.modo3D ? (e[0] - v.ax) * 2 + v.ax : e[0];
      const double fy = v.modo3D ? (e[1] - v.ay) * 3 + v.ay : e[1];
      if (!Desproyecta(plana, fx, fy, mx, my)) continue;
      x0 = std::min(x0, mx);
      x1 = std::max(x1, mx);
      y0 = std::max(y0, my);
      y1 = std::min(y1, my);
    }
    if (tipo == TFuenteMapa::ETipo::Svg) {
      // The part in view at the view's scale; while the zoom is held, the renders at hand.
      TFuenteMapa::TImagenSvg im = fuente_.ImagenSvg(v.mpp, x0, y0, x1, y1, !zoomHeld);
      if (im.raster && !im.provisional && im.raster != rasterSvg_) {
        const int32_t llamadas = fuente_.LlamadasZona();
        J().Addf("viewer: map %s at %.4f m per pixel (%d x %d)",
                 llamadas != llamadasVistas_ ? "drawn by the plug-in" : "from a kept render", im.raster->mpp,
                 static_cast<int>(im.raster->dib.GetWidth()), static_cast<int>(im.raster->dib.GetAbsHeight()));
        llamadasVistas_ = llamadas;
      }
      rasterSvg_ = std::move(im.raster);
      svgProvisional_ = im.provisional;
      generacionRaster_ = generacion_;
      return;
    }
    // In tiles of the view's level.
    const int32_t z = fuente_.NivelTesela(v.mpp);
    fuente_.Mosaico(z, x0, y0, x1, y1, true, raster_, kFondo);
    generacionRaster_ = generacion_;
  }
}

void TVisor_VelmoraTarvo::Compone(const TVista& v) {
  composiciones_++;
  if (!marco_.IsValid() || marco_.GetWidth() != v.w || marco_.GetAbsHeight() != v.h) marco_.Create(v.w, -v.h, 32);
  if (!marco_.IsValid() || marco_.GetBits() != 32 || !marco_.IsTopDown()) return;
  std::vector<uint32_t> fila(static_cast<size_t>(v.w));
  // The layer is 32 bits, top-down: its rows take the pixel words as they are.
  auto escribe = [this, &v](int32_t y, const uint32_t* p) {
    std::memcpy(marco_.GetRow(y), p, static_cast<size_t>(v.w) * 4);
  };
  const TRasterMundo& fuente = fuente_.Tipo() == TFuenteMapa::ETipo::Svg && rasterSvg_ ? *rasterSvg_ : raster_;
  const bool hay = fuente.Valido() && fuente_.Tipo() != TFuenteMapa::ETipo::Ninguno &&
                   (fuente_.Tipo() != TFuenteMapa::ETipo::Svg || rasterSvg_);
  const int32_t rw = hay ? fuente.dib.GetWidth() : 0, rh = hay ? fuente.dib.GetAbsHeight() : 0;
  const double th = v.rot * kVisorPi / 180.0, cs = std::cos(th), sn = std::sin(th);
  const double a = k3DProfundidad[v.modo3D], c = k3DCompresion[v.modo3D];
  const double H = v.h > 0 ? v.h : 1;
  std::vector<const uint32_t*> filas(static_cast<size_t>(rh));
  for (int32_t y = 0; y < rh; y++) filas[static_cast<size_t>(y)] = reinterpret_cast<const uint32_t*>(fuente.dib.GetRow(y));
  // Grid of a missing map: lines every 100 Mercator metres, so it moves with the view.
  constexpr double kPasoRejilla = 100.0;
  for (int32_t y = 0; y < v.h; y++) {
    double u0, w, s = 1;
    double Y = y + 0.5 - v.ay;
    if (v.modo3D != 0) {
      Y /= c;
      s = 1 + a * Y / H;
      if (s <= 0.05) {
        std::fill(fila.begin(), fila.end(), kCielo);
        escribe(y, fila.data());
        continue;
      }
      w = Y / s;
    } else {
      w = Y;
    }
    u0 = (0.5 - v.ax) / s;
    const double du = 1.0 / s;
    // World of pixel x: e = mpp (u cs - w sn), n = mpp (-u sn - w cs); linear in x.
    const double mx0 = v.cx + v.mpp * (u0 * cs - w * sn), my0 = v.cy + v.mpp * (-u0 * sn - w * cs);
    const double dmx = v.mpp * du * cs, dmy = -v.mpp * du * sn;
    if (hay) {
      const double k = 1.0 / fuente.mpp;
      double sx = (mx0 - fuente.x0) * k, sy = (fuente.y0 - my0) * k;
      const double dsx = dmx * k, dsy = -dmy * k;
      if (dsy == 0 && std::fabs(sx) < 1e9 && std::fabs(dsx) * v.w < 1e9) {
        // North up: one row of the raster, its columns stepped in 32.32 fixed point.
        const int32_t iy = static_cast<int32_t>(std::floor(sy));
        const uint32_t* src = iy >= 0 && iy < rh ? filas[static_cast<size_t>(iy)] : nullptr;
        int64_t fx = static_cast<int64_t>(std::floor(sx * 4294967296.0));
        const int64_t dfx = static_cast<int64_t>(std::floor(dsx * 4294967296.0 + 0.5));
        uint32_t* out = reinterpret_cast<uint32_t*>(marco_.GetRow(y));
        if (!src) {
          std::fill_n(out, v.w, kFondo);
        } else {
          for (int32_t x = 0; x < v.w; x++, fx += dfx) {
            const int64_t ix = fx >> 32;
            out[x] = static_cast<uint64_t>(ix) < static_cast<uint64_t>(rw) ? (src[ix] | 0xFF000000u) : kFondo;
          }
        }
        if (v.noche)
          for (int32_t x = 0; x < v.w; x++) out[x] = ColorNoche(out[x]);
        continue;
      }
      for (int32_t x = 0; x < v.w; x++, sx += dsx, sy += dsy) {
        const int32_t ix = static_cast<int32_t>(std::floor(sx)), iy = static_cast<int32_t>(std::floor(sy));
        fila[static_cast<size_t>(x)] =
            (ix >= 0 && iy >= 0 && ix < rw && iy < rh) ? (filas[static_cast<size_t>(iy)][ix] | 0xFF000000u) : kFondo;
      }
    } else {
      double mx = mx0, my = my0;
      const double gp = kPasoRejilla;
      for (int32_t x = 0; x < v.w; x++, mx += dmx, my += dmy) {
        const double fx = std::fmod(std::fabs(mx), gp), fy = std::fmod(std::fabs(my), gp);
        const double lim = v.mpp / s;
        fila[static_cast<size_t>(x)] = (fx < lim || fy < lim) ? kRejilla : kFondo;
      }
    }
    if (v.noche)
      for (uint32_t& p : fila) p = ColorNoche(p);
    escribe(y, fila.data());
  }
}

void TVisor_VelmoraTarvo::PintaLinea(IDC& dc, const TRectIG& rect, const TVista& v, const std::vector<TPuntoTrack>& puntos,
                                     TColorIG colour, int32_t width) {
  dc.SetPen(colour, width);
  bool hayPrevio = false;
  double px = 0, py = 0;
  for (const TPuntoTrack& p : puntos) {
    double x, y;
    const bool ok = std::isfinite(p.punto.x) && std::isfinite(p.punto.y) &&
                    Proyecta(v, MercatorX(p.punto.x), MercatorY(p.punto.y), x, y) && std::fabs(x) < 1e5 &&
                    std::fabs(y) < 1e5;
    if (ok && hayPrevio && !p.tramo)
      dc.Line(rect.left + static_cast<int32_t>(std::lround(px)), rect.top + static_cast<int32_t>(std::lround(py)),
              rect.left + static_cast<int32_t>(std::lround(x)), rect.top + static_cast<int32_t>(std::lround(y)));
    hayPrevio = ok;
    px = x;
    py = y;
  }
}

const TTrackRutaBase* TVisor_VelmoraTarvo::RutaDibujada() {
  const TPueblo& pueblo = motor_.Pueblo();
  const TTrackRutaBase* ruta = pueblo.Ruta() && pueblo.Ruta()->GetActivo() ? pueblo.Ruta() : nullptr;
  for (const auto& a : abiertos_)
    if (a->GetTipo() == TElementoGPS::kTipoRuta) ruta = a.get();
  // A navigation's route replaces the demo's; after it ended the drive has no route to show.
  TNavegacion& nav = motor_.Lugares().Navegacion();
  if (nav.Activa() || sim_.Recorrido().guiada) ruta = nav.Ruta();
  // A trip of the user's own waits to go on: no other route is drawn in its place.
  else if (motor_.Lugares().ViajePendiente()) ruta = nullptr;
  return ruta;
}

void TVisor_VelmoraTarvo::PintaCapas(IDC& dc, const TRectIG& rect, const TVista& v) {
  const double k = escalaCapas_;
  auto S = [k](int32_t n) { return static_cast<int32_t>(std::lround(n * k)) > 0 ? static_cast<int32_t>(std::lround(n * k)) : 1; };
  auto pixel = [&](const TPuntoCoord& p, TPointIG& out) {
    double x, y;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !Proyecta(v, MercatorX(p.x), MercatorY(p.y), x, y)) return false;
    if (std::fabs(x) > 1e5 || std::fabs(y) > 1e5) return false;
    out = TPointIG(rect.left + static_cast<int32_t>(std::floor(x)), rect.top + static_cast<int32_t>(std::floor(y)));
    return true;
  };
  const TPueblo& pueblo = motor_.Pueblo();
  // Tracks, then the route, then the line being recorded (the opened ones after the demo's).
  // The town's track and route while their rows are checked.
  if (pueblo.Track() && pueblo.Track()->GetActivo())
    PintaLinea(dc, rect, v, pueblo.Track()->Puntos(), pueblo.Track()->GetColor(), S(3));
  // The user's recordings beside it, while their rows are checked; the one being recorded lies
  // over the route, so that the way driven shows while navigating.
  const TTrack* grabando = motor_.Grabador().Actual();
  if (const TElementoGPS* tracks = pueblo.CarpetaTracks())
    for (int32_t i = 0; i < tracks->NumHijos(); i++) {
      const auto* t = dynamic_cast<const TTrack*>(tracks->Hijo(i));
      if (t && t != pueblo.Track() && t != grabando && t->GetActivo())
        PintaLinea(dc, rect, v, t->Puntos(), t->GetColor(), S(3));
    }
  for (const auto& a : abiertos_)
    if (a->GetTipo() == TElementoGPS::kTipoTrack) PintaLinea(dc, rect, v, a->Puntos(), a->GetColor(), S(3));
  TNavegacion& nav = motor_.Lugares().Navegacion();
  if (const TTrackRutaBase* ruta = RutaDibujada()) {
    PintaLinea(dc, rect, v, ruta->Puntos(), ruta->GetColor(), S(6));
  }
  if (grabando && grabando->GetActivo()) PintaLinea(dc, rect, v, grabando->Puntos(), grabando->GetColor(), S(3));
  // The selected track or route lies over all of them, edged in white: the line the user chose
  // to look at (it has no circle of its own).
  const auto* lineaElegida = seleccionado_ && TElementoGPS::EsValido(seleccionado_)
                                 ? dynamic_cast<const TTrackRutaBase*>(seleccionado_)
                                 : nullptr;
  if (lineaElegida) {
    PintaLinea(dc, rect, v, lineaElegida->Puntos(), TColorIG(0x00FFFFFFu), S(7));
    PintaLinea(dc, rect, v, lineaElegida->Puntos(), lineaElegida->GetColor(), S(4));
  }
  // What the loaded data files show: their active tracks and routes in their colours, their
  // active waypoints with the others below.
  std::vector<TElementoGPS*> puntosDatos;
  if (TElementoGPS* raiz = motor_.GetRaizDatos()) {
    std::vector<TElementoGPS*> pila{raiz};
    while (!pila.empty()) {
      TElementoGPS* e = pila.back();
      pila.pop_back();
      const bool enArchivo = e->GetTipo() == TElementoGPS::kTipoArchivoDatos || e->GetTipo() == TElementoGPS::kTipoCarpeta;
      if (e == raiz || (enArchivo && (e->GetTipo() != TElementoGPS::kTipoArchivoDatos || e->GetActivo()))) {
        // The town's own folders are drawn above; only data files are walked into.
        for (int32_t i = e->NumHijos() - 1; i >= 0; i--)
          if (e != raiz || e->Hijo(i)->GetTipo() == TElementoGPS::kTipoArchivoDatos) pila.push_back(e->Hijo(i));
        continue;
      }
      if (!e->GetActivo()) continue;
      if (auto* linea = dynamic_cast<TTrackRutaBase*>(e))
        PintaLinea(dc, rect, v, linea->Puntos(), linea->GetColor(), S(e->GetTipo() == TElementoGPS::kTipoRuta ? 5 : 3));
      else if (e->TienePunto())
        puntosDatos.push_back(e);
    }
  }
  // The next manoeuvre point.
  if (estado_.valido && hayPuntoManiobra_) {
    TPointIG q;
    if (pixel(puntoManiobra_, q)) {
      dc.SetBrush(TColorIG(0x00FFFFFFu));
      dc.SetPen(TColorIG(0x00B02090u), S(3));
      dc.CircleSolid(q.x, q.y, S(8));
      dc.Circle(q.x, q.y, S(8));
    }
  }
  // The navigation's stops: a pin on each, the destination's larger.
  if (nav.Activa()) {
    const std::vector<TGeoCode>& paradas = nav.Paradas();
    for (size_t i = 0; i < paradas.size(); i++) {
      TPointIG q;
      if (!pixel(paradas[i].punto, q)) continue;
      const int32_t r = S(i + 1 == paradas.size() ? 9 : 6);
      const int32_t alto = S(i + 1 == paradas.size() ? 22 : 15);
      dc.SetPen(TColorIG(0x00202020u), S(3));
      dc.Line(q.x, q.y, q.x, q.y - alto);
      dc.SetBrush(TColorIG(0x002020D0u));
      dc.SetPen(TColorIG(0x00FFFFFFu), S(2));
      dc.CircleSolid(q.x, q.y - alto, r);
      dc.Circle(q.x, q.y - alto, r);
      dc.SetBrush(TColorIG(0x00FFFFFFu));
      dc.CircleSolid(q.x, q.y - alto, std::max(1, r / 3));
    }
  }
  // Points of interest and waypoints in view.
  std::vector<TElementoGPS*> pila;
  if (pueblo.POIs()) pila.push_back(pueblo.POIs());
  if (pueblo.Balizas()) pila.push_back(pueblo.Balizas());
  for (TElementoGPS* e : puntosDatos) pila.push_back(e);
  while (!pila.empty()) {
    TElementoGPS* e = pila.back();
    pila.pop_back();
    for (int32_t i = 0; i < e->NumHijos(); i++) pila.push_back(e->Hijo(i));
    TElementoPunto* p = dynamic_cast<TElementoPunto*>(e);
    if (!p || (p->TieneCheck() && !p->GetActivo())) continue;
    TPointIG q;
    if (!pixel(p->GetPunto(), q) || !rect.PtInRect(q.x, q.y)) continue;
    // A point of interest draws its category's symbol, a waypoint the symbol chosen for it.
    const TDibIG* icono = nullptr;
    if (p->GetTipo() == TElementoGPS::kTipoPOI)
      icono = TBitmapsMotor::Global().GetCategoriaPOI(p->GetCategoria());
    else if (const char* simbolo = TElementoPunto::BitmapSimbolo(p->GetSimbolo()))
      icono = TBitmapsMotor::Global().Get(simbolo);
    if (icono) {
      const int32_t iw = icono->GetWidth(), ih = icono->GetAbsHeight();
      const int32_t w = S(iw), h = S(ih);
      dc.StretchDIBits_Transparent(TRectIG(q.x - w / 2, q.y - h / 2, q.x - w / 2 + w, q.y - h / 2 + h),
                                   TRectIG(0, 0, iw, ih), icono);
    } else {
      dc.SetBrush(TColorIG(0x002060E0u));
      dc.SetPen(TColorIG(0x00FFFFFFu), S(2));
      dc.CircleSolid(q.x, q.y, S(6));
      dc.Circle(q.x, q.y, S(6));
    }
  }
  // The selected object.
  if (seleccionado_ && !lineaElegida && seleccionado_->TienePunto()) {
    TPointIG q;
    if (pixel(seleccionado_->GetPunto(), q)) {
      dc.SetPen(TColorIG(0x000000E0u), S(3));
      dc.Circle(q.x, q.y, S(16));
    }
  }
  // The arrow cursor: a cross at the view's centre.
  if (cursorFlecha_) {
    TPointIG q;
    if (pixel(GetCentro(), q)) {
      dc.SetPen(TColorIG(0x00202020u), S(2));
      dc.Line(q.x - S(14), q.y, q.x + S(14) + 1, q.y);
      dc.Line(q.x, q.y - S(14), q.x, q.y + S(14) + 1);
    }
  }
  // The position marker, turned by the heading (relative to the map's rotation).
  if (estado_.valido) {
    TPointIG q;
    bool ok;
    if (autoCentro_ && !pausaCentrado_ && hayMarcador_ && !cursorFlecha_ && rect.PtInRect(marcador_.x, marcador_.y)) {
      q = marcador_;
      ok = true;
    } else {
      ok = pixel(estado_.punto, q);
    }
    if (ok) {
      const double giro = estado_.rumbo - v.rot;
      const TDibIG* m = TBitmapsMotor::Global().GetMarcador();
      if (m) {
        const int32_t iw = m->GetWidth(), ih = m->GetAbsHeight();
        const int32_t w = S(iw), h = S(ih);
        const TRectIG dst(q.x - w / 2, q.y - h / 2, q.x - w / 2 + w, q.y - h / 2 + h);
        TMatriz3RodAdv mat(dst, TRectIG(0, 0, iw, ih), giro * kVisorPi / 180.0);
        TAdvStetchDIBitsData d;
        d.mode = ADV_STRETCH_ROTATE;
        d.matriz = &mat;
        d.opacity = 255;
        dc.StretchDIBits_Adv(mat.RectDestino(TRectIG(0, 0, iw, ih)), TRectIG(0, 0, iw, ih), m, d);
      } else {
        dc.SetPen(TColorIG(0x000000C0u), S(2));
        dc.Flecha(q.x, q.y, 14 * k, giro + 90, S(12), S(14), S(4), 0.3);
      }
    }
  }
}

void TVisor_VelmoraTarvo::RepintateI(IDC& dc, const TRectIG& rect, bool zoomHeld, float scale) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || rect.Width() > 16384 || rect.Height() > 16384) {
    if (J().Wants(TEngineJournal::kPintado)) J().Add("viewer: paint of an empty or absurd rectangle ignored");
    return;
  }
  rect_ = rect;
  hayRect_ = true;
  escalaCapas_ = std::isfinite(scale) && scale >= 0.25f && scale <= 8.0f ? scale : 1.0;
  SincronizaMapas();
  if (!mapaIntentado_) {
    DString error;
    AbreMapaPueblo(error);
  }
  if (!simActiva_) IniciaSimulacion();
  const TVista v = VistaActual(rect);
  // A frame made while the zoom was held is made again once it is released.
  // A frame that shows a stand-in while the render of its view is drawn stays until the render
  // arrives (the arrival changes the generation).
  const bool valido = hayMarco_ && vistaMarco_ == v && generacionMarco_ == generacion_ && (!marcoProvisional_ || zoomHeld);
  if (!valido) {
    PreparaFuente(v, zoomHeld);
    Compone(v);
    vistaMarco_ = v;
    generacionMarco_ = generacion_;
    hayMarco_ = marco_.IsValid();
    marcoProvisional_ = zoomHeld;
    marcoEnEspera_ = svgProvisional_ && !zoomHeld;
  }
  if (J().Wants(TEngineJournal::kPintado))
    J().Addf("viewer: paint %d x %d%s%s", static_cast<int>(v.w), static_cast<int>(v.h), valido ? " from the frame cache" : "",
             zoomHeld ? " (zoom held)" : "");
  dc.PushClipRect(rect);
  if (marco_.IsValid()) dc.StretchDIBits(rect, TRectIG(0, 0, v.w, v.h), &marco_);
  PintaCapas(dc, rect, v);
  dc.PopClipRect();
}

// ---- Files ---------------------------------------------------------------------------------

bool TVisor_VelmoraTarvo::AbreMapaPueblo(DString& error) {
  mapaIntentado_ = true;
  TStringNomFitx townJson;
  townJson.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), "town.json");
  TJsonReader r;
  if (!r.Load(townJson)) {
    error = r.Error();
    Registra(error.c_str());
    return false;
  }
  const TJson* m = r.Object(r.Root(), "map", false);
  DString file;
  TCalibracionSvg cal;
  if (!m || !r.Text(*m, "file", file) || !r.Num(*m, "west", cal.oeste) || !r.Num(*m, "north", cal.norte) ||
      !r.Num(*m, "metresPerUnit", cal.metrosPorUnidad)) {
    error = m ? r.Error() : DString("The town data names no map");
    Registra(error.c_str());
    return false;
  }
  TStringNomFitx svg;
  svg.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), file.c_str());
  const bool ok = fuente_.AbreSvg(Path_Sistema(svg).c_str(), cal, error);
  OlvidaImagenMapa();
  J().Addf("viewer: town map %s -> %s", file.c_str(), ok ? "opened" : error.c_str());
  return ok;
}

bool TVisor_VelmoraTarvo::AbreArchivo(const TStringNomFitx& file, DString& error) {
  const std::string ext = Extension(file);
  bool ok = false;
  if (ext == "svg" || ext == "rmtx") {
    mapaIntentado_ = true;
    mapaMostrado_ = nullptr;  // a map of a file, not of the data tree (MuestraMapa names its own)
  }
  if (ext == "svg") {
    ok = fuente_.AbreSvg(Path_Sistema(file).c_str(), CalibracionSvg(), error);
    OlvidaImagenMapa();
  } else if (ext == "rmtx") {
    ok = fuente_.AbreTeselas(Path_Sistema(file).c_str(), error);
    OlvidaImagenMapa();
  } else if (ext == "json") {
    TTrackRutaBase* t = LeeTrackRuta(file, error);
    if (t) {
      abiertos_.emplace_back(t);
      ok = true;
      if (TRuta* ruta = dynamic_cast<TRuta*>(t)) {
        // An opened route becomes the route the drive follows.
        TRecorridoSim rec;
        DString e2;
        if (RecorridoDemo(ruta, nullptr, rec, e2)) SetRecorridoSimulacion(rec);
      }
    }
  } else {
    error = file;
    error << ": not a map, track or route this viewer opens";
  }
  J().Addf("viewer: open \"%s\" -> %s", file.c_str(), ok ? "opened" : (DString("refused: ") << error).c_str());
  // A map source logs its own failure; the others are logged here (one line each).
  if (!ok && ext != "svg" && ext != "rmtx") Registra(error.c_str());
  return ok;
}

TCalibracionSvg TVisor_VelmoraTarvo::CalibracionSvg() const {
  // A map of our own beside the town: placed as the town's map is.
  TCalibracionSvg cal;
  TStringNomFitx townJson;
  townJson.Set_Path_y_Fitx(motor_.CarpetaDatos().c_str(), "town.json");
  TJsonReader r;
  if (r.Load(townJson))
    if (const TJson* m = r.Object(r.Root(), "map", false)) {
      r.Num(*m, "west", cal.oeste, false);
      r.Num(*m, "north", cal.norte, false);
      r.Num(*m, "metresPerUnit", cal.metrosPorUnidad, false);
    }
  return cal;
}

bool TVisor_VelmoraTarvo::Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point, int32_t flag) {
  J().Addf("call Abre_Archivos(%d files, (%d, %d), %d)", static_cast<int>(files.Count()), static_cast<int>(point.x),
           static_cast<int>(point.y), static_cast<int>(flag));
  bool alguno = false;
  for (int32_t i = 0; i < files.Count(); i++) {
    DString error;
    if (AbreArchivo(*files.At(i), error)) alguno = true;
  }
  return alguno;
}

void TVisor_VelmoraTarvo::Carga_AutoOpen1(const DString& commandLine, int32_t width, int32_t height,
                                          const DString& argument) {
  J().Addf("viewer: Carga_AutoOpen1(\"%s\", %d, %d, \"%s\")", commandLine.c_str(), static_cast<int>(width),
           static_cast<int>(height), argument.c_str());
  // Words of the command line (quotes group), then the argument: those with an extension
  // this viewer opens.
  std::vector<std::string> palabras;
  std::string actual;
  bool comillas = false, hay = false;
  const std::string linea = commandLine.c_str();
  for (char ch : linea) {
    if (ch == '"') {
      comillas = !comillas;
      hay = true;
    } else if ((ch == ' ' || ch == '\t') && !comillas) {
      if (hay) palabras.push_back(actual);
      actual.clear();
      hay = false;
    } else {
      actual += ch;
      hay = true;
    }
  }
  if (hay) palabras.push_back(actual);
  if (!argument.IsEmpty()) palabras.push_back(argument.c_str());
  for (const std::string& p : palabras) {
    const TStringNomFitx f(p.c_str());
    const std::string ext = Extension(f);
    if (ext != "svg" && ext != "rmtx" && ext != "json") continue;
    DString error;
    AbreArchivo(f, error);
  }
}

void TVisor_VelmoraTarvo::Carga_AutoOpen2() {
  J().Add("viewer: Carga_AutoOpen2");
  if (!simActiva_) IniciaSimulacion();
  if (fuente_.Tipo() != TFuenteMapa::ETipo::Ninguno) return;
  DString error;
  AbreMapaPueblo(error);
}
