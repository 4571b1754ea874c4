// The drawing context's row blends. Each channel is mixed as BlendPixel mixes it,
//   Div255(destination x (255 - a) + source x a),
// with the alpha channel taken as a source of 255 (which is BlendPixel's a + alpha x (1 - a)),
// so a = 255 stores the source and a = 0 keeps the destination, exactly. Every product and
// sum fits a 16-bit lane (at most 255 x 255 + 128 + 254), so the vector code computes on
// 16-bit lanes what the scalar code computes on 32-bit integers, with the same results.
#include "IDCRows.h"

#include "IDCRaster.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined for x86 builds only; elsewhere #if reads the undefined name as 0, and the public
// functions fall back to the scalar code.
#define IDC_ROWS_X86 1
#endif

using idc_raster::BlendPixel;
using idc_raster::Div255;

namespace {

// Takes key with its top byte clear, since it is compared with a pixel whose alpha has been masked
// off. The SSE2 routine also ends its rows here, so both must agree on key and opacity.
void BlendPixelsScalar(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key, bool useKey,
                       uint32_t opacity) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t px = src[i];
    if (useKey && (px & 0x00FFFFFFu) == key) continue;
    // The pixel's alpha is scaled by opacity with rounding: 128 at opacity 128 gives Div255(16384)
    // = 64. At 255 the scaling would change nothing, so it is skipped.
    BlendPixel(reinterpret_cast<uint8_t*>(dst + i), px, opacity >= 255 ? (px >> 24) : Div255((px >> 24) * opacity));
  }
}

// On x86 builds nothing calls this, as BlendMaskSse2 handles its own tail; hence the maybe_unused.
[[maybe_unused]] void BlendMaskScalar(uint32_t* dst, const uint8_t* grey, int32_t count, uint32_t bgra, uint32_t maskAlpha) {
  for (int32_t i = 0; i < count; ++i)
    if (grey[i] != 255) BlendPixel(reinterpret_cast<uint8_t*>(dst + i), bgra, Div255((255u - grey[i]) * maskAlpha));
}

#if IDC_ROWS_X86

// ---- SSE2: four pixels at a time ----

// Div255 of each 16-bit lane (x + 128 already added).
inline __m128i Div255Lanes(__m128i x) { return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8); }

// Four pixels d blended with four pixels s (alpha bytes 255) at the alphas a (one per 32-bit
// lane, 0-255).
inline __m128i Blend4(__m128i d, __m128i s, __m128i a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c128 = _mm_set1_epi16(128);
  // Each alpha is copied into both 16-bit halves of its lane, then each lane is doubled, so all
  // four channels of a pixel meet the same alpha. aLo serves pixels 0 and 1, aHi pixels 2 and 3,
  // matching the byte unpacking below.
  const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i aLo = _mm_unpacklo_epi32(a16, a16), aHi = _mm_unpackhi_epi32(a16, a16);
  // The low 16 bits of each product are the whole product, as 255 x 255 = 65025 still fits an
  // unsigned lane. The two weights add up to 255, so the sum stays within 65025 too.
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, aLo)),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo));
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, aHi)),
                             _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi));
  lo = Div255Lanes(_mm_add_epi16(lo, c128));
  hi = Div255Lanes(_mm_add_epi16(hi, c128));
  // Lanes are at most 255 here, so the saturating pack changes no value and puts the four pixels
  // back in their order.
  return _mm_packus_epi16(lo, hi);
}

// The alphas of four source pixels: their own x opacity, 0 for the key colour.
inline __m128i SourceAlphas4(__m128i s, __m128i key, bool useKey, uint32_t opacity) {
  __m128i a = _mm_srli_epi32(s, 24);
  // The upper half of each 32-bit lane is zero in every operand and stays zero, so 16-bit
  // arithmetic yields a clean 32-bit alpha. Alpha 200 at opacity 128: 25600 + 128 = 25728, which
  // comes out as 100.
  if (opacity < 255)
    a = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi32(static_cast<int>(opacity))), _mm_set1_epi32(128)));
  // Key pixels get alpha 0 instead of a branch; blending at 0 gives back the destination exactly,
  // so they can share a group with visible pixels.
  if (useKey) a = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)), key), a);
  return a;
}

// Works on groups of four with unaligned loads and stores, so rows may start at any pixel. The two
// shortcuts give what Blend4 would give and only save work.
void BlendPixelsSse2(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key, bool useKey, uint32_t opacity) {
  const __m128i keyV = _mm_set1_epi32(static_cast<int>(key));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i full = _mm_set1_epi32(255);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = SourceAlphas4(s, keyV, useKey, opacity);
    // The mask has one bit per byte, so 0xFFFF means that all four alphas are 255.
    const int allOpaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, full));
    if (allOpaque == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, opaque));
      continue;
    }
    // A fully transparent group leaves the destination neither read nor written.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // The source's own alpha is already in a, so its byte is replaced by 255 to make the fourth
    // channel accumulate. Over destination alpha 0 at a = 128 that gives 255 x 128 / 255 = 128.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(d, _mm_or_si128(s, opaque), a));
  }
  BlendPixelsScalar(dst + i, src + i, count - i, key, useKey, opacity);
}

// With one colour and one alpha for the run, the source half of the sum is computed once and only
// the destination half per pixel. a must not exceed 255, or 255 - a wraps.
void BlendColourSse2(uint32_t* dst, int32_t count, uint32_t bgra, uint32_t a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i na = _mm_set1_epi16(static_cast<short>(255 - a));
  // The source's share of each channel, rounding included (alpha as 255).
  const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(bgra | 0xFF000000u)), zero);
  // The share holds the colour twice, so it fits both the low and the high pixel pair. Channel 200
  // at a = 128 gives 25728; a destination of 100 adds 100 x 127 = 12700, and 38428 comes out as
  // 150.
  const __m128i share = _mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(a))), _mm_set1_epi16(128));
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), na), share));
    const __m128i hi = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), na), share));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < count; ++i) BlendPixel(reinterpret_cast<uint8_t*>(dst + i), bgra, a);
}

// Grey 255 means no coverage and grey 0 full coverage, so the two quick tests look at four grey
// bytes as one word.
void BlendMaskSse2(uint32_t* dst, const uint8_t* grey, int32_t count, uint32_t bgra, uint32_t maskAlpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_set1_epi32(static_cast<int>(bgra | 0xFF000000u));
  const __m128i c255 = _mm_set1_epi32(255);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint32_t four;
    __builtin_memcpy(&four, grey + i, 4);
    if (four == 0xFFFFFFFFu) continue;  // no coverage
    if (four == 0 && maskAlpha >= 255) {  // full coverage at full alpha: the colour itself
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    // Widens the four grey bytes to one 32-bit lane per pixel, the layout Blend4 expects for its
    // alphas.
    const __m128i g = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
    // Turns grey into coverage, so grey 55 becomes alpha 200, before any scaling by maskAlpha.
    __m128i a = _mm_sub_epi32(c255, g);
    if (maskAlpha < 255)
      a = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi32(static_cast<int>(maskAlpha))), _mm_set1_epi32(128)));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(d, s, a));
  }
  if (i < count) {
    // The last one to three pixels through a copy of four (grey 255, no coverage, beyond the
    // run): glyph rows are short, so the tail is a good part of the work.
    const int32_t rest = count - i;
    // (Spelled out: a loop of one to three copies would become a call to memcpy.)
    uint32_t four = 0xFFFFFFFFu;
    // Entries beyond the run stay 0; they are blended at alpha 0 and never copied back.
    uint32_t d[4] = {0, 0, 0, 0};
    // Each case falls through to the lower pixels, so rest = 3 loads pixels 2, 1 and 0. Byte n of
    // four belongs to pixel i + n, as in the main loop on little-endian x86.
    switch (rest) {
      case 3:
        four = (four & 0xFF00FFFFu) | (uint32_t{grey[i + 2]} << 16);
        d[2] = dst[i + 2];
        [[fallthrough]];
      case 2:
        four = (four & 0xFFFF00FFu) | (uint32_t{grey[i + 1]} << 8);
        d[1] = dst[i + 1];
        [[fallthrough]];
      default:
        four = (four & 0xFFFFFF00u) | grey[i];
        d[0] = dst[i];
    }
    if (four == 0xFFFFFFFFu) return;
    __m128i a = _mm_sub_epi32(c255, _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero));
    if (maskAlpha < 255)
      a = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi32(static_cast<int>(maskAlpha))), _mm_set1_epi32(128)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), s, a));
    // Only the pixels of the run are written back, so nothing past dst[count - 1] is touched.
    switch (rest) {
      case 3:
        dst[i + 2] = d[2];
        [[fallthrough]];
      case 2:
        dst[i + 1] = d[1];
        [[fallthrough]];
      default:
        dst[i] = d[0];
    }
  }
}

// ---- AVX2: eight pixels at a time (the same arithmetic in both 128-bit halves) ----

__attribute__((target("avx2"))) inline __m256i Div255Lanes8(__m256i x) {
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// The target attribute lets this compile without AVX2 enabled for the whole file, so it may run
// only after the processor check in Chosen.
__attribute__((target("avx2"))) void BlendPixelsAvx2(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key,
                                                     bool useKey, uint32_t opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i keyV = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i full = _mm256_set1_epi32(255);
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i c128 = _mm256_set1_epi16(128);
  const __m256i op = _mm256_set1_epi32(static_cast<int>(opacity));
  const __m256i round = _mm256_set1_epi32(128);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i a = _mm256_srli_epi32(s, 24);
    if (opacity < 255) a = Div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(a, op), round));
    if (useKey) a = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(s, rgb), keyV), a);
    // Here the mask has 32 bits, one per byte of the eight lanes, so the test is against
    // 0xFFFFFFFF.
    if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, full))) == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(s, opaque));
      continue;
    }
    if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero))) == 0xFFFFFFFFu) continue;
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i so = _mm256_or_si256(s, opaque);
    const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    // AVX2 unpacks within each 128-bit half: aLo covers pixels 0, 1, 4 and 5, aHi pixels 2, 3, 6
    // and 7. The pixel bytes are unpacked the same way, so alphas and channels stay paired.
    const __m256i aLo = _mm256_unpacklo_epi32(a16, a16), aHi = _mm256_unpackhi_epi32(a16, a16);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(c255, aLo)),
                                  _mm256_mullo_epi16(_mm256_unpacklo_epi8(so, zero), aLo));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(c255, aHi)),
                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(so, zero), aHi));
    lo = Div255Lanes8(_mm256_add_epi16(lo, c128));
    hi = Div255Lanes8(_mm256_add_epi16(hi, c128));
    // The pack also works per half and undoes the unpacking, so no permutation is needed.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  // Up to seven pixels remain: a row of 15 is done as 8 here, 4 in SSE2 and 3 in scalar code.
  BlendPixelsSse2(dst + i, src + i, count - i, key, useKey, opacity);
}

__attribute__((target("avx2"))) void BlendColourAvx2(uint32_t* dst, int32_t count, uint32_t bgra, uint32_t a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i na = _mm256_set1_epi16(static_cast<short>(255 - a));
  const __m256i s = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(bgra | 0xFF000000u)), zero);
  // Both halves hold the same two copies of the colour's share, so one vector serves lo and hi
  // alike.
  const __m256i share =
      _mm256_add_epi16(_mm256_mullo_epi16(s, _mm256_set1_epi16(static_cast<short>(a))), _mm256_set1_epi16(128));
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    const __m256i lo = Div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), na), share));
    const __m256i hi = Div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), na), share));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
  }
  BlendColourSse2(dst + i, count - i, bgra, a);
}

// Holds the routines that have an AVX2 version; BlendMask has none and is called directly.
struct Routines {
  void (*blendPixels)(uint32_t*, const uint32_t*, int32_t, uint32_t, bool, uint32_t);
  void (*blendColour)(uint32_t*, int32_t, uint32_t, uint32_t);
};

// The static local is initialised once, on the first call, and C++ makes that initialisation
// thread-safe; later calls only read the table.
const Routines& Chosen() {
  static const Routines routines = [] {
    // Fills in the processor data that __builtin_cpu_supports reads, in case the first call comes
    // very early in start-up.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Routines{&BlendPixelsAvx2, &BlendColourAvx2};
    return Routines{&BlendPixelsSse2, &BlendColourSse2};
  }();
  return routines;
}

#endif  // IDC_ROWS_X86

}  // namespace

namespace idc_rows {

// Neither branch checks a, so the caller must handle values outside 1-254 itself, as 255 - a is
// used directly. A count of 0 draws nothing.
void BlendColour(uint32_t* dst, int32_t count, uint32_t bgra, uint32_t a) {
#if IDC_ROWS_X86
  Chosen().blendColour(dst, count, bgra, a);
#else
  idc_raster::BlendSpan(dst, count, bgra, a);
#endif
}

void BlendPixels(uint32_t* dst, const uint32_t* src, int32_t count, uint32_t key, bool useKey, uint32_t opacity) {
#if IDC_ROWS_X86
  // The key's alpha byte is dropped, as pixels are compared without theirs: 0xFFFF00FF becomes
  // 0x00FF00FF, which would otherwise never match.
  Chosen().blendPixels(dst, src, count, key & 0x00FFFFFFu, useKey, opacity);
#else
  BlendPixelsScalar(dst, src, count, key & 0x00FFFFFFu, useKey, opacity);
#endif
}

void BlendMask(uint32_t* dst, const uint8_t* grey, int32_t count, uint32_t bgra, uint32_t maskAlpha) {
#if IDC_ROWS_X86
  // Keep maskAlpha within 0-255; the scaling by coverage relies on products that fit 16 bits.
  BlendMaskSse2(dst, grey, count, bgra, maskAlpha);
#else
  BlendMaskScalar(dst, grey, count, bgra, maskAlpha);
#endif
}

}  // namespace idc_rows
