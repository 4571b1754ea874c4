// Frames of the drawing context (window surface and bitmap), saving the picture, stock fonts,
// the text callbacks and the recording context.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DibIGformat.h"
#include "IDC.h"
#include "RecordingDC.h"
#include "common/TempFolder.h"

namespace {

// A window surface that keeps what it was shown.
class FakeSurface : public IDCWindowSurface {
 public:
  // Reads one pixel at the rectangle's top-left corner, so the context must hand over a rectangle
  // that is not empty and lies inside the frame. A request such as (-10,5,100,100) has to be cut
  // before it gets here.
  void PresentFrame(const TDibIG& frame, const TRectIG& rect) override {
    ++presented;
    lastRect = rect;
    lastPixel = frame.GetPixelBGRA(rect.left, rect.top);
    frameWidth = frame.GetWidth();
    frameHeight = frame.GetAbsHeight();
  }
  int presented = 0;
  TRectIG lastRect;
  uint32_t lastPixel = 0;
  int32_t frameWidth = 0, frameHeight = 0;
};

// The size fields are floats and the client rectangle drops their fractions: 800.7 by 480.2 gives
// 800 by 480. It is read through the base reference, so code that knows only IDC must see the size
// kept in the derived object.
TEST(IdcFrame, IDCdirStartsAtOneHundredSquareAndReportsItsClientRectangle) {
  IDCdir dc;
  EXPECT_EQ(dc.fAncho, 100.0f);
  EXPECT_EQ(dc.fAlto, 100.0f);
  EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 100, 100));
  dc.fAncho = 800.7f;
  dc.fAlto = 480.2f;
  IDC& base = dc;
  EXPECT_EQ(base.GetClientRect(), TRectIG(0, 0, 800, 480));
  EXPECT_FALSE(base.IsOpenGL());
  EXPECT_FALSE(dc.BeginOpenGL());
  EXPECT_FALSE(dc.IsStereo3DDouble());
}

TEST(IdcFrame, WindowFramePaintsTheBackBufferAndPresentsTheRectangle) {
  IDCdir dc;
  FakeSurface surface;
  dc.fAncho = 40;
  dc.fAlto = 30;
  int window = 0;
  // The buffer takes its size from fAncho and fAlto at this call, so both must be set before the
  // frame begins.
  ASSERT_TRUE(dc.BeginPaintDBuffer(&surface, &window, 32, 1));
  EXPECT_EQ(dc.GetBackBufferMode(), 32);
  EXPECT_EQ(dc.GetBackBuffer().GetWidth(), 40);
  EXPECT_EQ(dc.GetBackBuffer().GetAbsHeight(), 30);
  EXPECT_EQ(dc.GetBackBuffer().GetBits(), 32);
  EXPECT_FALSE(dc.BeginPaintDBuffer(&surface, &window, 32, 1));  // one frame at a time
  // Colour literals keep red in the low byte, while a BGRA word keeps it in bits 16 to 23.
  // 0x0000FF is therefore opaque red and reads back as 0xFFFF0000.
  dc.SetBrush(0x0000FFu);
  dc.Rectangle(0, 0, 40, 30);
  ASSERT_TRUE(dc.EndPaintDBuffer(TRectIG(-10, 5, 100, 100)));
  EXPECT_EQ(surface.presented, 1);
  EXPECT_EQ(surface.lastRect, TRectIG(0, 5, 40, 30));  // cut to the buffer
  EXPECT_EQ(surface.lastPixel, 0xFFFF0000u);
  // The frame was closed by the call above, so a second end has nothing to present and is refused.
  EXPECT_FALSE(dc.EndPaintDBuffer());

  // The same size keeps the picture (busy frames leave the last one up); a new size starts
  // black and clear.
  ASSERT_TRUE(dc.BeginPaintDBuffer(&surface, &window, 32, 1));
  EXPECT_EQ(dc.GetBackBuffer().GetPixelBGRA(3, 3), 0xFFFF0000u);
  ASSERT_TRUE(dc.EndPaintDBuffer());
  // Only the width changes, from 40 to 20, which is enough to drop the old picture. Every channel
  // then reads zero, alpha included.
  dc.fAncho = 20;
  ASSERT_TRUE(dc.BeginPaintDBuffer(&surface, &window, 32, 1));
  EXPECT_EQ(dc.GetBackBuffer().GetPixelBGRA(3, 3), 0u);
  ASSERT_TRUE(dc.EndPaintDBuffer());
  EXPECT_EQ(surface.frameWidth, 20);

  // An empty size and an absurdly large one are both refused. A refused begin leaves no frame
  // open, so the caller owes no matching end, as the IsPainting check confirms.
  dc.fAncho = 0;
  EXPECT_FALSE(dc.BeginPaintDBuffer(&surface, &window, 32, 1));
  dc.fAncho = 1.0e9f;
  EXPECT_FALSE(dc.BeginPaintDBuffer(&surface, &window, 32, 1));
  EXPECT_FALSE(dc.IsPainting());
}

TEST(IdcFrame, BitmapFrameDrawsIntoTheBitmapAndKeepsItsPicture) {
  IDCdir dc;
  TDibIG rgb;
  ASSERT_TRUE(rgb.Create(8, 8, 24));
  EXPECT_FALSE(dc.BeginPaintDBuffer(&rgb));  // 32 bits only
  EXPECT_FALSE(dc.BeginPaintDBuffer(nullptr));

  TDibIG screen;
  ASSERT_TRUE(screen.Create(8, 8, 32));  // bottom-up
  // White and opaque, so the blend below has a known background and the untouched rows can be
  // recognised.
  screen.Fill(TColorIG(0xFFFFFFu), 255);
  ASSERT_TRUE(dc.BeginPaintDBuffer(&screen));
  EXPECT_EQ(dc.GetTarget(), &screen);
  dc.SetBrush(0x0A0A0Au);
  // At opacity 127 each channel becomes (10*127 + 255*128) / 255 = 132.98, rounded to 133, which
  // is 0x85. Alpha stays 255 over an opaque background.
  dc.RectangleA(0, 0, 8, 4, 127);
  ASSERT_TRUE(dc.EndPaintDBuffer());
  // Ending the frame lets go of the caller's bitmap, so later drawing can't reach it through this
  // context.
  EXPECT_NE(dc.GetTarget(), &screen);
  EXPECT_EQ(screen.GetPixelBGRA(0, 0), 0xFF858585u);  // the top row, whatever the row order
  // Row 4 is the first one below the rectangle, whose bottom edge is exclusive.
  EXPECT_EQ(screen.GetPixelBGRA(0, 4), 0xFFFFFFFFu);

  // Outside a frame, with no back buffer yet, drawing does nothing and harms nothing.
  dc.Rectangle(0, 0, 8, 8);
  EXPECT_EQ(screen.GetPixelBGRA(0, 7), 0xFFFFFFFFu);
}

TEST(IdcFrame, SavePaintDBufferCopiesThePictureIn24Or32Bits) {
  IDCdir dc;
  TDibIG copy;
  // There is no back buffer before the first frame, so there is nothing to copy and the call
  // reports failure.
  EXPECT_FALSE(dc.SavePaintDBuffer(&copy, true, -1));  // nothing painted yet
  dc.fAncho = 6;
  dc.fAlto = 4;
  // With neither surface nor window the frame only fills the back buffer. SavePaintDBuffer reads
  // that buffer after the frame has ended.
  ASSERT_TRUE(dc.BeginPaintDBuffer(nullptr, nullptr, -1, 1));
  dc.SetBrush(0x00FF00u);
  // Green at opacity 128 over a clear buffer leaves 255*128/255 = 128 in the green channel and 128
  // in alpha, so the pixel is 0x80008000. The colour is already darkened by its opacity.
  dc.RectangleA(0, 0, 6, 4, 128);
  ASSERT_TRUE(dc.EndPaintDBuffer());

  ASSERT_TRUE(dc.SavePaintDBuffer(&copy, true, -1));
  EXPECT_EQ(copy.GetBits(), 24);
  EXPECT_EQ(copy.GetWidth(), 6);
  EXPECT_EQ(copy.GetAbsHeight(), 4);
  // A 24-bit copy has no room for alpha and reads back as opaque. The green stays at 0x80, since
  // the copy does not undo the darkening.
  EXPECT_EQ(copy.GetPixelBGRA(5, 3), 0xFF008000u);
  ASSERT_TRUE(dc.SavePaintDBuffer(&copy, false, 1));
  EXPECT_EQ(copy.GetBits(), 32);
  EXPECT_EQ(copy.GetPixelBGRA(5, 3), 0x80008000u);
  // The cast picks the bitmap overload; a bare nullptr could also mean the overload that takes a
  // file name.
  EXPECT_FALSE(dc.SavePaintDBuffer(static_cast<TDibIG*>(nullptr), true, -1));

  const TempFolder folder("idc_frame_save");
  const std::string file = folder / "frame.png";
  DString error;
  ASSERT_TRUE(dc.SavePaintDBuffer(file.c_str(), &error)) << error.c_str();
  TDibIGformat back;
  ASSERT_TRUE(back.Lee(TStringNomFitx(file.c_str()), &error)) << error.c_str();
  // The value matches the 32-bit copy, so the trip through the PNG file keeps alpha and leaves the
  // colour channels unscaled.
  EXPECT_EQ(back.GetPixelBGRA(2, 2), 0x80008000u);
  // An extension with no known format must fail and explain itself in the error text. The
  // temporary path lives until the end of the full expression, so its c_str() is valid during the
  // call.
  EXPECT_FALSE(dc.SavePaintDBuffer((folder / "frame.xyz").c_str(), &error));
  EXPECT_FALSE(error.IsEmpty());
}

// Fonts are matched by face without regard to case, by size times scale, and by bold. Size 6 at
// scale 2 and size 12 at scale 1 both give 12 and share one index, while size 13 or bold gets its
// own.
TEST(IdcFonts, StockFontsAreInternedByFaceSizeAndBoldWithoutAContext) {
  const int32_t a = IDC::CreateStockFont("StockTestFace", 12, 0, false, 1.0f);
  ASSERT_GE(a, 0);
  EXPECT_EQ(IDC::CreateStockFont("stocktestface", 12, 0, false, 1.0f), a);
  EXPECT_EQ(IDC::CreateStockFont("StockTestFace", 6, 0, false, 2.0f), a);  // the same pixel size
  const int32_t bold = IDC::CreateStockFont("StockTestFace", 12, 0, true, 1.0f);
  const int32_t bigger = IDC::CreateStockFont("StockTestFace", 13, 0, false, 1.0f);
  EXPECT_NE(bold, a);
  EXPECT_NE(bigger, a);
  EXPECT_NE(bigger, bold);

  TFontIG* font = IDC::GetStockFont(a);
  ASSERT_NE(font, nullptr);
  // The record keeps the spelling of the first request; the later lower-case one found it and did
  // not rename it.
  EXPECT_STREQ(font->face.c_str(), "StockTestFace");
  EXPECT_EQ(font->size, 12);
  EXPECT_FALSE(font->bold);
  EXPECT_TRUE(IDC::GetStockFont(bold)->bold);
  // Sizes 10 to 59 make the table grow well past its earlier length. Callers keep raw TFontIG
  // pointers, so growth must not relocate existing records.
  for (int i = 0; i < 50; ++i) IDC::CreateStockFont("StockTestGrowth", 10 + i, 0, false, 1.0f);
  EXPECT_EQ(IDC::GetStockFont(a), font);  // records never move
  EXPECT_EQ(IDC::GetStockFont(-1), nullptr);
  // The count is one past the last valid index, so it must give null just as -1 does.
  EXPECT_EQ(IDC::GetStockFont(IDC::GetStockFontCount()), nullptr);
  EXPECT_EQ(IDC::CreateStockFont("", 12, 0, false, 1.0f), -1);
  EXPECT_EQ(IDC::CreateStockFont(nullptr, 12, 0, false, 1.0f), -1);
}

TEST(IdcFonts, DeviceContextSelectsAFontAndRestoreFontDeselectsIt) {
  IDC dc;
  IDCDeviceContext* hdc = dc.Obten_hdc();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(hdc->idc, &dc);
  EXPECT_EQ(hdc->font, nullptr);
  hdc->font = IDC::GetStockFont(IDC::CreateStockFont("arial", 14, 0, false, 1.0f));
  EXPECT_NE(hdc->font, nullptr);
  // The pointer obtained earlier is read again afterwards, so RestoreFont has to clear the font in
  // that same device context and not in a fresh one.
  dc.RestoreFont();
  EXPECT_EQ(hdc->font, nullptr);
  EXPECT_EQ(IDC::GetFontScreenScale(1.5f), 1.5f);
  EXPECT_EQ(IDC::GetFontScreenScale(0.75f), 0.75f);
}

// What the installed callbacks saw.
struct CallbackLog {
  // One entry for each callback call, in call order. The log's address travels as the user pointer
  // given at installation.
  std::vector<std::string> lines;
};
// Writes the arguments into one line that the test can compare whole. The background arrives as a
// pointer because it is optional, and only its presence is noted. The returned true becomes the
// result of DrawText.
bool DrawCb(void* user, IDC*, TColorIG colour, const TColorIG* background, const DString& text, const TRectIG& rect,
            int32_t flags, int32_t size, int32_t orientation, int32_t, int32_t, bool bold) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "draw %s %08X %s %d,%d,%d,%d %X %d %d %d", text.c_str(), unsigned(colour.value),
                background ? "bg" : "nobg", rect.left, rect.top, rect.right, rect.bottom, unsigned(flags), size,
                orientation, bold ? 1 : 0);
  static_cast<CallbackLog*>(user)->lines.push_back(buf);
  return true;
}
// A made-up metric that is easy to check: "Hey" at size 10 measures 3*10 = 30 wide and 10 high.
void MeasureCb(void* user, int32_t* width, int32_t* height, const DString& text, int32_t, int32_t size, int32_t,
               bool) {
  *width = text.Strlen() * size;
  *height = size;
  static_cast<CallbackLog*>(user)->lines.push_back("measure");
}
int32_t StoreCb(void* user, int32_t property, int32_t value) {
  static_cast<CallbackLog*>(user)->lines.push_back("store " + std::to_string(property) + " " + std::to_string(value));
  return 0;
}
// Returns no bitmap but fills the three outputs, so the test can see that they reach the caller.
// Size 12 gives the rectangle (1,1,13,13) and advance 12.
TDibIG* GlyphCb(void* user, const char* face, uint32_t code, int32_t size, TRectIG* rect, int32_t* advance,
                int32_t* top) {
  static_cast<CallbackLog*>(user)->lines.push_back(std::string("glyph ") + face + " " + std::to_string(code));
  *rect = TRectIG(1, 1, 1 + size, 1 + size);
  *advance = size;
  *top = size - 2;
  return nullptr;
}

TEST(IdcFonts, TextGoesThroughTheInstalledCallbacksOnly) {
  IDC dc;
  int32_t w = -1, h = -1;
  TRectIG r;
  int32_t advance = 0, top = 0;
  // With no callbacks installed the text calls do nothing and return false, zero or null.
  // MeasureText also overwrites the -1 in the width, so a caller that ignores the result doesn't
  // use an old value.
  EXPECT_FALSE(dc.DrawText("Hi", TRectIG(0, 0, 50, 20), 0x20, 0u, nullptr, 12, 0, false));
  EXPECT_FALSE(dc.MeasureText("Hi", 12, false, w, h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(dc.SetTextProperty(1, 1), 0);
  EXPECT_EQ(dc.GetGlyphBitmap("arial", 65, 12, r, advance, top), nullptr);

  CallbackLog log;
  // Installation is static and applies to the class, not to this one context.
  IDC::SetFontFunctionCallbacks(DrawCb, MeasureCb, StoreCb, GlyphCb, &log);
  const TColorIG bg = 0xFFFFFFu;
  EXPECT_TRUE(dc.DrawText("Hi", TRectIG(1, 2, 50, 20), 0x25, 0x0000FFu, &bg, 14, 90, true));
  EXPECT_TRUE(dc.MeasureText("Hey", 10, false, w, h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(dc.SetTextProperty(3, 1), 0);
  dc.GetGlyphBitmap("arial", 65, 12, r, advance, top);
  EXPECT_EQ(r, TRectIG(1, 1, 13, 13));
  EXPECT_EQ(advance, 12);
  // Must happen before the test returns: the log is a local variable, and a later text call from
  // another test would otherwise write through a dangling pointer.
  IDC::SetFontFunctionCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(dc.DrawText("Hi", TRectIG(0, 0, 50, 20), 0, 0u, nullptr, 12, 0, false));

  // The list has no entry for the calls made before installation or after removal.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"draw Hi 000000FF bg 1,2,50,20 25 14 90 1", "measure", "store 3 1",
                                                 "glyph arial 65"}));
}

TEST(RecordingDC, LogsEveryCallWithItsArgumentsAndStillPaints) {
  RecordingDC dc;
  TDibIG canvas;
  // A negative height makes the bitmap top-down, and the log prints it with its sign, as
  // 10x-10x32.
  ASSERT_TRUE(canvas.Create(10, -10, 32));
  canvas.Fill(TColorIG(0u), 255);
  TDibIG image;
  ASSERT_TRUE(image.Create(2, -2, 32));
  TMatriz3RodAdv turn(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), 1.5708);
  const TPointIG points[] = {{5, 5}, {9, 5}, {7, 9}};

  ASSERT_TRUE(dc.BeginPaintDBuffer(&canvas));
  dc.SetPen(0x0000FFu, 2, 0, nullptr, 0);
  dc.SetBrush(0x00FF00u);
  dc.Rectangle(TRectIG(1, 2, 3, 4));
  dc.RectangleA(0, 0, 1, 1, 128);
  dc.Rectangle_Vacio(1, 1, 8, 8);
  dc.Line(0, 0, 5, 5);
  dc.PushClipRect(TRectIG(0, 0, 5, 5));
  dc.StretchDIBits_Transparent(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), &image, 0xFF00FFu);
  // The braces fill a TAdvStetchDIBitsData in field order. Only the address of the matrix goes in,
  // so the matrix must outlive the call.
  dc.StretchDIBits_Adv(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), &image, {33, 0u, 0u, 255, &turn});
  dc.PopClipRect();
  dc.ClearClipRect();
  dc.Polygon(points, 3);
  dc.DrawText("x", TRectIG(0, 0, 5, 5), 0, 0u, nullptr, 10, 0, false);
  dc.EndPaintDBuffer(TRectIG(0, 0, 10, 10));

  // Colours are logged as eight hex digits with red in the low byte, and an absent background as
  // null. The rectangle overload of Rectangle logs the same four plain numbers as the coordinate
  // overload and appears once. The angle 1.5708 is shortened to three decimals, 1.571.
  const std::vector<std::string> want = {
      "BeginPaintDBuffer(10x-10x32)",
      "SetPen(0x000000FF,2,0)",
      "SetBrush(0x0000FF00)",
      "Rectangle(1,2,3,4)",
      "RectangleA(0,0,1,1,128)",
      "Rectangle_Vacio(1,1,8,8)",
      "Line(0,0,5,5)",
      "PushClipRect((0,0,5,5))",
      "StretchDIBits_Transparent((0,0,2,2),(0,0,2,2),2x-2x32,0x00FF00FF)",
      "StretchDIBits_Adv((0,0,2,2),(0,0,2,2),2x-2x32,33,0x00000000,0x00000000,255,angle=1.571)",
      "PopClipRect()",
      "ClearClipRect()",
      "Polygon([(5,5),(9,5),(7,9)])",
      "DrawText(\"x\",(0,0,5,5),0,0x00000000,null,10,0,false)",
      "EndPaintDBuffer((0,0,10,10))",
  };
  EXPECT_EQ(dc.Calls(), want) << dc.Dump();
  // Count matches the whole name and CallsStartingWith only a prefix, hence one against three.
  EXPECT_EQ(dc.Count("Rectangle"), 1);  // not Rectangle_Vacio nor RectangleA
  EXPECT_EQ(dc.CallsStartingWith("Rectangle").size(), 3u);
  // The rectangle covers columns 1 and 2 and rows 2 and 3, so this is its last pixel, and the
  // later calls leave it green.
  EXPECT_EQ(canvas.GetPixelBGRA(2, 3), 0xFF00FF00u);  // and the pixels are there too
  dc.ClearCalls();
  EXPECT_TRUE(dc.Calls().empty());

  // Through a plain IDC reference the calls are recorded as well.
  IDC& plain = dc;
  plain.Rectangle(0, 0, 1, 1);
  EXPECT_EQ(dc.Calls(), std::vector<std::string>{"Rectangle(0,0,1,1)"});
}

}  // namespace
