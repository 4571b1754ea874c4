// The facade's viewer calls: the viewer's creation at the end of start-up and the calls the
// pages make on the facade that the viewer answers.
#include <string>

#include "engine/Facade.h"
#include "engine/Journal.h"
#include "engine/Scenario.h"
#include "engine/drawing/BitmapsMotor.h"
#include "engine/places/Lugares.h"
#include "engine/viewer/Visor.h"

void TVelmoraEngineInterface::CreaVisor() {
  DString error;
  TStringNomFitx bitmaps;
  bitmaps.Set_Path_y_Fitx(carpetaDatos_.c_str(), "bitmaps");
  // The engine's bitmaps beside the data (the build renders them there); a data folder
  // without them keeps whatever the store holds.
  if (!TFitxUtils::Verifica_Existencia_Carpeta(bitmaps, false))
    Log((DString("Engine bitmaps: no folder ") << bitmaps).c_str(), true);
  else if (!TBitmapsMotor::Global().Carga(bitmaps, error))
    Log((DString("Engine bitmaps: ") << error).c_str(), true);
  visor_.reset(new TVisor_VelmoraTarvo(*this));
  if (escenario_) visor_->FijaConfirmaSalida(escenario_->confirmaSalida);
  J().Add("viewer created");
  // A trip an earlier run left: the car stands where it was, and the demo drive does not
  // guide, until the start-up goes on with the trip or the user chooses a new one.
  lugares_->LeeViajePendiente();
  if (lugares_->ViajePendiente()) {
    const TDatosViaje& viaje = lugares_->Pendiente();
    visor_->MuevePosicion(viaje.hayPosicion ? viaje.posicion : visor_->GetCentroVista(), viaje.rumbo);
    visor_->SetAutoCentro(true);
    visor_->TerminaGuiaDemo();
  }
  AplicaSimulacionEscenario();
}

void TVelmoraEngineInterface::AplicaSimulacionEscenario() {
  if (!visor_ || !escenario_) return;
  const TEscenario& e = *escenario_;
  if (e.hayPosicionSimulacion)
    visor_->MuevePosicion(e.posicionSimulacion, e.rumboSimulacion);
  else if (e.retenerSimulacion)
    visor_->RetenerSimulacion(true);
}

void TVelmoraEngineInterface::SetPixelPosMobile(const TPointIG& middle, const TPointIG& marker) {
  if (visor_) visor_->SetPixelPosMobile(middle, marker);
}

void TVelmoraEngineInterface::ZoomWheel(int32_t delta, const TPointIG& point) {
  if (visor_) visor_->ZoomWheel(delta, point);
}

bool TVelmoraEngineInterface::Abre_Archivos(const VectorS<TStringNomFitx>& files, const TPointIG& point,
                                            int32_t flag) {
  if (!visor_) {
    J().Add("call Abre_Archivos -> false (no viewer)");
    return false;
  }
  return visor_->Abre_Archivos(files, point, flag);
}

int32_t TVelmoraEngineInterface::Get3DMode() const { return visor_ ? visor_->Get3DMode() : 0; }

bool TVelmoraEngineInterface::DatosEscala(TPointIG& p1, TPointIG& p2, DString& text, double& value) const {
  return visor_ && visor_->DatosEscala(p1, p2, text, value);
}

bool TVelmoraEngineInterface::CurrentFileName(DString& name) const { return visor_ && visor_->CurrentFileName(name); }

bool TVelmoraEngineInterface::Actu_Pantalla() { return visor_ && visor_->Actu_Pantalla(); }

void TVelmoraEngineInterface::OnTimerBeat() { J().Add("call OnTimerBeat"); }

void TVelmoraEngineInterface::Comprobar_Alarmas() { J().Add("call Comprobar_Alarmas"); }

bool TVelmoraEngineInterface::SpeedRadarBar_Visible() const {
  if (!visor_) return false;
  const TEstadoSim& e = visor_->EstadoSimulacion();
  return e.valido && e.camara >= 0 && e.distCamara <= 500;
}

const TDibIG* TVelmoraEngineInterface::GetDibLaneInfoChar(char16_t c) const { return ::GetDibLaneInfoChar(c); }

TDatos_Velmora* TVelmoraEngineInterface::GetDatos() const { return visor_ ? &visor_->Datos() : nullptr; }
