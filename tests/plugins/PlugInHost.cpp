/*
 * Loads a map plug-in as a shared library and plays the program around it, so that tests can call
 * its exports directly. The plug-in gets plain C records for text, pixel memory and downloads;
 * each record carries a way back to the C++ object that owns it, and static functions use that to
 * store what the plug-in did. Tests then read the collected texts, pixels and requests. Those
 * objects must stay alive, at the same address, for as long as the plug-in may call back.
 */
#include "PlugInHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace ondrel_test {

std::string ProgramFolder() {
  char buf[4096];
  // readlink writes no terminating zero, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string path(buf);
  size_t slash = path.rfind('/');
  // For a program directly under the root this is an empty string, and adding "/" and a file name
  // still gives a valid path.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

PlugInModule::PlugInModule(const std::string& fileName) {
  const std::string path = ProgramFolder() + "/" + fileName;
  // RTLD_NOW makes unresolved functions fail here rather than in the middle of a test.
  // RTLD_NODELETE keeps the library and its static data in memory after dlclose, so loading the
  // same file again does not reset its state.
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (m_handle == nullptr) {
    const char* err = dlerror();
    m_error = err != nullptr ? err : "dlopen failed";
    return;
  }
  // Casts each address to the function type of its slot. An export that the module lacks leaves a
  // null slot and sets no error, so test the slot before calling an optional one.
  auto look = [this](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(Symbol(name));
  };
  look(m_exports.Version, "ZarnPlugIn_Version");
  look(m_exports.VersionPriv, "ZarnPlugIn_VersionPriv");
  look(m_exports.Init, "ZarnPlugIn_Init");
  look(m_exports.Close, "ZarnPlugIn_Close");
  look(m_exports.GetTipoArchivos, "ZarnPlugIn_GetTipoArchivos");
  look(m_exports.VersionStr, "ZarnPlugIn_VersionStr");
  look(m_exports.GetCodepage, "ZarnPlugIn_GetCodepage");
  look(m_exports.SetTempFolder, "ZarnPlugIn_SetTempFolder");
  look(m_exports.Abre_Raster, "ZarnPlugIn_Abre_Raster");
  look(m_exports.Abre_Zona, "ZarnPlugIn_Abre_Zona");
  look(m_exports.Cierra_Raster, "ZarnPlugIn_Cierra_Raster");
  look(m_exports.Lee_Calibracion, "ZarnPlugIn_Lee_Calibracion");
  look(m_exports.Download_Map, "ZarnPlugIn_Download_Map");
}

PlugInModule::~PlugInModule() {
  if (m_handle != nullptr) dlclose(m_handle);
}

// The null check matters: on Linux dlsym takes a null handle as a search through the whole program
// and might return an unrelated function.
void* PlugInModule::Symbol(const char* name) const {
  return m_handle != nullptr ? dlsym(m_handle, name) : nullptr;
}

// --- TextSink ---------------------------------------------------------------

TextSink::TextSink() {
  m_record.callback.fn = &TextSink::OnText;
  m_record.owner = this;
}

// The plug-in hands back only the inner callback, so the cast holds only while callback is the
// first member of Record. Null text is stored as an empty string, which keeps the number of calls
// right.
void TextSink::OnText(TCallbackTexto* self, const char* text) {
  Record* rec = reinterpret_cast<Record*>(self);
  rec->owner->m_texts.emplace_back(text != nullptr ? text : "");
}

std::string TextSink::Joined() const {
  std::string out;
  for (size_t i = 0; i < m_texts.size(); ++i) {
    if (i) out += "\n";
    out += m_texts[i];
  }
  return out;
}

// --- BitBuffer --------------------------------------------------------------

BitBuffer::BitBuffer(bool negativeStride, int32_t padding, int32_t version)
    : m_negative(negativeStride), m_padding(padding) {
  std::memset(&m_record, 0, sizeof m_record);
  m_record.bits.version = version;
  m_record.bits.alloc = &BitBuffer::OnAlloc;
  m_record.owner = this;
}

// Runs when the plug-in asks for pixel memory, after it has filled in width, height and depth. A
// negative height counts by its size: 256 x -256 at 32 bits without padding gives rows of 1024
// bytes.
void BitBuffer::OnAlloc(TBufferBits* self) {
  Host* rec = reinterpret_cast<Host*>(self);
  BitBuffer* b = rec->owner;
  ++b->m_allocations;
  // A simulated failure is still counted, so a test can tell a refused request from one never
  // made.
  if (b->m_fail) {
    self->bits = nullptr;
    return;
  }
  b->m_width = self->width;
  b->m_height = self->height < 0 ? -self->height : self->height;
  const int32_t row = b->m_width * (self->bitsPerPixel / 8) + b->m_padding;
  // Fill with a marker so that pixels the plug-in never writes stand out.
  b->m_block.assign(static_cast<size_t>(row) * static_cast<size_t>(b->m_height) + 1, 0xAB);
  b->m_stride = b->m_negative ? -row : row;
  // The pointer is the start of the block for either sign of stride; a negative stride only says
  // that the bottom row comes first.
  self->bits = b->m_block.data();
  self->stride = b->m_stride;
}

const uint8_t* BitBuffer::Pixel(int32_t x, int32_t y) const {
  const int32_t row = m_stride < 0 ? -m_stride : m_stride;
  const int32_t line = m_stride < 0 ? (m_height - 1 - y) : y;
  return m_block.data() + static_cast<size_t>(line) * static_cast<size_t>(row) + static_cast<size_t>(x) * 4;
}

bool BitBuffer::SaveAsPam(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << "P7\nWIDTH " << m_width << "\nHEIGHT " << m_height
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (int32_t y = 0; y < m_height; ++y) {
    for (int32_t x = 0; x < m_width; ++x) {
      const uint8_t* p = Pixel(x, y);
      // Memory holds blue, green, red, alpha, while the file wants red first. Going through Pixel
      // also leaves out padding and puts the rows top down.
      const char rgba[4] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                            static_cast<char>(p[3])};
      out.write(rgba, 4);
    }
  }
  return static_cast<bool>(out);
}

// --- FakeDownloadService ------------------------------------------------------

FakeDownloadService::FakeDownloadService() {
  std::memset(&m_record, 0, sizeof m_record);
  m_record.pide = &FakeDownloadService::OnRequest;
  m_record.user = this;
  // Until a test sets its own handler every request fails, so no test reaches the network by
  // accident.
  m_handler = [](TPeticionDescarga& r) { return Fail(r, "no network"); };
}

uint8_t FakeDownloadService::OnRequest(void* user, TPeticionDescarga* request) {
  auto* self = static_cast<FakeDownloadService*>(user);
  Request logged;
  logged.size = request->size;
  logged.kind = request->kind;
  logged.url = request->url != nullptr ? request->url : "";
  logged.destino = request->destino != nullptr ? request->destino : "";
  logged.capacity = request->capacity;
  logged.progress = request->progress;
  // Logged before the handler runs, so failed requests appear too, with their strings copied.
  self->m_requests.push_back(logged);
  return self->m_handler(*request) ? 1 : 0;
}

bool FakeDownloadService::ReplyText(TPeticionDescarga& request, const std::string& text) {
  if (request.reply == nullptr || request.capacity <= 0) return false;
  // Longer text is cut to fit: capacity 4 turns "abcdef" into "abc" and a zero.
  std::snprintf(request.reply, static_cast<size_t>(request.capacity), "%s", text.c_str());
  return true;
}

bool FakeDownloadService::ReplyFile(TPeticionDescarga& request, const std::string& body,
                                    const std::string& contentType) {
  if (request.destino == nullptr) return false;
  std::ofstream out(request.destino, std::ios::binary);
  if (!out) return Fail(request, "cannot write file");
  out << body;
  std::snprintf(request.contentType, sizeof request.contentType, "%s", contentType.c_str());
  std::snprintf(request.replyA, sizeof request.replyA, "200 OK");
  return true;
}

// Returns false so that a handler can fill in the error and fail in one statement.
bool FakeDownloadService::Fail(TPeticionDescarga& request, const std::string& error) {
  std::snprintf(request.error, sizeof request.error, "%s", error.c_str());
  return false;
}

// Zeroing leaves handle null, which OnlineMapFixture reads as no map open. Only the pointer to
// params is kept, so the string must outlive the record.
TInfoRaster MakeInfoRaster(const char* params) {
  TInfoRaster info;
  std::memset(&info, 0, sizeof info);
  info.size = static_cast<int32_t>(sizeof info);
  info.params = params;
  return info;
}

}  // namespace ondrel_test
