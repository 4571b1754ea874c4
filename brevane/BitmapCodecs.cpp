/*
 * Converts PNG, JPEG, BMP and CBMP files held in memory to and from TDibIG bitmaps. Each format
 * has a header function that reports size and depth without decoding pixels, a decoder and an
 * encoder. Decoders call Destroy on the output first, build the picture in a local bitmap and swap
 * it in as the last step, so a failure never hands over a half-filled picture. The limits in
 * SizeOk are applied before a bitmap is created. libjpeg leaves on errors through longjmp, so its
 * calls sit in the Raw functions, which pass plain buffers and a message text to the outer
 * functions that own the C++ objects.
 */
#include "BitmapCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "DibIGformat.h"

namespace bitmapcodecs {

namespace {

// Callers that don't want the reason may pass a null error.
void SetError(DString* error, const char* text) {
  if (error) *error = text;
}

// Assembles the value byte by byte, so p needs no alignment and the result doesn't depend on the
// machine's byte order.
uint16_t Rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t Rd32s(const uint8_t* p) { return static_cast<int32_t>(Rd32(p)); }
// PNG stores its numbers with the high byte first, unlike the other formats parsed here.
uint32_t Rd32be(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
// Writes the low 16 bits of x, low byte first; higher bits are dropped, which Wr32 relies on for
// its two halves.
void Wr16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Wr32(std::vector<uint8_t>& v, uint32_t x) {
  Wr16(v, x & 0xFFFF);
  Wr16(v, x >> 16);
}

// Whether a picture of this size may be created (the same limits as TDibIG::Create).
bool SizeOk(int64_t width, int64_t height) {
  // A negative height means top-down rows, so only its magnitude counts. The 64-bit type matters:
  // a file's -2147483648 can't be negated in 32 bits.
  if (height < 0) height = -height;
  // The product is computed only once both sides have passed their own limits. It counts 4 bytes
  // per pixel whatever the real depth.
  return width >= 1 && height >= 1 && width <= DIBIG_MAX_SIDE && height <= DIBIG_MAX_SIDE &&
         width * height * 4 <= DIBIG_MAX_BYTES;
}

bool CheckSize(int64_t width, int64_t height, DString* error) {
  if (SizeOk(width, height)) return true;
  if (error) error->Dsprintf("Invalid bitmap dimensions %lld x %lld", static_cast<long long>(width),
                             static_cast<long long>(height));
  return false;
}

}  // namespace

// ------------------------------------------------------------------------------------- png

bool HeaderPng(const uint8_t* data, size_t size, Cabecera& header, DString* error) {
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 33 bytes hold the 8-byte signature and the complete IHDR chunk: 4 for the length, 4 for the
  // type, 13 of data and 4 of checksum. The fixed offsets read below all lie inside them.
  if (size < 33 || std::memcmp(data, kSig, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    SetError(error, "Not a PNG file");
    return false;
  }
  uint32_t w = Rd32be(data + 16), h = Rd32be(data + 20);
  if (!CheckSize(w, h, error)) return false;
  // Colour types 4 (grey with alpha) and 6 (RGB with alpha) carry alpha in each pixel.
  uint8_t colourType = data[25];
  bool alpha = colourType == 4 || colourType == 6;
  // A transparency chunk before the pixel data also gives the picture an alpha channel.
  size_t pos = 8;
  // Steps from chunk to chunk; the loop condition keeps the length and type reads inside the
  // buffer. Running out of data isn't an error here: the picture is then reported without alpha.
  while (!alpha && pos + 8 <= size) {
    uint32_t len = Rd32be(data + pos);
    if (std::memcmp(data + pos + 4, "tRNS", 4) == 0) alpha = true;
    if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) break;
    // A length larger than the whole buffer can't be real, so the walk stops before adding it to
    // pos.
    if (len > size) break;
    // Length, type and checksum add 12 bytes to the data. IHDR at 8 with 13 data bytes leads to
    // the next chunk at 8 + 12 + 13 = 33.
    pos += 12 + static_cast<size_t>(len);
  }
  header.width = static_cast<int32_t>(w);
  // DecodePng creates its bitmap top-down, hence the negative height; the depth below follows its
  // choice of 32 or 24 bits too.
  header.height = -static_cast<int32_t>(h);
  header.bits = alpha ? 32 : 24;
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, TDibIG& out, DString* error) {
  out.Destroy();
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // Only the header is parsed here, which fills in width, height and format, so the size can be
  // checked before pixel memory is reserved.
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    if (error) error->Dsprintf("Corrupt PNG file: %s", image.message);
    return false;
  }
  if (!CheckSize(image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
  // Has to be read before image.format is overwritten with the requested output layout, which
  // always includes alpha.
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
  TDibIG rgba;
  if (!rgba.Create(w, -h, 32, error)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  // The stride counts components, which are single bytes in this format, so the row size in bytes
  // fits. A positive stride puts the top row first, as the negative height given to Create
  // requires.
  if (!png_image_finish_read(&image, nullptr, rgba.GetPixels(), rgba.GetRowSize(), nullptr)) {
    if (error) error->Dsprintf("Corrupt PNG file: %s", image.message);
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  // Without alpha in the file the fourth byte carries no information, and the result gets the 24
  // bits that HeaderPng reports.
  if (!alpha) rgba.ConvertDIB_Bits(24);
  out.Swap(rgba);
  return true;
}

bool EncodePng(const TDibIG& dib, std::vector<uint8_t>& out, DString* error) {
  if (!dib.IsValid()) {
    SetError(error, "Empty bitmap");
    return false;
  }
  int32_t w = dib.GetWidth(), h = dib.GetAbsHeight();
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  int comps = 4;
  // 8-bit bitmaps have their stored bytes written directly as grey levels. Depths other than 8 and
  // 24 take the BGRA branch with four components.
  if (dib.GetBits() == 8) {
    image.format = PNG_FORMAT_GRAY;
    comps = 1;
  } else if (dib.GetBits() == 24) {
    image.format = PNG_FORMAT_BGR;
    comps = 3;
  } else {
    image.format = PNG_FORMAT_BGRA;
  }
  // Packed rows in straight alpha, top row first.
  std::vector<uint8_t> buf(static_cast<size_t>(w) * comps * h);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* dst = buf.data() + static_cast<size_t>(y) * w * comps;
    if (comps == 1) {
      std::memcpy(dst, dib.GetRow(y), static_cast<size_t>(w));
      continue;
    }
    dib.ReadRowBGRA(y, 0, w, row.data());
    for (int32_t x = 0; x < w; ++x) {
      uint32_t px = row[static_cast<size_t>(x)];
      // Blue sits in the lowest byte of a pixel, so shifting by 8 * c yields B, G, R, A in turn.
      // 0xFF336699 becomes 99 66 33 and, with four components, FF.
      for (int c = 0; c < comps; ++c) dst[x * comps + c] = static_cast<uint8_t>(px >> (8 * c));
    }
  }
  png_alloc_size_t bytes = 0;
  // With a null buffer libpng only reports the size needed. The row stride of 0 says that the rows
  // are packed without gaps.
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, buf.data(), 0, nullptr)) {
    if (error) error->Dsprintf("Error writing PNG: %s", image.message);
    png_image_free(&image);
    return false;
  }
  out.resize(bytes);
  // Here bytes goes in as the capacity and comes back as the size written, so the vector is
  // resized once more afterwards.
  if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, buf.data(), 0, nullptr)) {
    if (error) error->Dsprintf("Error writing PNG: %s", image.message);
    png_image_free(&image);
    return false;
  }
  out.resize(bytes);
  png_image_free(&image);
  return true;
}

// ------------------------------------------------------------------------------------ jpeg

namespace {

// mgr has to stay the first member: the callbacks get a pointer to it from libjpeg and cast that
// back to JpegErr.
struct JpegErr {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

// libjpeg requires that error_exit doesn't return. The text is formatted before the jump because
// the code after setjmp builds the final message from it.
void JpegErrorExit(j_common_ptr cinfo) {
  JpegErr* e = reinterpret_cast<JpegErr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  longjmp(e->jump, 1);
}

// libjpeg passes a negative level for warnings and zero or more for trace messages. The flag only
// records the problem; JpegDecodeRaw tests it between rows and again at the end.
void JpegEmit(j_common_ptr cinfo, int level) {
  JpegErr* e = reinterpret_cast<JpegErr*>(cinfo->err);
  // Data that ends early decodes as grey: count it as the failure it is. It shows either as
  // the end of the file itself or as a marker (often the real end-of-image marker) met in the
  // middle of the coded data. Other warnings (stray bytes between markers and the like) are
  // harmless and stay silent.
  if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)) {
    e->truncated = true;
  }
}

void JpegSilent(j_common_ptr) {}

// Room for the longest libjpeg text plus a prefix such as "Corrupt JPEG file: ".
constexpr size_t kMsg = JMSG_LENGTH_MAX + 64;

// Huffman-coded data spends at least one bit on every 8x8 block, so no such picture has more
// than 512 pixels per byte of file; twice that leaves room. Arithmetic coding can pack a
// picture of one colour tighter still, so pictures up to the floor pass whatever their size.
constexpr uint64_t kJpegPixelsPerByte = 1024;
// The floor is 4194304 pixels, for example 2048 x 2048.
constexpr uint64_t kJpegPixelFloor = uint64_t(1) << 22;

// The frame checks that the decoder and the header reader share, after jpeg_read_header:
// the bitmap limits, a pixel count the file's size can carry, and a colour space that
// converts to RGB.
bool JpegFrameOk(const jpeg_decompress_struct& cinfo, uint64_t fileSize, char (&message)[kMsg]) {
  if (!SizeOk(cinfo.image_width, cinfo.image_height)) {
    std::snprintf(message, sizeof(message), "Invalid bitmap dimensions %u x %u", cinfo.image_width,
                  cinfo.image_height);
    return false;
  }
  uint64_t pixels = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height;
  // Dividing the pixel count avoids multiplying the file size, which could overflow. A 4096 x 4096
  // picture has 16777216 pixels and needs a file of at least 16384 bytes.
  if (pixels > kJpegPixelFloor && pixels / kJpegPixelsPerByte > fileSize) {
    std::snprintf(message, sizeof(message), "Corrupt JPEG file: %u x %u pixels cannot come from %llu bytes",
                  cinfo.image_width, cinfo.image_height, static_cast<unsigned long long>(fileSize));
    return false;
  }
  // CMYK and YCCK files end in the default branch, since libjpeg offers no conversion from them to
  // RGB.
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      return true;
    default:
      std::snprintf(message, sizeof(message), "Unsupported JPEG colour space (%d components)", cinfo.num_components);
      return false;
  }
}

// A source manager that pulls the file through a reader in chunks, so that the header reader
// walks as many metadata segments as the decoder would, without reading the whole file.
struct JpegStreamSrc {
  // Must remain the first member, because StreamFill casts the library's source pointer back to
  // this struct.
  jpeg_source_mgr pub;
  JpegReader read;
  void* context;
  JOCTET buffer[16384];
};

// StreamSkip recognises the end of the file by a pointer into this array, so there has to be
// exactly one copy of it.
const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// Nothing to prepare: JpegHeaderRaw zeroes the struct, so the first request finds an empty buffer
// and calls StreamFill.
void StreamInit(j_decompress_ptr) {}
void StreamTerm(j_decompress_ptr) {}

// Always supplies at least one byte and returns TRUE, so libjpeg never enters its suspended state
// and jpeg_read_header runs through in one call.
boolean StreamFill(j_decompress_ptr cinfo) {
  JpegStreamSrc* src = reinterpret_cast<JpegStreamSrc*>(cinfo->src);
  size_t n = src->read(src->context, src->buffer, sizeof(src->buffer));
  if (n == 0) {
    // The same answer as the memory source at the end: a warning and an end-of-image marker.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->pub.next_input_byte = kFakeEoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  return TRUE;
}

// The reader can only move forward, so skipping means consuming buffers. With 1000 bytes left and
// full reads, a skip of 20000 takes those 1000, a whole buffer of 16384 and 2616 of the next.
void StreamSkip(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  while (count > 0) {
    if (src->bytes_in_buffer == 0) StreamFill(cinfo);
    size_t step = std::min(static_cast<size_t>(count), src->bytes_in_buffer);
    src->next_input_byte += step;
    src->bytes_in_buffer -= step;
    count -= static_cast<long>(step);
    // The made-up end marker has been used up, so the file is over. Without this break a large
    // count would go on refilling the same two bytes until it reached zero.
    if (src->next_input_byte == kFakeEoi + 2) break;
  }
}

// The decompression proper, in a function of its own with only trivially destructible
// locals, because a decoding error leaves it through longjmp.
bool JpegDecodeRaw(const uint8_t* data, size_t size, uint8_t** pixels, int32_t* width, int32_t* height,
                   char (&message)[kMsg]) {
  jpeg_decompress_struct cinfo;
  JpegErr err;
  std::memset(&err, 0, sizeof(err));
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegEmit;
  err.mgr.output_message = JpegSilent;
  *pixels = nullptr;
  // Returns 0 when set and 1 after a decoding error, so it must come before the first library call
  // that can fail. The pixel buffer is reached through the caller's pointer, not a local whose
  // value could be lost in the jump, and it starts as null so that free is harmless.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(*pixels);
    *pixels = nullptr;
    std::snprintf(message, sizeof(message), "Corrupt JPEG file: %s", err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!JpegFrameOk(cinfo, size, message)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Goes between reading the header, which sets a default output colour space, and starting the
  // decompression, which fixes it.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 3;
  *pixels = static_cast<uint8_t*>(std::malloc(rowBytes * cinfo.output_height));
  if (!*pixels) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(message, sizeof(message), "Out of memory for the bitmap");
    return false;
  }
  // Coded data that ended early is not worth decoding further: the rest would be grey.
  while (cinfo.output_scanline < cinfo.output_height && !err.truncated) {
    // jpeg_read_scanlines advances output_scanline, so the target row is worked out anew on each
    // pass.
    JSAMPROW row = *pixels + rowBytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // Finishing is an error while rows are still unread, so it is skipped after an early end. It
  // also reads on to the end-of-image marker and may set truncated itself, which is why the flag
  // is tested again below.
  if (!err.truncated) jpeg_finish_decompress(&cinfo);
  *width = static_cast<int32_t>(cinfo.output_width);
  *height = static_cast<int32_t>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  if (err.truncated) {
    std::free(*pixels);
    *pixels = nullptr;
    std::snprintf(message, sizeof(message), "Corrupt JPEG file: the data ends early");
    return false;
  }
  return true;
}

// The header through the same reading and checks as the decoder, up to the first scan.
bool JpegHeaderRaw(JpegReader read, void* context, uint64_t fileSize, Cabecera& header, char (&message)[kMsg]) {
  jpeg_decompress_struct cinfo;
  JpegErr err;
  JpegStreamSrc src;
  std::memset(&err, 0, sizeof(err));
  std::memset(&src, 0, sizeof(src));
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegEmit;
  err.mgr.output_message = JpegSilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(message, sizeof(message), "Corrupt JPEG file: %s", err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  src.read = read;
  src.context = context;
  src.pub.init_source = StreamInit;
  src.pub.fill_input_buffer = StreamFill;
  src.pub.skip_input_data = StreamSkip;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = StreamTerm;
  cinfo.src = &src.pub;
  // TRUE makes a file that holds only tables and no picture an error, which arrives at the setjmp
  // above.
  jpeg_read_header(&cinfo, TRUE);
  bool ok = JpegFrameOk(cinfo, fileSize, message);
  if (ok) {
    header.width = static_cast<int32_t>(cinfo.image_width);
    header.height = -static_cast<int32_t>(cinfo.image_height);
    header.bits = 24;
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

// Expects packed RGB rows, top row first. On success outBuf holds a malloc buffer made by libjpeg,
// which the caller must release with free.
bool JpegEncodeRaw(const uint8_t* rgb, int32_t width, int32_t height, int quality, unsigned char** outBuf,
                   unsigned long* outSize, char (&message)[kMsg]) {
  jpeg_compress_struct cinfo;
  JpegErr err;
  std::memset(&err, 0, sizeof(err));
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::snprintf(message, sizeof(message), "Error writing JPEG: %s", err.message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, outBuf, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; quality and sampling factors come
  // afterwards because this call would overwrite them.
  jpeg_set_defaults(&cinfo);
  // TRUE keeps the quantisation values within the 8-bit range of baseline JPEG.
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full-resolution colour (4:4:4): screenshots and skin pictures have sharp colour edges.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  size_t rowBytes = static_cast<size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library's row type isn't const, but the compressor only reads the pixels.
    JSAMPROW row = const_cast<uint8_t*>(rgb) + rowBytes * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, TDibIG& out, DString* error) {
  out.Destroy();
  uint8_t* pixels = nullptr;
  int32_t w = 0, h = 0;
  char message[kMsg] = {0};
  if (!JpegDecodeRaw(data, size, &pixels, &w, &h, message)) {
    SetError(error, message);
    return false;
  }
  TDibIG dib;
  // From here on pixels belongs to this function, so both this failure and the normal end have to
  // free it.
  if (!dib.Create(w, -h, 24, error)) {
    std::free(pixels);
    return false;
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = pixels + static_cast<size_t>(y) * w * 3;
    uint8_t* dst = dib.GetRow(y);
    for (int32_t x = 0; x < w; ++x) {
      // libjpeg delivers R, G, B and the bitmap stores B, G, R: 10 20 30 becomes 30 20 10.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  std::free(pixels);
  out.Swap(dib);
  return true;
}

bool EncodeJpeg(const TDibIG& dib, int quality, std::vector<uint8_t>& out, DString* error) {
  if (!dib.IsValid()) {
    SetError(error, "Empty bitmap");
    return false;
  }
  int32_t w = dib.GetWidth(), h = dib.GetAbsHeight();
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * 3 * h);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    dib.ReadRowBGRA(y, 0, w, row.data());
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t px = row[static_cast<size_t>(x)];
      // Red is in bits 16 to 23 of the pixel. The top byte, alpha, is left out because JPEG can't
      // store it.
      dst[3 * x] = static_cast<uint8_t>(px >> 16);
      dst[3 * x + 1] = static_cast<uint8_t>(px >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(px);
    }
  }
  unsigned char* buf = nullptr;
  unsigned long bytes = 0;
  char message[kMsg] = {0};
  bool ok = JpegEncodeRaw(rgb.data(), w, h, quality, &buf, &bytes, message);
  if (ok) out.assign(buf, buf + bytes);
  std::free(buf);
  if (!ok) SetError(error, message);
  return ok;
}

namespace {

// pos never passes size, which keeps the subtraction in ReadMemory from wrapping around.
struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// A JpegReader over a buffer. Once everything has been handed out it returns 0, which StreamFill
// takes as the end of the file.
size_t ReadMemory(void* context, uint8_t* buffer, size_t capacity) {
  MemoryReader* m = static_cast<MemoryReader*>(context);
  size_t n = std::min(capacity, m->size - m->pos);
  if (n) std::memcpy(buffer, m->data + m->pos, n);
  m->pos += n;
  return n;
}

}  // namespace

bool HeaderJpeg(const uint8_t* data, size_t size, Cabecera& header, DString* error) {
  MemoryReader m{data, size, 0};
  return HeaderJpegStream(ReadMemory, &m, size, header, error);
}

bool HeaderJpegStream(JpegReader read, void* context, uint64_t fileSize, Cabecera& header, DString* error) {
  char message[kMsg] = {0};
  // A local result, so the caller's header stays unchanged on failure.
  Cabecera found;
  if (!JpegHeaderRaw(read, context, fileSize, found, message)) {
    SetError(error, message);
    return false;
  }
  header = found;
  return true;
}

// ------------------------------------------------------------------------------------- bmp

namespace {

// Values as the file gives them: height keeps its sign, negative for top-down rows, and colours
// matters only for 8-bit files.
struct BmpInfo {
  uint32_t dataOffset = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
  uint32_t colours = 0;
  uint32_t headerSize = 0;
};

bool ParseBmp(const uint8_t* data, size_t size, BmpInfo& info, DString* error) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') {
    SetError(error, "Not a BMP file");
    return false;
  }
  info.dataOffset = Rd32(data + 10);
  info.headerSize = Rd32(data + 14);
  // 40 bytes is the smallest header holding every field read below. Comparing with the buffer size
  // here is what makes those reads stay in bounds.
  if (info.headerSize < 40 || info.headerSize > 1024 || 14 + static_cast<size_t>(info.headerSize) > size) {
    SetError(error, "Corrupt BMP file: bad header");
    return false;
  }
  const uint8_t* h = data + 14;
  info.width = Rd32s(h + 4);
  info.height = Rd32s(h + 8);
  uint16_t planes = Rd16(h + 12);
  info.bits = Rd16(h + 14);
  uint32_t compression = Rd32(h + 16);
  info.colours = Rd32(h + 32);
  if (!CheckSize(info.width, static_cast<int64_t>(info.height), error)) return false;
  if (planes != 1) {
    SetError(error, "Corrupt BMP file: bad header");
    return false;
  }
  bool ok = false;
  if (info.bits == 24 || info.bits == 8) {
    ok = compression == 0;
  } else if (info.bits == 32) {
    // Plain, or bit fields with the usual B, G, R, A layout.
    ok = compression == 0;
    // The three colour masks occupy header bytes 40 to 51, so they may be read only if the header
    // has at least 52.
    if (compression == 3 && info.headerSize >= 52) {
      ok = Rd32(h + 40) == 0x00FF0000u && Rd32(h + 44) == 0x0000FF00u && Rd32(h + 48) == 0x000000FFu;
    }
  }
  if (!ok) {
    if (error) error->Dsprintf("Unsupported BMP format (%d bits, compression %u)", info.bits, compression);
    return false;
  }
  if (info.bits == 8) {
    // In BMP a count of 0 stands for the full palette of 256 entries. After this, colours is
    // between 1 and 256.
    if (info.colours == 0) info.colours = 256;
    if (info.colours > 256) {
      SetError(error, "Corrupt BMP file: bad palette");
      return false;
    }
  }
  return true;
}

}  // namespace

bool HeaderBmp(const uint8_t* data, size_t size, Cabecera& header, DString* error) {
  BmpInfo info;
  if (!ParseBmp(data, size, info, error)) return false;
  header.width = info.width;
  header.height = info.height;
  // 8-bit files count as 24 bits because DecodeBmp expands their palette.
  header.bits = info.bits == 32 ? 32 : 24;
  return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, TDibIG& out, DString* error) {
  out.Destroy();
  BmpInfo info;
  if (!ParseBmp(data, size, info, error)) return false;
  int32_t w = info.width;
  int32_t absH = info.height < 0 ? -info.height : info.height;
  int32_t srcRow = DibIG_RowSize(w, info.bits == 32 ? 32 : info.bits);
  if (info.bits == 32) srcRow = w * 4;
  // Summed in 64 bits, so that a huge offset can't wrap and appear to fit. Passing this test is
  // what allows the copy loops to read rows without further checks.
  uint64_t need = static_cast<uint64_t>(info.dataOffset) + static_cast<uint64_t>(srcRow) * absH;
  if (info.dataOffset < 14 + info.headerSize || need > size) {
    SetError(error, "Corrupt BMP file: truncated pixel data");
    return false;
  }
  const uint8_t* palette = data + 14 + info.headerSize;
  // The palette has to end before the pixels begin. With a 40-byte header and 256 colours the
  // pixel offset must be at least 14 + 40 + 1024 = 1078.
  if (info.bits == 8 && 14 + info.headerSize + 4ull * info.colours > info.dataOffset) {
    SetError(error, "Corrupt BMP file: bad palette");
    return false;
  }
  TDibIG dib;
  if (!dib.Create(w, info.height, info.bits == 32 ? 32 : 24, error)) return false;
  const uint8_t* pix = data + info.dataOffset;
  if (info.bits == 8) {
    for (int32_t r = 0; r < absH; ++r) {
      const uint8_t* src = pix + static_cast<size_t>(r) * srcRow;
      uint8_t* dst = dib.GetPixels() + static_cast<size_t>(r) * dib.GetRowSize();
      for (int32_t x = 0; x < w; ++x) {
        uint32_t idx = src[x];
        // An index beyond the palette takes entry 0, which always exists, instead of reading past
        // the table.
        if (idx >= info.colours) idx = 0;
        // Palette entries are B, G, R and a reserved byte, so the first three already match the
        // bitmap's order.
        std::memcpy(dst + 3 * x, palette + 4 * idx, 3);
      }
    }
  } else {
    // Stored rows keep the file's order: the bitmap's height has the file's sign.
    for (int32_t r = 0; r < absH; ++r) {
      // Copies only the pixel bytes, stepping source and target by their own row sizes.
      std::memcpy(dib.GetPixels() + static_cast<size_t>(r) * dib.GetRowSize(), pix + static_cast<size_t>(r) * srcRow,
                  static_cast<size_t>(w) * (info.bits / 8));
    }
    if (info.bits == 32) {
      // Many writers leave the fourth byte 0 in 32-bit files: such a file is opaque.
      uint32_t* p = reinterpret_cast<uint32_t*>(dib.GetPixels());
      // Treats the picture as one run of pixels, which works because 32-bit rows have no padding.
      size_t n = static_cast<size_t>(w) * absH;
      bool anyAlpha = false;
      for (size_t i = 0; i < n && !anyAlpha; ++i) anyAlpha = (p[i] >> 24) != 0;
      if (!anyAlpha) {
        for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
      }
    }
  }
  out.Swap(dib);
  return true;
}

bool EncodeBmp(const TDibIG& dib, std::vector<uint8_t>& out, DString* error) {
  if (!dib.IsValid()) {
    SetError(error, "Empty bitmap");
    return false;
  }
  int32_t w = dib.GetWidth(), h = dib.GetAbsHeight();
  // 16-bit bitmaps are written with 32 bits, so the alpha that ReadRowBGRA returns is kept; the
  // remaining depths become 24 bits.
  int32_t bits = (dib.GetBits() == 32 || dib.GetBits() == 16) ? 32 : 24;
  int32_t row = DibIG_RowSize(w, bits == 32 ? 32 : 24);
  uint32_t dataSize = static_cast<uint32_t>(row) * static_cast<uint32_t>(h);
  out.clear();
  out.reserve(54 + dataSize);
  out.push_back('B');
  out.push_back('M');
  // The fields must follow in exactly this order: a 14-byte file header, then a 40-byte info
  // header, 54 in all. A 2 x 2 picture at 32 bits has 16 bytes of pixels and a file size of 70.
  Wr32(out, 54 + dataSize);
  Wr32(out, 0);
  Wr32(out, 54);
  Wr32(out, 40);
  Wr32(out, static_cast<uint32_t>(w));
  Wr32(out, static_cast<uint32_t>(h));  // bottom-up
  Wr16(out, 1);
  Wr16(out, static_cast<uint32_t>(bits));
  Wr32(out, 0);
  Wr32(out, dataSize);
  Wr32(out, 2835);
  Wr32(out, 2835);
  Wr32(out, 0);
  Wr32(out, 0);
  std::vector<uint32_t> px(static_cast<size_t>(w));
  // The positive height written above promises the bottom row first, so the rows are walked from
  // the last to the first.
  for (int32_t y = h - 1; y >= 0; --y) {
    dib.ReadRowBGRA(y, 0, w, px.data());
    // Marks where the row begins, so the loop at its end can fill it with zeros up to the full row
    // size.
    size_t start = out.size();
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = px[static_cast<size_t>(x)];
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      if (bits == 32) out.push_back(static_cast<uint8_t>(p >> 24));
    }
    while (out.size() - start < static_cast<size_t>(row)) out.push_back(0);
  }
  return true;
}

// ------------------------------------------------------------------------------------ cbmp

bool HeaderCbmp(const uint8_t* data, size_t size, Cabecera& header, DString* error) {
  if (size < static_cast<size_t>(CBMP_HEADER_SIZE) || std::memcmp(data, "CBMP", 4) != 0) {
    SetError(error, "Not a compiled bitmap (cbmp) file");
    return false;
  }
  uint16_t version = Rd16(data + 4);
  uint16_t bits = Rd16(data + 6);
  int32_t w = Rd32s(data + 8);
  int32_t h = Rd32s(data + 12);
  uint8_t direction = data[16];
  if (version != CBMP_VERSION) {
    if (error) error->Dsprintf("Unsupported cbmp version %u", version);
    return false;
  }
  // Direction may only be 0 or 1, and the three bytes after it must be zero, as EncodeCbmp writes
  // them.
  if (bits != 32 || direction > 1 || data[17] || data[18] || data[19]) {
    SetError(error, "Corrupt cbmp file: bad header");
    return false;
  }
  // The row order has its own byte, so a negative height is invalid here although CheckSize would
  // accept one. It also skips CheckSize, which is why the message is set separately below.
  if (h < 1 || !CheckSize(w, h, error)) {
    if (h < 1 && error) error->Dsprintf("Invalid bitmap dimensions %d x %d", w, h);
    return false;
  }
  header.width = w;
  // Direction 0 means top-down, expressed as a negative height as elsewhere.
  header.height = direction == 0 ? -h : h;
  header.bits = 32;
  return true;
}

bool DecodeCbmp(const uint8_t* data, size_t size, TDibIG& out, DString* error) {
  out.Destroy();
  Cabecera hdr;
  if (!HeaderCbmp(data, size, hdr, error)) return false;
  int32_t absH = hdr.height < 0 ? -hdr.height : hdr.height;
  uint64_t pixelBytes = static_cast<uint64_t>(hdr.width) * 4 * absH;
  // The size must match exactly, neither short nor long. HeaderCbmp has already made sure that the
  // file is at least as long as the header, so the subtraction can't wrap.
  if (size - CBMP_HEADER_SIZE != pixelBytes) {
    if (error) {
      error->Dsprintf("Corrupt cbmp file: %s pixel data", size - CBMP_HEADER_SIZE < pixelBytes ? "truncated" : "excess");
    }
    return false;
  }
  TDibIG dib;
  if (!dib.Create(hdr.width, hdr.height, 32, error)) return false;
  // One copy is enough: the file keeps the rows in storage order, and the bitmap is created with
  // the same direction and 4 bytes per pixel.
  std::memcpy(dib.GetPixels(), data + CBMP_HEADER_SIZE, static_cast<size_t>(pixelBytes));
  out.Swap(dib);
  return true;
}

bool EncodeCbmp(const TDibIG& dib, std::vector<uint8_t>& out, DString* error) {
  if (!dib.IsValid()) {
    SetError(error, "Empty bitmap");
    return false;
  }
  int32_t w = dib.GetWidth(), h = dib.GetAbsHeight();
  out.clear();
  out.reserve(CBMP_HEADER_SIZE + static_cast<size_t>(w) * 4 * h);
  out.insert(out.end(), {'C', 'B', 'M', 'P'});
  Wr16(out, CBMP_VERSION);
  Wr16(out, 32);
  Wr32(out, static_cast<uint32_t>(w));
  Wr32(out, static_cast<uint32_t>(h));
  // Recording the direction lets DecodeCbmp rebuild the bitmap with the same row order.
  out.push_back(dib.IsTopDown() ? 0 : 1);
  out.insert(out.end(), {0, 0, 0});
  // Rows in storage order, straight alpha, whatever the bitmap's own depth.
  std::vector<uint32_t> px(static_cast<size_t>(w));
  for (int32_t r = 0; r < h; ++r) {
    // ReadRowBGRA counts rows from the top, so a bottom-up bitmap needs the index reversed: with h
    // = 3, storage rows 0, 1, 2 are picture rows 2, 1, 0.
    int32_t y = dib.IsTopDown() ? r : h - 1 - r;
    dib.ReadRowBGRA(y, 0, w, px.data());
    // Wr32 puts the low byte first, so each pixel lands in the file as B, G, R, A.
    for (uint32_t p : px) Wr32(out, p);
  }
  return true;
}

}  // namespace bitmapcodecs
