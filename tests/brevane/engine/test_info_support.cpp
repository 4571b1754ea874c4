// What the map strips and the gadgets ask of the engine: the map-information and scale
// settings, the map status flags, the symbol field of places and its drawing, the satellite
// kinds and the scale bar's points.
#include <cmath>

#include "EngineFixture.h"
#include "RecordingDC.h"
#include "engine/viewer/Visor.h"

namespace {

class InfoSupportTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Arranca();
  }
};

}  // namespace

TEST_F(InfoSupportTest, SettingsAndFieldsOfTheStrips) {
  TConfig& c = engine_->Config();
  EXPECT_FALSE(c.infoSinBotonMas.GetValor());
  EXPECT_TRUE(c.infoLineaEstado.GetValor());
  EXPECT_FALSE(c.infoNombreMapa.GetValor());
  EXPECT_EQ(c.infoLineasSiguiente.GetValor(), 2);
  EXPECT_FALSE(c.infoSinBotonAdjuntos.GetValor());
  EXPECT_EQ(c.mostrarEscala.GetValor(), 1);
  c.mostrarEscala.SetValor(c.mostrarEscala.IndiceActual(), 0);
  EXPECT_EQ(c.mostrarEscala.GetValor(), 0);
  // The map status flags exist and start clear; the symbol field is of the symbol magnitude.
  TValCampo flags;
  EXPECT_TRUE(engine_->Retorna_Val_Campo_Global(2205, flags));
  EXPECT_EQ(flags.numero, 0);
  EXPECT_EQ(Magnitud_Campo(kCampoSimbolo), kMagSimbolo);
  // Satellites name their constellation.
  TInfoSatelite s;
  s.tipo = 3;
  EXPECT_EQ(s.GetTipoSatelite(), 3);
}

TEST_F(InfoSupportTest, SymbolFieldAndValueDrawing) {
  TElementoPunto well(TElementoGPS::kTipoBaliza, "Well", TPuntoCoord());
  well.SetIcono(4);
  TValCampo symbol;
  ASSERT_TRUE(well.Retorna_Val_Campo(kCampoSimbolo, symbol));
  EXPECT_EQ(symbol.numero, 4);
  EXPECT_STREQ(symbol.texto.c_str(), "Symbol 4");
  well.SetNombreBitmap("own");
  ASSERT_TRUE(well.Retorna_Val_Campo(kCampoSimbolo, symbol));
  EXPECT_EQ(symbol.numero, -1);
  EXPECT_STREQ(symbol.texto.c_str(), "");

  // A text value: the background, then the text with its unit.
  RecordingDC dc;
  TValCampo speed;
  speed.texto = "50";
  speed.unidad = TUnidades::kKmh;
  const TColorIG background(0x00FF00u);
  // (Text is drawn through the text callbacks, which these tests do not install: the call
  // is what counts here.)
  well.PintaValorCampo(dc, TRectIG(0, 0, 200, 30), 21, speed, TColorIG(0u), &background);
  EXPECT_EQ(dc.CallsStartingWith("SetBrush(0x0000FF00)").size(), 1u);
  EXPECT_EQ(dc.CallsStartingWith("Rectangle(0,0,200,30)").size(), 1u);
  EXPECT_EQ(dc.CallsStartingWith("DrawText(\"50 km/h\",(0,0,200,30)").size(), 1u) << dc.Dump();
  // A symbol: a swatch, never in the transparent colour, then its text beside it.
  dc.ClearCalls();
  symbol.numero = 3;
  symbol.texto = "Symbol 3";
  well.PintaValorCampo(dc, TRectIG(0, 0, 200, 30), kCampoSimbolo, symbol, TColorIG(0u), nullptr);
  ASSERT_EQ(dc.CallsStartingWith("Rectangle(2,2,28,28)").size(), 1u) << dc.Dump();
  EXPECT_EQ(dc.CallsStartingWith("SetBrush(0x00FF00FF)").size(), 0u);
  EXPECT_EQ(dc.CallsStartingWith("DrawText(\"Symbol 3\",(32,0,200,30)").size(), 1u) << dc.Dump();
  // No symbol, no rectangle, no number: nothing.
  dc.ClearCalls();
  symbol.numero = -1;
  EXPECT_FALSE(well.PintaValorCampo(dc, TRectIG(0, 0, 200, 30), kCampoSimbolo, symbol, TColorIG(0u), nullptr));
  symbol.numero = std::nan("");
  EXPECT_FALSE(well.PintaValorCampo(dc, TRectIG(0, 0, 200, 30), kCampoSimbolo, symbol, TColorIG(0u), nullptr));
  EXPECT_FALSE(well.PintaValorCampo(dc, TRectIG(10, 0, 5, 30), 21, speed, TColorIG(0u), nullptr));
  EXPECT_TRUE(dc.Calls().empty()) << dc.Dump();
}

TEST_F(InfoSupportTest, ScaleBarPointsKeepTheirBand) {
  TPointIG first(10, 20), second(210, 60);
  DString text;
  double metres = 0;
  engine_->Visor()->SetPasoEscala(3);
  ASSERT_TRUE(engine_->DatosEscala(first, second, text, metres));
  EXPECT_EQ(first.x, 10);
  EXPECT_EQ(first.y, 20);
  EXPECT_EQ(second.x, 110);
  EXPECT_EQ(second.y, 60) << "the bar's lower edge stays";
  TPointIG a(10, 20), b(13, 60);
  EXPECT_FALSE(engine_->DatosEscala(a, b, text, metres));
}
