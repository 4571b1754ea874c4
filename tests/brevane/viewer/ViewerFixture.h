// A started engine with its viewer, for the viewer's tests: the demo data as the build
// assembles it (town map, engine bitmaps), a virtual clock, a 400 x 300 bitmap to paint into.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../engine/EngineFixture.h"
#include "DibIG.h"
#include "IDC.h"
#include "Services.h"
#include "SysUtils.h"
#include "engine/viewer/Visor.h"

class ViewerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TBasePostExecute::DropPending();
    Arranca();
    visor_ = engine_->Visor();
    ASSERT_NE(visor_, nullptr);
    ASSERT_TRUE(bmp_.Create(kW, -kH, 32));
    // Every paint shows the map of its own view, however slow the machine.
    TFuenteMapa::SetEsperaRenderMs(-1);
  }
  void TearDown() override {
    TFuenteMapa::SetEsperaRenderMs(TFuenteMapa::kEsperaRenderDefectoMs);
    TBasePostExecute::DropPending();
    EngineTest::TearDown();
  }

  // Paints the viewer into the bitmap (the whole bitmap is its rectangle).
  void Pinta(bool zoomHeld = false) {
    bmp_.Fill(TColorIG(0x00FF00FFu), 255);
    IDCdir dc;
    ASSERT_TRUE(dc.BeginPaintDBuffer(&bmp_));
    visor_->RepintateI(dc, TRectIG(0, 0, kW, kH), zoomHeld);
    dc.EndPaintDBuffer();
  }
  uint32_t Px(int32_t x, int32_t y) const { return bmp_.GetPixelBGRA(x, y) & 0xFFFFFFu; }
  // Red, green and blue of a BGRA pixel.
  static int R(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
  static int G(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
  static int B(uint32_t p) { return static_cast<int>(p & 0xFF); }
  // Whether two pixels are the same colour within a tolerance per channel.
  static bool Cerca(uint32_t a, uint32_t b, int tol = 12) {
    return std::abs(R(a) - R(b)) <= tol && std::abs(G(a) - G(b)) <= tol && std::abs(B(a) - B(b)) <= tol;
  }
  // Counts the pixels of the bitmap close to a colour.
  int Cuenta(uint32_t colour, int tol = 12) const {
    int n = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++)
        if (Cerca(Px(x, y), colour, tol)) n++;
    return n;
  }
  // A still view: no following, the drive held, centred at a point of the town.
  void VistaFija(const TPuntoCoord& centro, int32_t paso = TVisor_VelmoraTarvo::kEscalaInicial) {
    visor_->RetenerSimulacion(true);
    visor_->SetCentro(centro);
    visor_->SetPasoEscala(paso);
  }

  static constexpr int32_t kW = 400;
  static constexpr int32_t kH = 300;
  TVirtualClock clock_{1000};
  TVisor_VelmoraTarvo* visor_ = nullptr;
  TDibIG bmp_;
};
