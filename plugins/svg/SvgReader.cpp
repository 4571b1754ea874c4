/*
 * Turns an SVG document, read from a named file or from a memory block given in the source string,
 * into calls on the svg_document. Parse feeds the text to expat, whose callbacks pass elements to
 * the matching Parse methods. A shape opens a path record, sends style attributes through
 * ParseAttr and its own geometry to the document, then closes the record. Gradients and filters go
 * to lists in the document, and stops and blurs join the last entry there. References are looked
 * up at the moment they are read, so a definition has to come before its first use.
 */
#include "SvgReader.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "SvgColors.h"
#include "SvgException.h"

namespace agg {
namespace svg {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Also true for the zero character, because strchr finds the terminator of its own string. A loop
// using it must therefore stop at a known end and not rely on this test.
bool is_transform_numeric(char c) { return (c >= '0' && c <= '9') || std::strchr("+-.eE", c) != nullptr; }

// Reads an integer the way atoi does, but clamped to the int32 range instead of overflowing.
int32_t parse_int(const char* str) {
  // strtoll itself stops at the limits of long long, so even a longer number reaches the clamp
  // below with the right sign. Text without digits gives 0.
  long long v = std::strtoll(str, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The id after the first '#' up to ')' or the end, at most `max_len` characters.
// Returns false when the text has no '#'.
bool parse_ref_id(const char* value, size_t max_len, std::string* id) {
  // "url(#abc)" gives "abc". Gradient and filter ids are cut to the same limits when stored, so a
  // long id still matches its reference.
  const char* p = std::strchr(value, '#');
  if (p == nullptr) return false;
  ++p;
  id->clear();
  while (*p && *p != ')' && id->size() < max_len) id->push_back(*p++);
  return true;
}

// A stop offset: a number, or a percentage when a '%' follows it ("50%" is 0.5); clamped
// to 0..1.
double parse_offset(const char* str) {
  double v = parse_double(str);
  while (*str == ' ') ++str;
  // The second scan is only there to find where the number ends, so that a '%' behind it can be
  // seen. "150%" becomes 1.5 and is then clamped to 1.
  char* end = nullptr;
  std::strtod(str, &end);
  if (end != nullptr && end != str) {
    while (is_space(*end)) ++end;
    if (*end == '%') v /= 100.0;
  }
  if (v < 0.0) v = 0.0;
  if (v > 1.0) v = 1.0;
  return v;
}

// Collects the numbers between '(' and ')' and returns the distance from str to the ')', which the
// caller adds to its position. "translate(10,20)" stores 10 and 20, sets *na to 2 and returns 15.
// More than max_na numbers throw before anything is written past the caller's array.
unsigned parse_transform_args(const char* str, double* args, unsigned max_na, unsigned* na) {
  *na = 0;
  const char* ptr = str;
  while (*ptr && *ptr != '(') ++ptr;
  if (*ptr == 0) throw exception("parse_transform_args: Invalid syntax");
  const char* end = ptr;
  while (*end && *end != ')') ++end;
  if (*end == 0) throw exception("parse_transform_args: Invalid syntax");

  while (ptr < end) {
    if (is_transform_numeric(*ptr)) {
      if (*na >= max_na) throw exception("parse_transform_args: Too many arguments");
      // atof reads the value but does not tell where it stopped, so the loop below skips the run
      // of numeric characters itself.
      double v = std::atof(ptr);
      if (!std::isfinite(v)) throw exception("parse_number: Invalid number '%.64s'", ptr);
      args[(*na)++] = v;
      while (ptr < end && is_transform_numeric(*ptr)) ++ptr;
    } else {
      ++ptr;
    }
  }
  return static_cast<unsigned>(end - str);
}

}  // namespace

// Reads "address,length" in decimal with nothing before, between or after. The outputs are written
// only on success. A length of 0 is accepted, an address of 0 is not.
bool parse_rmap(const char* text, const char** address, size_t* length) {
  auto read_decimal = [](const char*& p, unsigned long long* out) {
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    unsigned long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      unsigned d = static_cast<unsigned>(*p - '0');
      // Tests before multiplying whether v * 10 + d would still fit, since unsigned overflow would
      // silently wrap to a small number.
      if (v > (ULLONG_MAX - d) / 10) return false;
      v = v * 10 + d;
      ++p;
    }
    *out = v;
    return true;
  };
  const char* p = text;
  unsigned long long addr = 0, len = 0;
  if (!read_decimal(p, &addr) || *p != ',') return false;
  ++p;
  if (!read_decimal(p, &len) || *p != 0) return false;
  if (addr == 0 || addr > UINTPTR_MAX || len > SIZE_MAX) return false;
  if (len > UINTPTR_MAX - addr) return false;  // the block would wrap around memory
  *address = reinterpret_cast<const char*>(static_cast<uintptr_t>(addr));
  *length = static_cast<size_t>(len);
  return true;
}

svg_reader::svg_reader(svg_document& doc) : m_doc(doc) { m_buf[0] = 0; }

// --- expat plumbing ---------------------------------------------------------
// Exceptions must not unwind through expat's C frames: a callback keeps the
// error, stops the parser and Parse rethrows it.

void svg_reader::StartElementCb(void* data, const XML_Char* el, const XML_Char** attr) {
  auto* self = static_cast<svg_reader*>(data);
  // expat may still deliver a few callbacks after it was told to stop. Ignoring them keeps the
  // first error and leaves the document as it was at that point.
  if (self->m_error) return;
  try {
    self->StartElement(el, attr);
  } catch (...) {
    self->m_error = std::current_exception();
    // XML_FALSE makes the stop final, so the running XML_Parse call returns an error and
    // ParseChunk gets to rethrow m_error.
    XML_StopParser(self->m_parser, XML_FALSE);
  }
}

void svg_reader::EndElementCb(void* data, const XML_Char* el) {
  auto* self = static_cast<svg_reader*>(data);
  // This can follow a failed start callback directly: an empty element reports its start and end
  // together.
  if (self->m_error) return;
  try {
    self->EndElement(el);
  } catch (...) {
    self->m_error = std::current_exception();
    XML_StopParser(self->m_parser, XML_FALSE);
  }
}

// The text is not zero-terminated, and expat may split one stretch of text over several calls.
void svg_reader::ContentCb(void* data, const XML_Char* s, int len) {
  auto* self = static_cast<svg_reader*>(data);
  if (self->m_error) return;
  try {
    self->Content(s, len);
  } catch (...) {
    self->m_error = std::current_exception();
    XML_StopParser(self->m_parser, XML_FALSE);
  }
}

// Chunks must come in document order, with final set on the last one, so that expat can report a
// document that ends too early.
void svg_reader::ParseChunk(const char* data, int len, bool final) {
  if (XML_Parse(m_parser, data, len, final ? 1 : 0) == XML_STATUS_ERROR) {
    // The callback's own exception goes first, because expat would describe it only as an aborted
    // parse.
    if (m_error) std::rethrow_exception(m_error);
    throw exception("%s at line %d\n", XML_ErrorString(XML_GetErrorCode(m_parser)),
                    static_cast<int>(XML_GetCurrentLineNumber(m_parser)));
  }
  // Covers an error kept by a callback while XML_Parse still reported success.
  if (m_error) std::rethrow_exception(m_error);
}

void svg_reader::Parse(const char* source) {
  if (source == nullptr) source = "";
  struct ParserFree {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
  };
  // The owner frees the parser on normal return and also when a chunk throws.
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) throw exception("Couldn't allocate memory for parser");
  m_parser = parser.get();
  // Drops an error left from an earlier Parse, which would otherwise silence the callbacks of this
  // one.
  m_error = nullptr;
  XML_SetUserData(m_parser, this);
  XML_SetElementHandler(m_parser, StartElementCb, EndElementCb);
  XML_SetCharacterDataHandler(m_parser, ContentCb);

  // The prefix selects a block already in memory; other sources are opened as file names.
  if (std::strncmp(source, "rmap:", 5) == 0) {
    const char* block = nullptr;
    size_t length = 0;
    if (!parse_rmap(source + 5, &block, &length)) throw exception("bad file param %s\n", source);
    // expat takes int lengths: a very large block goes in pieces.
    const size_t kPiece = size_t(1) << 30;
    // The body runs at least once, so a block of length 0 still gets its final call. A block of
    // 2^30 + 10 bytes makes two calls, and only the second, with 10 bytes, is final because n
    // equals length there.
    do {
      size_t n = length < kPiece ? length : kPiece;
      ParseChunk(block, static_cast<int>(n), n == length);
      block += n;
      length -= n;
    } while (length > 0);
  } else {
    struct FileClose {
      void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, FileClose> fd(std::fopen(source, "r"));
    if (!fd) throw exception("Couldn't open file %s", source);
    bool done = false;
    do {
      size_t len = std::fread(m_buf, 1, sizeof m_buf, fd.get());
      // A short read marks the end. When the file size is an exact multiple of the buffer, one
      // more read returns 0 bytes and makes an empty final chunk.
      done = len < sizeof m_buf;
      ParseChunk(m_buf, static_cast<int>(len), done);
    } while (!done);
  }
  m_parser = nullptr;

  for (char& c : m_title) {
    // Line breaks and tabs in the title become spaces. The unsigned comparison leaves UTF-8 bytes
    // from 0x80 up alone, which would be negative as signed chars.
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
}

// --- elements ---------------------------------------------------------------

void svg_reader::StartElement(const char* el, const char** attr) {
  // attr holds name and value pointers in turn and ends with a null name, hence the steps of two.
  // Elements not listed here are passed over, but their children still arrive in calls of their
  // own.
  if (std::strcmp(el, "title") == 0) {
    m_title_flag = true;
  } else if (std::strcmp(el, "g") == 0) {
    // The push comes first so that the group's attributes land on its own record, which EndElement
    // pops again.
    m_doc.PushAttr();
    for (unsigned i = 0; attr[i]; i += 2) ParseAttr(attr[i], attr[i + 1]);
  } else if (std::strcmp(el, "path") == 0) {
    // The flag stays set until the path's end tag, so only a path inside a path is refused.
    if (m_path_flag) throw exception("start_element: Nested path");
    ParsePathElement(attr);
    m_path_flag = true;
  } else if (std::strcmp(el, "rect") == 0) {
    ParseRect(attr);
  } else if (std::strcmp(el, "line") == 0) {
    ParseLine(attr);
  } else if (std::strcmp(el, "circle") == 0) {
    ParseCircle(attr);
  } else if (std::strcmp(el, "polyline") == 0) {
    ParsePoly(attr, false);
  } else if (std::strcmp(el, "polygon") == 0) {
    ParsePoly(attr, true);
  } else if (std::strcmp(el, "svg") == 0) {
    ParseSvg(attr);
  } else if (std::strcmp(el, "linearGradient") == 0) {
    ParseLinearGradient(attr);
  } else if (std::strcmp(el, "radialGradient") == 0) {
    ParseRadialGradient(attr);
  } else if (std::strcmp(el, "stop") == 0) {
    ParseStop(attr);
  } else if (std::strcmp(el, "filter") == 0) {
    ParseFilter(attr);
  } else if (std::strcmp(el, "feGaussianBlur") == 0) {
    ParseGaussianBlur(attr);
  }
}

void svg_reader::EndElement(const char* el) {
  if (std::strcmp(el, "title") == 0) {
    m_title_flag = false;
  } else if (std::strcmp(el, "g") == 0) {
    m_doc.PopAttr();
  } else if (std::strcmp(el, "path") == 0) {
    m_path_flag = false;
  }
  // A group's filter applies to its first shape only. When the root element was
  // itself a shape the stack is empty by now and there is nothing to reset.
  if (m_doc.HasAttr()) m_doc.CurAttr().filter_flag = false;
}

void svg_reader::Content(const char* s, int len) {
  if (!m_title_flag) return;
  const size_t kMaxTitle = 255;
  // m_title never exceeds the limit, so this cannot wrap. With 250 bytes kept and 10 arriving,
  // room is 5 and 5 are appended.
  size_t room = kMaxTitle - m_title.size();
  size_t n = static_cast<size_t>(len) < room ? static_cast<size_t>(len) : room;
  m_title.append(s, n);
}

// The path data and the style attributes are handled in the order they stand in the tag, all
// between BeginPath and EndPath, so that they belong to one record.
void svg_reader::ParsePathElement(const char** attr) {
  m_doc.BeginPath();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (std::strcmp(attr[i], "d") == 0) {
      m_tokenizer.set_path_str(attr[i + 1]);
      m_doc.ParsePath(m_tokenizer);
    } else {
      ParseAttr(attr[i], attr[i + 1]);
    }
  }
  m_doc.EndPath();
}

void svg_reader::ParseRect(const char** attr) {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  m_doc.BeginPath();
  for (unsigned i = 0; attr[i]; i += 2) {
    // A true result means the name was a style attribute and is done with; only other names are
    // compared with the geometry below. The remaining shapes use the same pattern.
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    if (std::strcmp(attr[i], "x") == 0) x = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "y") == 0) y = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "width") == 0) w = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "height") == 0) h = parse_double(attr[i + 1]);
  }
  // A rectangle with no width or no height adds no outline, yet EndPath below still runs to match
  // BeginPath. The sign checks apply only when both sizes are non-zero.
  if (w != 0.0 && h != 0.0) {
    if (w < 0.0) throw exception("parse_rect: Invalid width: %f", w);
    if (h < 0.0) throw exception("parse_rect: Invalid height: %f", h);
    m_doc.MoveTo(x, y, false);
    m_doc.LineTo(x + w, y, false);
    m_doc.LineTo(x + w, y + h, false);
    m_doc.LineTo(x, y + h, false);
    m_doc.ClosePolygon();
  }
  m_doc.EndPath();
}

void svg_reader::ParseLine(const char** attr) {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  m_doc.BeginPath();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    if (std::strcmp(attr[i], "x1") == 0) x1 = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "y1") == 0) y1 = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "x2") == 0) x2 = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "y2") == 0) y2 = parse_double(attr[i + 1]);
  }
  // Coordinates not given stay 0. The line is left open, so its ends take the line cap and not a
  // join.
  m_doc.MoveTo(x1, y1, false);
  m_doc.LineTo(x2, y2, false);
  m_doc.EndPath();
}

void svg_reader::ParseCircle(const char** attr) {
  double cx = 0.0, cy = 0.0, r = 0.0;
  m_doc.BeginPath();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    if (std::strcmp(attr[i], "cx") == 0) cx = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "cy") == 0) cy = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "r") == 0) r = parse_double(attr[i + 1]);
  }
  // Four cubic quarter arcs with control points at the standard distance 0.5523 r along
  // the tangents: the outline stays within 0.03 % of r of the true circle.
  const double k = 0.5522847498307936 * r;
  // Starts at the top and goes by the right, bottom and left back to the top. With r = 100, k is
  // about 55.23, so the first arc has its control points at (cx + 55.23, cy - 100) and (cx + 100,
  // cy - 55.23).
  m_doc.MoveTo(cx, cy - r, false);
  m_doc.Curve4(cx + k, cy - r, cx + r, cy - k, cx + r, cy, false);
  m_doc.Curve4(cx + r, cy + k, cx + k, cy + r, cx, cy + r, false);
  m_doc.Curve4(cx - k, cy + r, cx - r, cy + k, cx - r, cy, false);
  m_doc.Curve4(cx - r, cy - k, cx - k, cy - r, cx, cy - r, false);
  m_doc.ClosePolygon();
  m_doc.EndPath();
}

void svg_reader::ParsePoly(const char** attr, bool close_flag) {
  m_doc.BeginPath();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    if (std::strcmp(attr[i], "points") != 0) continue;
    m_tokenizer.set_path_str(attr[i + 1]);
    // next steps to a number and last_number reads it, so two steps make a point. "10,20 30,40"
    // gives MoveTo(10, 20) and LineTo(30, 40). A list without one full pair throws.
    if (!m_tokenizer.next()) throw exception("parse_poly: Too few coordinates");
    double x = m_tokenizer.last_number();
    if (!m_tokenizer.next()) throw exception("parse_poly: Too few coordinates");
    double y = m_tokenizer.last_number();
    m_doc.MoveTo(x, y, false);
    while (m_tokenizer.next()) {
      x = m_tokenizer.last_number();
      // An x without its y is an error; the points before it have already gone to the document.
      if (!m_tokenizer.next()) throw exception("parse_poly: Odd number of coordinates");
      y = m_tokenizer.last_number();
      m_doc.LineTo(x, y, false);
    }
  }
  // This is the only difference between a polygon and a polyline.
  if (close_flag) m_doc.ClosePolygon();
  m_doc.EndPath();
}

void svg_reader::ParseSvg(const char** attr) {
  double w = 0.0, h = 0.0;
  // The root's record is never ended: its attributes stay the base of the stack.
  m_doc.BeginPath();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    if (std::strcmp(attr[i], "width") == 0) w = parse_double(attr[i + 1]);
    if (std::strcmp(attr[i], "height") == 0) h = parse_double(attr[i + 1]);
  }
  // The size is set only when both values are present and non-zero; otherwise the document keeps
  // what it has.
  if (w != 0.0 && h != 0.0) m_doc.SetRootSize(w, h);
}

void svg_reader::ParseLinearGradient(const char** attr) {
  gradient_def g;
  // Type 0 is linear and 1 is radial.
  g.type = 0;
  g.id.clear();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    const char* name = attr[i];
    const char* value = attr[i + 1];
    // Cut to the length parse_ref_id uses, so that the comparison in ParseGradientRef works for
    // long ids too.
    if (std::strcmp(name, "id") == 0) g.id.assign(value, std::min(std::strlen(value), kGradientIdLength));
    if (std::strcmp(name, "x1") == 0) g.x1 = parse_double(value);
    if (std::strcmp(name, "y1") == 0) g.y1 = parse_double(value);
    if (std::strcmp(name, "x2") == 0) g.x2 = parse_double(value);
    if (std::strcmp(name, "y2") == 0) g.y2 = parse_double(value);
    if (std::strcmp(name, "gradientTransform") == 0) {
      float m[6] = {0, 0, 0, 0, 0, 0};
      std::sscanf(value, "matrix(%f %f %f %f %f %f", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
      for (int k = 0; k < 6; ++k) {
        // The %f conversion also accepts "inf" and "nan", which must not get into the matrix.
        if (!std::isfinite(m[k])) throw exception("parse_number: Invalid number '%.64s'", value);
        g.matrix[k] = m[k];
      }
    }
  }
  // Added at the start tag, before its stops are read, because AddStop appends to the last
  // gradient in the list.
  m_doc.Gradients().push_back(std::move(g));
}

void svg_reader::ParseRadialGradient(const char** attr) {
  gradient_def g;
  g.type = 1;
  g.id.clear();
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    const char* name = attr[i];
    const char* value = attr[i + 1];
    if (std::strcmp(name, "id") == 0) g.id.assign(value, std::min(std::strlen(value), kGradientIdLength));
    if (std::strcmp(name, "cx") == 0) g.cx = parse_double(value);
    if (std::strcmp(name, "cy") == 0) g.cy = parse_double(value);
    if (std::strcmp(name, "r") == 0) g.r = parse_double(value);
  }
  m_doc.Gradients().push_back(std::move(g));
}

void svg_reader::ParseStop(const char** attr) {
  // These members carry values from ParseAttr back to this method, so they are reset for each
  // stop. The offset stays set afterwards and is used by stop colours and opacities found outside
  // a stop.
  m_stop_offset = 0.0;
  m_stop_color = rgba8(0, 0, 0, 255);  // a stop without a colour is opaque black
  // A negative value means that no opacity was given; real ones are clamped to 0..1 by ParseAttr.
  m_stop_opacity = -1.0;
  // While this is set, ParseAttr only stores the stop colour and opacity. Without it, a colour
  // would add a stop of its own at once.
  m_in_stop = true;
  for (unsigned i = 0; attr[i]; i += 2) {
    const char* name = attr[i];
    if (std::strcmp(name, "offset") == 0) {
      m_stop_offset = parse_offset(attr[i + 1]);
    } else if (std::strcmp(name, "style") == 0) {
      ParseStyle(attr[i + 1]);
    } else if (std::strcmp(name, "stop-color") == 0 || std::strcmp(name, "stop-opacity") == 0) {
      ParseAttr(name, attr[i + 1]);
    }
  }
  m_in_stop = false;
  rgba8 color = m_stop_color;
  // Applied after the loop, so the order of colour and opacity in the tag does not matter. An
  // opacity of 0.5 gives 127.5 + 0.5 = 128.
  if (m_stop_opacity >= 0.0) color.a = static_cast<int8u>(m_stop_opacity * 255.0 + 0.5);
  // A stop outside any gradient has nothing to belong to and is ignored.
  if (!m_doc.Gradients().empty()) AddStop(m_stop_offset, color);
}

// Needs at least one gradient, which the callers check. Keeps the offsets from ever decreasing: a
// stop at 0.2 after one at 0.5 is stored at 0.5. Equal offsets are kept as separate stops and make
// a hard colour edge.
void svg_reader::AddStop(double offset, const rgba8& color) {
  std::vector<gradient_stop>& stops = m_doc.Gradients().back().stops;
  if (offset < 0.0) offset = 0.0;
  if (offset > 1.0) offset = 1.0;
  if (!stops.empty() && offset < stops.back().offset) offset = stops.back().offset;
  gradient_stop stop;
  stop.offset = offset;
  stop.color = color;
  stops.push_back(stop);
}

void svg_reader::ParseFilter(const char** attr) {
  filter_def f;
  for (unsigned i = 0; attr[i]; i += 2) {
    if (std::strcmp(attr[i], "id") == 0) {
      f.id.assign(attr[i + 1], std::min(std::strlen(attr[i + 1]), kFilterIdLength));
    }
  }
  // Added before its child elements arrive, since a blur joins the last filter in the list.
  m_doc.Filters().push_back(std::move(f));
}

void svg_reader::ParseGaussianBlur(const char** attr) {
  blur_step step;
  for (unsigned i = 0; attr[i]; i += 2) {
    if (ParseAttr(attr[i], attr[i + 1])) continue;
    if (std::strcmp(attr[i], "stdDeviation") == 0) {
      // Only the whole part counts: "2.7" gives a radius of 2.
      step.radius = static_cast<uint32_t>(parse_int(attr[i + 1]));
    }
  }
  // A blur outside any filter has nothing to belong to and is ignored.
  if (!m_doc.Filters().empty()) m_doc.Filters().back().steps.push_back(step);
}

// --- attributes -------------------------------------------------------------

bool svg_reader::ParseAttr(const char* name, const char* value) {
  // Handles the properties shared by tags and style lists. A known name returns true even when its
  // value changes nothing, and false leaves the name to the caller's own checks.
  if (std::strcmp(name, "style") == 0) {
    ParseStyle(value);
  } else if (std::strcmp(name, "fill") == 0) {
    if (std::strcmp(value, "none") == 0) {
      m_doc.FillNone();
    } else if (std::strncmp(value, "url", 3) == 0) {
      // The gradient has to be in the document's list already, as the reference is resolved here
      // and not when drawing.
      ParseGradientRef(value);
    } else {
      m_doc.FillColor(ParseColor(value));
    }
  } else if (std::strcmp(name, "fill-opacity") == 0 || std::strcmp(name, "opacity") == 0) {
    m_doc.FillOpacity(parse_double(value));
  } else if (std::strcmp(name, "stroke") == 0) {
    if (std::strcmp(value, "none") == 0) {
      m_doc.StrokeNone();
    } else {
      m_doc.StrokeColor(ParseColor(value));
    }
  } else if (std::strcmp(name, "stroke-width") == 0) {
    m_doc.StrokeWidth(parse_double(value));
  } else if (std::strcmp(name, "stroke-linecap") == 0) {
    // An unknown word leaves the cap as it was; the joins below behave the same way.
    if (std::strcmp(value, "butt") == 0) m_doc.LineCap(kCapButt);
    else if (std::strcmp(value, "square") == 0) m_doc.LineCap(kCapSquare);
    else if (std::strcmp(value, "round") == 0) m_doc.LineCap(kCapRound);
  } else if (std::strcmp(name, "stroke-linejoin") == 0) {
    if (std::strcmp(value, "miter") == 0) m_doc.LineJoin(kJoinMiter);
    else if (std::strcmp(value, "round") == 0) m_doc.LineJoin(kJoinRound);
    else if (std::strcmp(value, "bevel") == 0) m_doc.LineJoin(kJoinBevel);
  } else if (std::strcmp(name, "stroke-miterlimit") == 0) {
    m_doc.MiterLimit(parse_double(value));
  } else if (std::strcmp(name, "stroke-opacity") == 0) {
    m_doc.StrokeOpacity(parse_double(value));
  } else if (std::strcmp(name, "transform") == 0) {
    ParseTransform(value);
  } else if (std::strcmp(name, "filter") == 0) {
    ParseFilterRef(value);
  } else if (std::strcmp(name, "stop-color") == 0) {
    rgba8 c = ParseColor(value);
    if (m_in_stop) {
      m_stop_color = c;
    } else if (!m_doc.Gradients().empty()) {
      // Outside a stop element the colour makes a stop at the last stop offset read.
      AddStop(m_stop_offset, c);
    }
  } else if (std::strcmp(name, "stop-opacity") == 0) {
    double op = parse_double(value);
    // The clamp keeps the scaled value within 0..255 before it is narrowed to a byte.
    if (op < 0.0) op = 0.0;
    if (op > 1.0) op = 1.0;
    if (m_in_stop) {
      m_stop_opacity = op;
    } else if (!m_doc.Gradients().empty()) {
      // Outside a stop, the opacity goes to the last gradient's stops at the last offset read. The
      // exact comparison can match because AddStop stores an offset unchanged unless it must raise
      // it.
      for (gradient_stop& s : m_doc.Gradients().back().stops) {
        if (s.offset == m_stop_offset) s.color.a = static_cast<int8u>(op * 255.0 + 0.5);
      }
    }
  } else {
    return false;
  }
  return true;
}

// Splits one property in the range from nv_start up to, but not including, nv_end at its first
// ':'. Later colons stay in the value.
void svg_reader::ParseNameValue(const char* nv_start, const char* nv_end) {
  const char* str = nv_start;
  while (str < nv_end && *str != ':') ++str;
  if (str >= nv_end) return;  // no ':' - not a property

  // For "fill : red" str stands on the ':' at index 5, walks back to the last 'l' at index 3 and
  // steps on to 4, giving the name "fill". val walks forward from the same ':' and gives "red".
  const char* val = str;
  while (str > nv_start && (*str == ':' || is_space(*str))) --str;
  ++str;
  // The pieces are copied because ParseAttr needs zero-terminated text, while the range lies
  // inside the longer style string.
  std::string name(nv_start, static_cast<size_t>(str - nv_start));

  while (val < nv_end && (*val == ':' || is_space(*val))) ++val;
  std::string value(val, static_cast<size_t>(nv_end - val));
  ParseAttr(name.c_str(), value.c_str());
}

// Cuts the list at ';' and trims both ends of a piece, so "fill:red; stroke:none" gives two
// properties. They are applied in order.
void svg_reader::ParseStyle(const char* str) {
  while (*str) {
    while (*str && is_space(*str)) ++str;
    const char* nv_start = str;
    while (*str && *str != ';') ++str;
    const char* nv_end = str;
    while (nv_end > nv_start && (*(nv_end - 1) == ';' || is_space(*(nv_end - 1)))) --nv_end;
    // Skips empty pieces, such as those between two semicolons.
    if (nv_end > nv_start) ParseNameValue(nv_start, nv_end);
    // Steps over the ';' but not over the terminator, which would carry the loop past the end of
    // the string.
    if (*str) ++str;
  }
}

rgba8 svg_reader::ParseColor(const char* str) {
  while (*str == ' ') ++str;
  if (*str == '#') {
    ++str;
    unsigned digits = 0;
    uint32_t c = 0;
    // Reads up to the first character that is not a hex digit; what follows is ignored.
    for (; std::isxdigit(static_cast<unsigned char>(*str)); ++str, ++digits) {
      unsigned d = std::isdigit(static_cast<unsigned char>(*str))
                       ? static_cast<unsigned>(*str - '0')
                       : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(*str)) - 'a' + 10);
      c = (c << 4) | d;
    }
    if (digits == 3) {
      // The short form doubles every digit: "#080" is "#008800".
      unsigned r = (c >> 8) & 0xF, g = (c >> 4) & 0xF, b = c & 0xF;
      // Multiplying by 17 repeats the digit: 8 * 17 = 136, which is 0x88.
      return rgba8(r * 17, g * 17, b * 17, 255);
    }
    // Any other digit count uses the low 24 bits: "#ff8000" gives 255, 128, 0.
    return rgba8((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255);
  }
  // Overlong text is an error, whereas a shorter unknown name gets the fixed colour at the end.
  if (std::strlen(str) > 21) throw exception("parse_color: Invalid color name '%s'", str);
  rgba8 color;
  if (find_named_color(str, &color)) return color;
  return rgba8(255, 51, 204, 255);
}

void svg_reader::ParseGradientRef(const char* value) {
  std::string id;
  bool found = false;
  if (parse_ref_id(value, kGradientIdLength, &id)) {
    // The search runs to the end of the list, so with duplicate ids the last definition wins.
    for (const gradient_def& g : m_doc.Gradients()) {
      if (g.id == id) {
        m_doc.CurAttr().gradient = g;
        found = true;
      }
    }
  }
  path_style& attr = m_doc.CurAttr();
  // A gradient that is found replaces the solid fill. A reference that is not found fills with
  // plain green instead of failing.
  if (found) {
    attr.gradient_flag = true;
    attr.fill_flag = false;
  } else {
    attr.fill_color = rgba8(0, 255, 0, 255);
    attr.fill_flag = true;
  }
}

void svg_reader::ParseFilterRef(const char* value) {
  std::string id;
  bool found = false;
  path_style& attr = m_doc.CurAttr();
  if (parse_ref_id(value, kFilterIdLength, &id)) {
    for (const filter_def& f : m_doc.Filters()) {
      if (f.id == id) {
        attr.filter_id = f.id;
        attr.blur = f.steps;
        found = true;
      }
    }
  }
  // Set in both cases, so an unknown id, or a value without '#' such as "none", turns the filter
  // off. As with gradients, the last of several equal ids wins.
  attr.filter_flag = found;
}

// --- transforms -------------------------------------------------------------

void svg_reader::ParseTransform(const char* str) {
  while (*str) {
    // The helpers return the distance to their ')', which is not a lower-case letter and is
    // stepped over in the next round, as are spaces and commas. Unknown names are passed one
    // letter at a time.
    if (std::islower(static_cast<unsigned char>(*str))) {
      if (std::strncmp(str, "matrix", 6) == 0) str += ParseMatrix(str);
      else if (std::strncmp(str, "translate", 9) == 0) str += ParseTranslate(str);
      else if (std::strncmp(str, "rotate", 6) == 0) str += ParseRotate(str);
      else if (std::strncmp(str, "scale", 5) == 0) str += ParseScale(str);
      else if (std::strncmp(str, "skewX", 5) == 0) str += ParseSkewX(str);
      else if (std::strncmp(str, "skewY", 5) == 0) str += ParseSkewY(str);
      else ++str;
    } else {
      ++str;
    }
  }
}

unsigned svg_reader::ParseMatrix(const char* str) {
  double args[6] = {0, 0, 0, 0, 0, 0};
  unsigned na = 0;
  unsigned len = parse_transform_args(str, args, 6, &na);
  if (na != 6) throw exception("parse_matrix: Invalid number of arguments");
  // The six numbers stand in the order the trans_affine constructor takes them. Premultiplying
  // makes the function written last act on a point first: "translate(10,0) scale(2)" takes (1, 0)
  // to (2, 0) and then to (12, 0).
  m_doc.Transform().premultiply(trans_affine(args[0], args[1], args[2], args[3], args[4], args[5]));
  return len;
}

unsigned svg_reader::ParseTranslate(const char* str) {
  double args[2] = {0, 0};
  unsigned na = 0;
  unsigned len = parse_transform_args(str, args, 2, &na);
  // A single number moves along x only.
  if (na == 1) args[1] = 0.0;
  m_doc.Transform().premultiply(trans_affine_translation(args[0], args[1]));
  return len;
}

unsigned svg_reader::ParseRotate(const char* str) {
  double args[3] = {0, 0, 0};
  unsigned na = 0;
  unsigned len = parse_transform_args(str, args, 3, &na);
  if (na == 1) {
    m_doc.Transform().premultiply(trans_affine_rotation(deg2rad(args[0])));
  } else if (na == 3) {
    // Moves the centre to the origin, rotates and moves it back; the order of the three steps
    // matters. "rotate(90,10,0)" takes (20, 0) to (10, 0), then (0, 10), then (10, 10).
    trans_affine t = trans_affine_translation(-args[1], -args[2]);
    t *= trans_affine_rotation(deg2rad(args[0]));
    t *= trans_affine_translation(args[1], args[2]);
    m_doc.Transform().premultiply(t);
  } else {
    // Two numbers would be a centre without its y, so only one or three are accepted.
    throw exception("parse_rotate: Invalid number of arguments");
  }
  return len;
}

unsigned svg_reader::ParseScale(const char* str) {
  double args[2] = {0, 0};
  unsigned na = 0;
  unsigned len = parse_transform_args(str, args, 2, &na);
  // A single number scales both axes alike.
  if (na == 1) args[1] = args[0];
  m_doc.Transform().premultiply(trans_affine_scaling(args[0], args[1]));
  return len;
}

unsigned svg_reader::ParseSkewX(const char* str) {
  double arg = 0.0;
  unsigned na = 0;
  // The limit of 1 matches the single double passed as the array. With no number the angle stays 0
  // and the transform is unchanged.
  unsigned len = parse_transform_args(str, &arg, 1, &na);
  // Shifts x by y times the tangent of the angle: "skewX(45)" takes (0, 10) to (10, 10).
  m_doc.Transform().premultiply(trans_affine_skewing(deg2rad(arg), 0.0));
  return len;
}

unsigned svg_reader::ParseSkewY(const char* str) {
  double arg = 0.0;
  unsigned na = 0;
  unsigned len = parse_transform_args(str, &arg, 1, &na);
  // Here y is shifted by x times the tangent: "skewY(45)" takes (10, 0) to (10, 10).
  m_doc.Transform().premultiply(trans_affine_skewing(0.0, deg2rad(arg)));
  return len;
}

}  // namespace svg
}  // namespace agg
