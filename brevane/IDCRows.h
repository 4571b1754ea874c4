// Row routines of the drawing context (not part of the library's interface): the blends that
// run over whole rows of 32-bit BGRA pixels, vectorised (SSE2 on every x86-64 processor, AVX2
// where the processor has it, chosen once at run time; plain code elsewhere). Every routine
// gives, pixel by pixel, exactly what idc_raster::BlendPixel gives.
#pragma once

#include <cstdint>

namespace idc_rows {

// BlendPixel of one colour (its own alpha ignored) at alpha a (1-254) over count pixels.
void BlendColour(uint32_t* dst, int32_t count, uint32_t bgra, uint32_t a);

// Each source pixel blended by its own alpha x opacity (255: its alpha alone) over the
// destination pixel beside it; with useKey, source pixels whose red, green and blue equal key
// are left out. dst and src must not overlap.
void BlendPixels(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key, bool useKey, uint32_t opacity);

// A grey coverage mask (coverage = 255 - grey) drawn in colour bgra (its own alpha ignored)
// at alpha maskAlpha x coverage; pixels of no coverage are skipped.
void BlendMask(uint32_t* dst, const uint8_t* grey, int32_t count, uint32_t bgra, uint32_t maskAlpha);

}  // namespace idc_rows
