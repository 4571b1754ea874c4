// A small plug-in host for tests: loads a plug-in module by file name from the
// program folder the way the engine does, looks up every export by name, and
// provides the host records (text sinks, bit buffers, an in-process HTTP service).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZarnPlugIn.h"

namespace ondrel_test {

// Folder of the running executable (the plug-ins are built beside the tests).
std::string ProgramFolder();

// Every export of the family; a missing export stays null.
struct PlugInExports {
  PFN_ZarnPlugIn_Version Version = nullptr;
  PFN_ZarnPlugIn_VersionPriv VersionPriv = nullptr;
  PFN_ZarnPlugIn_Init Init = nullptr;
  PFN_ZarnPlugIn_Close Close = nullptr;
  PFN_ZarnPlugIn_GetTipoArchivos GetTipoArchivos = nullptr;
  PFN_ZarnPlugIn_VersionStr VersionStr = nullptr;
  PFN_ZarnPlugIn_GetCodepage GetCodepage = nullptr;
  PFN_ZarnPlugIn_SetTempFolder SetTempFolder = nullptr;
  PFN_ZarnPlugIn_Abre_Raster Abre_Raster = nullptr;
  PFN_ZarnPlugIn_Abre_Zona Abre_Zona = nullptr;
  PFN_ZarnPlugIn_Cierra_Raster Cierra_Raster = nullptr;
  PFN_ZarnPlugIn_Lee_Calibracion Lee_Calibracion = nullptr;
  PFN_ZarnPlugIn_Download_Map Download_Map = nullptr;
};

// One loaded module; unloaded on destruction.
class PlugInModule {
 public:
  // Loads `fileName` (e.g. "ZarnPlugIn_SVG.so") from the program folder.
  explicit PlugInModule(const std::string& fileName);
  ~PlugInModule();
  PlugInModule(const PlugInModule&) = delete;
  PlugInModule& operator=(const PlugInModule&) = delete;

  bool Loaded() const { return m_handle != nullptr; }
  const std::string& Error() const { return m_error; }
  const PlugInExports& Exports() const { return m_exports; }
  // Looks up any symbol by name (null when absent).
  void* Symbol(const char* name) const;

 private:
  void* m_handle = nullptr;
  std::string m_error;
  PlugInExports m_exports;
};

// A TCallbackTexto that keeps every text it receives.
class TextSink {
 public:
  TextSink();
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  TCallbackTexto* Callback() { return &m_record.callback; }
  const std::vector<std::string>& Texts() const { return m_texts; }
  // All texts joined by "\n" (empty when none arrived).
  std::string Joined() const;
  void Clear() { m_texts.clear(); }

 private:
  struct Record {
    TCallbackTexto callback;  // first member: the plug-in calls back with its address
    TextSink* owner;
  };
  static void OnText(TCallbackTexto* self, const char* text);
  Record m_record;
  std::vector<std::string> m_texts;
};

// A TBufferBits whose allocation function hands out host memory with a positive
// or negative stride (rows padded by `padding` bytes), or fails on request.
class BitBuffer {
 public:
  explicit BitBuffer(bool negativeStride = false, int32_t padding = 0, int32_t version = 556);
  BitBuffer(const BitBuffer&) = delete;
  BitBuffer& operator=(const BitBuffer&) = delete;

  TBufferBits* Record() { return &m_record.bits; }
  void FailAllocation(bool fail) { m_fail = fail; }
  int AllocationCount() const { return m_allocations; }

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  // Pixel (x, y) of the image, bytes B, G, R, A.
  const uint8_t* Pixel(int32_t x, int32_t y) const;
  // The whole block as allocated (lowest address first).
  const std::vector<uint8_t>& Block() const { return m_block; }
  // Writes the image as a binary PPM-like dump for inspection when a test fails.
  bool SaveAsPam(const std::string& path) const;

 private:
  struct Host {
    TBufferBits bits;  // first member: the plug-in calls back with its address
    BitBuffer* owner;
  };
  static void OnAlloc(TBufferBits* self);
  Host m_record;
  bool m_negative;
  int32_t m_padding;
  bool m_fail = false;
  int m_allocations = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_stride = 0;
  std::vector<uint8_t> m_block;
};

// An in-process TServicioDescarga that logs every request and answers through
// a replaceable handler (default: fail with the error text "no network").
class FakeDownloadService {
 public:
  struct Request {
    int32_t size = 0;
    int32_t kind = 0;
    std::string url;
    std::string destino;
    int32_t capacity = 0;
    void* progress = nullptr;
  };
  using Handler = std::function<bool(TPeticionDescarga& request)>;

  FakeDownloadService();
  FakeDownloadService(const FakeDownloadService&) = delete;
  FakeDownloadService& operator=(const FakeDownloadService&) = delete;

  TServicioDescarga* Record() { return &m_record; }
  void SetHandler(Handler handler) { m_handler = std::move(handler); }
  const std::vector<Request>& Requests() const { return m_requests; }

  // Ready-made handlers: a kind-0 text reply, or a kind-1 file written with
  // `body` and `contentType`.
  static bool ReplyText(TPeticionDescarga& request, const std::string& text);
  static bool ReplyFile(TPeticionDescarga& request, const std::string& body, const std::string& contentType);
  static bool Fail(TPeticionDescarga& request, const std::string& error);

 private:
  static uint8_t OnRequest(void* user, TPeticionDescarga* request);
  TServicioDescarga m_record;
  Handler m_handler;
  std::vector<Request> m_requests;
};

// A TInfoRaster of the full size, with an optional parameter text.
TInfoRaster MakeInfoRaster(const char* params = nullptr);

}  // namespace ondrel_test
