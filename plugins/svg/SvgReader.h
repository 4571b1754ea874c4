// Reads an SVG document with expat into an svg_document. Every error ends the
// read with agg::svg::exception.
#pragma once

#include <exception>
#include <string>

#include <expat.h>

#include "SvgDocument.h"
#include "SvgPathTokenizer.h"

namespace agg {
namespace svg {

class svg_reader {
 public:
  explicit svg_reader(svg_document& doc);
  svg_reader(const svg_reader&) = delete;
  svg_reader& operator=(const svg_reader&) = delete;

  // `source` is a file path or "rmap:<address>,<length>", a block of host memory.
  void Parse(const char* source);
  const std::string& Title() const { return m_title; }

  // Exposed for tests of the reader's small parsers.
  static rgba8 ParseColor(const char* str);

 private:
  static void StartElementCb(void* data, const XML_Char* el, const XML_Char** attr);
  static void EndElementCb(void* data, const XML_Char* el);
  static void ContentCb(void* data, const XML_Char* s, int len);

  void StartElement(const char* el, const char** attr);
  void EndElement(const char* el);
  void Content(const char* s, int len);
  void ParseChunk(const char* data, int len, bool final);

  bool ParseAttr(const char* name, const char* value);
  void ParseStyle(const char* str);
  void ParseNameValue(const char* nv_start, const char* nv_end);
  void ParseTransform(const char* str);
  unsigned ParseMatrix(const char* str);
  unsigned ParseTranslate(const char* str);
  unsigned ParseRotate(const char* str);
  unsigned ParseScale(const char* str);
  unsigned ParseSkewX(const char* str);
  unsigned ParseSkewY(const char* str);

  void ParsePathElement(const char** attr);
  void ParseRect(const char** attr);
  void ParseLine(const char** attr);
  void ParseCircle(const char** attr);
  void ParsePoly(const char** attr, bool close_flag);
  void ParseSvg(const char** attr);
  void ParseLinearGradient(const char** attr);
  void ParseRadialGradient(const char** attr);
  void ParseStop(const char** attr);
  // Appends a stop to the last gradient with its offset clamped to 0..1 and raised to the
  // previous stop's offset, so that offsets never decrease.
  void AddStop(double offset, const rgba8& color);
  void ParseFilter(const char** attr);
  void ParseGaussianBlur(const char** attr);
  void ParseGradientRef(const char* value);
  void ParseFilterRef(const char* value);

  svg_document& m_doc;
  path_tokenizer m_tokenizer;
  double m_stop_offset = 0.0;
  // While a stop element is read, its colour and opacity (from attributes or its style)
  // are collected here and the stop is added once, whatever the attribute order.
  bool m_in_stop = false;
  rgba8 m_stop_color{0, 0, 0, 255};
  double m_stop_opacity = -1.0;  // negative: not given
  bool m_title_flag = false;
  bool m_path_flag = false;
  char m_buf[512];
  std::string m_title;
  XML_Parser m_parser = nullptr;
  std::exception_ptr m_error;  // raised inside a callback, rethrown after XML_Parse
};

// Parses the text after "rmap:" strictly: "<address>,<length>" in decimal and
// nothing else, a non-zero address. Returns false on any other text.
bool parse_rmap(const char* text, const char** address, size_t* length);

}  // namespace svg
}  // namespace agg
