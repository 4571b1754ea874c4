#include "skin/VOZADEzarerXml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Replaces s by the n bytes at p (n may be 0). The text is scanned once, so long runs cost
// no more than their length.
void AssignSpan(DString& s, const char* p, int32_t n) {
  if (n <= 0) {
    if (!s.IsEmpty()) s = "";
    return;
  }
  char* t = s.Reserva(n + 1, false);
  std::memcpy(t, p, static_cast<size_t>(n));
  t[n] = 0;
}

// Character classes of the reader: XML white space, the ends of a tag name (white space,
// '/', '>') and the ends of an attribute name (those and '=').
enum : uint8_t { kBlank = 1, kTagEnd = 2, kNameEnd = 4, kValueStop = 8 };

struct CharClasses {
  uint8_t of[256] = {};
  constexpr CharClasses() {
    for (const char c : {' ', '\t', '\n', '\r'}) of[static_cast<uint8_t>(c)] = kBlank | kTagEnd | kNameEnd;
    of[static_cast<uint8_t>('/')] = kTagEnd | kNameEnd;
    of[static_cast<uint8_t>('>')] = kTagEnd | kNameEnd;
    of[static_cast<uint8_t>('=')] = kNameEnd;
    of[static_cast<uint8_t>('"')] |= kValueStop;
    of[static_cast<uint8_t>('&')] |= kValueStop;
  }
};
constexpr CharClasses kClasses;

inline bool Is(char c, uint8_t cls) { return (kClasses.of[static_cast<uint8_t>(c)] & cls) != 0; }

// Prefix rule for attribute names: name begins with asked.
bool NameMatches(const DString& name, const char* asked, size_t askedLength) {
  return std::strncmp(name.c_str(), asked, askedLength) == 0;
}

// memcpy for the short texts of a page (names, values), without a call for the shortest.
inline void CopyText(char* to, const char* from, int32_t n) {
  if (n > 16) {
    std::memcpy(to, from, static_cast<size_t>(n));
    return;
  }
  for (int32_t i = 0; i < n; i++) to[i] = from[i];
}

// Writes code point c as UTF-8 at out; returns the bytes written.
int32_t PutUtf8(char* out, uint32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// A numeric character reference "&#DDD;" or "&#xHHH;" at p[0..n): its code point and the
// index of its ';'. False for anything else, and for NUL, surrogates and values beyond
// U+10FFFF (such text stays as it is written).
bool ReadNumericReference(const char* p, int32_t n, uint32_t& code, int32_t& semicolon) {
  if (n < 4 || p[0] != '&' || p[1] != '#') return false;
  int32_t i = 2;
  const bool hex = p[i] == 'x' || p[i] == 'X';
  if (hex) i++;
  const int32_t digitsStart = i;
  uint32_t v = 0;
  for (; i < n && p[i] != ';'; i++) {
    const char c = p[i];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint32_t>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else
      return false;
    v = v * (hex ? 16 : 10) + d;
    if (v > 0x10FFFF) return false;
  }
  if (i >= n || i == digitsStart || v == 0 || (v >= 0xD800 && v <= 0xDFFF)) return false;
  code = v;
  semicolon = i;
  return true;
}

// Copies the value at p (n bytes) to out with "&lt;", "&gt;" and numeric character
// references decoded; nothing else is decoded. Returns the bytes written (never more than n:
// every decoded form is shorter than its reference).
int32_t DecodeValue(char* out, const char* p, int32_t n) {
  int32_t o = 0;
  for (int32_t i = 0; i < n; i++) {
    const char c = p[i];
    if (c == '&') {
      if (i + 3 < n && p[i + 2] == 't' && p[i + 3] == ';' && (p[i + 1] == 'l' || p[i + 1] == 'g')) {
        out[o++] = p[i + 1] == 'l' ? '<' : '>';
        i += 3;
        continue;
      }
      uint32_t code = 0;
      int32_t semicolon = 0;
      if (ReadNumericReference(p + i, n - i, code, semicolon)) {
        o += PutUtf8(out + o, code);
        i += semicolon;
        continue;
      }
    }
    out[o++] = c;
  }
  return o;
}

// Blanks "<!" or "<?" at t[i] up to and including the first '>' after it (or to the end);
// returns the index after the blanked bytes.
size_t BlankDeclaration(char* t, size_t n, size_t i) {
  const char* close = static_cast<const char*>(std::memchr(t + i + 2, '>', n - i - 2));
  const size_t end = close ? static_cast<size_t>(close - t) + 1 : n;
  std::memset(t + i, ' ', end - i);
  return end;
}

// Blanks "<!...>" and "<?...>" (up to and including the first '>' after their start) and
// turns tabs into spaces, sixteen bytes at a time where the processor allows.
void BlankDeclarationsAndTabs(char* t, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i open = _mm_set1_epi8('<'), bang = _mm_set1_epi8('!'), question = _mm_set1_epi8('?');
  const __m128i tab = _mm_set1_epi8('\t'), space = _mm_set1_epi8(' ');
  while (i + 17 <= n) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 1));
    const __m128i tabs = _mm_cmpeq_epi8(a, tab);
    if (_mm_movemask_epi8(tabs)) {
      a = _mm_or_si128(_mm_andnot_si128(tabs, a), _mm_and_si128(tabs, space));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), a);
    }
    const int opens = _mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, open), _mm_or_si128(_mm_cmpeq_epi8(b, bang), _mm_cmpeq_epi8(b, question))));
    if (!opens) {
      i += 16;
      continue;
    }
    i = BlankDeclaration(t, n, i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(opens))));
  }
#endif
  while (i < n) {
    if (t[i] == '\t') t[i] = ' ';
    if (t[i] == '<' && i + 1 < n && (t[i + 1] == '!' || t[i + 1] == '?')) {
      i = BlankDeclaration(t, n, i);
      continue;
    }
    i++;
  }
}

int32_t ClampToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);  // truncation toward zero
}

// C atoi without its undefined behaviour on overflow: the value is clamped to int32.
int32_t AtoiClamped(const char* text) {
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void AppendSpaces(std::string& out, int32_t depth) {
  if (depth > 0) out.append(static_cast<size_t>(depth) * 4, ' ');
}

// Every node and attribute carries one word in front of it that tells where it lives.
constexpr uint64_t kOnHeap = 0x50414548u;   // made with new: delete frees it
constexpr uint64_t kInArena = 0x414E5241u;  // in a document's arena: freed with the arena
constexpr size_t kPrefix = sizeof(uint64_t);

void* NewOnHeap(size_t size) {
  void* raw = std::malloc(kPrefix + size);
  if (!raw) throw std::bad_alloc();
  *static_cast<uint64_t*>(raw) = kOnHeap;
  return static_cast<char*>(raw) + kPrefix;
}

void DeleteFromHeap(void* memory) {
  if (!memory) return;
  void* raw = static_cast<char*>(memory) - kPrefix;
  if (*static_cast<uint64_t*>(raw) == kOnHeap) std::free(raw);
}

}  // namespace

// The memory of the documents a node read: chunks of growing size, handed out front to back
// and freed together.
struct TVOZADEzarerXml::Arena {
  struct Chunk {
    Chunk* next;
  };
  explicit Arena(size_t firstSize) : nextSize(firstSize) {}
  ~Arena() {
    while (chunks) {
      Chunk* next = chunks->next;
      std::free(chunks);
      chunks = next;
    }
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // bytes rounded up to 8, 8-byte aligned.
  void* Allocate(size_t bytes) {
    bytes = (bytes + 7) & ~static_cast<size_t>(7);
    if (static_cast<size_t>(end - cursor) < bytes) NewChunk(bytes);
    void* p = cursor;
    cursor += bytes;
    return p;
  }
  void NewChunk(size_t bytes) {
    size_t size = nextSize > bytes ? nextSize : bytes;
    Chunk* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + size));
    if (!chunk) throw std::bad_alloc();
    chunk->next = chunks;
    chunks = chunk;
    cursor = reinterpret_cast<char*>(chunk + 1);
    end = cursor + size;
    if (nextSize < (size_t{8} << 20)) nextSize *= 2;
  }
  // A text of n bytes at p in s, its block in the arena (s has no block before).
  void Text(DString& s, const char* p, int32_t n) {
    if (n <= 0) return;
    char* t = s.UseBorrowedBlock(Allocate(DString::kBlockHeaderBytes + static_cast<size_t>(n) + 1), n + 1);
    CopyText(t, p, n);
    t[n] = 0;
  }
  // An attribute value of n bytes at p decoded as DecodeValue does, in the arena (entity:
  // whether the value holds a '&').
  void Value(DString& s, const char* p, int32_t n, bool entity) {
    if (n <= 0) return;
    if (!entity) {
      Text(s, p, n);
      return;
    }
    char* t = s.UseBorrowedBlock(Allocate(DString::kBlockHeaderBytes + static_cast<size_t>(n) + 1), n + 1);
    t[DecodeValue(t, p, n)] = 0;
  }
  // Objects of the document carry the arena's mark in front of them.
  void* Object(size_t size) {
    char* raw = static_cast<char*>(Allocate(kPrefix + size));
    *reinterpret_cast<uint64_t*>(raw) = kInArena;
    return raw + kPrefix;
  }
  template <class T>
  T** Slots(const std::vector<T*>& from, size_t first) {
    const size_t n = from.size() - first;
    T** slots = static_cast<T**>(Allocate(n * sizeof(T*)));
    std::memcpy(slots, from.data() + first, n * sizeof(T*));
    return slots;
  }

  Chunk* chunks = nullptr;
  char* cursor = nullptr;
  char* end = nullptr;
  size_t nextSize;
};

// The state of one reading: the text, the arena, the nodes and attributes read for the
// elements still open (handed to each element as one slot array when it is complete), and
// whether the depth limit stopped the reading.
struct TVOZADEzarerXml::Reader {
  const char* text;
  int32_t length;
  Arena* arena;
  std::vector<TVOZADEzarerXml*> children;
  std::vector<TAttribute*> attributes;
  bool tooDeep = false;

  TVOZADEzarerXml* NewNode(TVOZADEzarerXml* parent) {
    TVOZADEzarerXml* node = ::new (arena->Object(sizeof(TVOZADEzarerXml))) TVOZADEzarerXml(ArenaNode{});
    node->parent = parent;
    return node;
  }
  void TextRun(TVOZADEzarerXml* parent, const char* run, int32_t n) {
    TVOZADEzarerXml* node = NewNode(parent);
    arena->Text(node->tag, "#text", 5);
    arena->Text(node->text, run, n);
    children.push_back(node);
  }
};

void* TVOZADEzarerXml::operator new(size_t size) { return NewOnHeap(size); }
void TVOZADEzarerXml::operator delete(void* memory) { DeleteFromHeap(memory); }
void* TVOZADEzarerXml::TAttribute::operator new(size_t size) { return NewOnHeap(size); }
void TVOZADEzarerXml::TAttribute::operator delete(void* memory) { DeleteFromHeap(memory); }

TVOZADEzarerXml::TAttribute::TAttribute(const char* name_, const char* value_) : name(name_), value(value_) {}

TVOZADEzarerXml::TVOZADEzarerXml() : attributes(0, 10, true), children(0, 10, true), parent(nullptr) {}

TVOZADEzarerXml::TVOZADEzarerXml(ArenaNode) : attributes(0, 10, true), children(0, 10, true), parent(nullptr) {}

TVOZADEzarerXml::~TVOZADEzarerXml() {
  if (!arena_) return;
  // What was read into the arena goes before the arena does.
  ReleaseContent(this);
  delete arena_;
  arena_ = nullptr;
}

namespace {

bool InArena(const void* object) {
  return *reinterpret_cast<const uint64_t*>(static_cast<const char*>(object) - kPrefix) == kInArena;
}

// Empties a list whose items were released: its slots are freed unless they are borrowed.
template <class T>
void DropSlots(VectorP<T>& list) {
  if (!list.borrowedSlots) std::free(list.slots);
  list.slots = nullptr;
  list.borrowedSlots = false;
  list.count = list.capacity = 0;
}

}  // namespace

// Releases the attributes and children of node. Those in the arena are not destroyed one by
// one (the arena goes at once): only what they hold outside it is freed (texts changed
// later, lists grown later, nodes and attributes made with new, documents they read).
void TVOZADEzarerXml::ReleaseContent(TVOZADEzarerXml* node) {
  for (int32_t i = 0; i < node->attributes.count; i++) {
    TAttribute* a = node->attributes.slots[i];
    if (!a) continue;
    if (InArena(a)) {
      if (!a->name.OwnsNoBlock()) a->name.~DString();
      if (!a->value.OwnsNoBlock()) a->value.~DString();
    } else {
      delete a;
    }
  }
  DropSlots(node->attributes);
  for (int32_t i = 0; i < node->children.count; i++) {
    TVOZADEzarerXml* child = node->children.slots[i];
    if (!child) continue;
    if (InArena(child)) {
      ReleaseContent(child);
      if (!child->tag.OwnsNoBlock()) child->tag.~DString();
      if (!child->text.OwnsNoBlock()) child->text.~DString();
      delete child->arena_;
      child->arena_ = nullptr;
    } else {
      delete child;
    }
  }
  DropSlots(node->children);
}

// --- reading ---------------------------------------------------------------------------

bool TVOZADEzarerXml::Parse(char* t) {
  if (!t) return false;
  const size_t fullLength = std::strlen(t);
  if (fullLength >= static_cast<size_t>(INT32_MAX)) return false;
  const int32_t n = static_cast<int32_t>(fullLength);
  BlankDeclarationsAndTabs(t, fullLength);
  const char* first = static_cast<const char*>(std::memchr(t, '<', fullLength));
  int32_t pos = first ? static_cast<int32_t>(first - t) : n;
  return ParseElement(t, pos, n);
}

bool TVOZADEzarerXml::ParseElement(const char* text, int32_t& pos, int32_t length) {
  if (!text || length < 0) return false;
  if (!arena_) {
    // A page needs about twice its length in nodes, attributes and texts.
    const size_t guess = static_cast<size_t>(length) * 2 + 1024;
    arena_ = new Arena(guess < 4096 ? 4096 : guess > (size_t{8} << 20) ? (size_t{8} << 20) : guess);
  }
  Reader reader{text, length, arena_, {}, {}, false};
  reader.children.reserve(64);
  reader.attributes.reserve(64);
  return ReadElement(reader, this, pos, 0, true);
}

namespace {

// Hands the items read for one element (from index first of the reading's list) to its list:
// one slot array in the arena when the list is empty, else appended one by one.
template <class T, class ArenaT>
void Attach(VectorP<T>& list, std::vector<T*>& read, size_t first, ArenaT* arena) {
  if (read.size() > first) {
    if (list.Count() == 0)
      list.UseBorrowedSlots(arena->Slots(read, first), static_cast<int>(read.size() - first));
    else
      for (size_t i = first; i < read.size(); i++) list.Add(read[i]);
  }
  read.resize(first);
}

}  // namespace

bool TVOZADEzarerXml::ReadElement(Reader& r, TVOZADEzarerXml* node, int32_t& pos, int32_t depth, bool own) {
  const char* text = r.text;
  const int32_t n = r.length;
  if (pos < 0 || pos >= n || text[pos] != '<') return false;
  // The position is kept in a local while reading, written back on every way out.
  int32_t p = pos;
  struct WriteBack {
    int32_t& to;
    const int32_t& from;
    ~WriteBack() { to = from; }
  } writeBack{pos, p};

  // Tag: up to white space, '/', '>' or the end. The node that reads keeps its own texts on
  // the heap; the nodes it reads keep theirs in the arena.
  p++;
  int32_t start = p;
  while (p < n && !Is(text[p], kTagEnd)) p++;
  if (own)
    AssignSpan(node->tag, text + start, p - start);
  else
    r.arena->Text(node->tag, text + start, p - start);

  // Attributes: names end at white space, '=', '>' or '/'.
  const size_t firstAttribute = r.attributes.size();
  while (p < n && text[p] != '>' && text[p] != '/') {
    while (p < n && Is(text[p], kBlank)) p++;
    if (p >= n) break;
    if (text[p] != '>' && text[p] != '/') {
      start = p;
      while (p < n && !Is(text[p], kNameEnd)) p++;
      TAttribute* attribute = ::new (r.arena->Object(sizeof(TAttribute))) TAttribute();
      r.attributes.push_back(attribute);
      r.arena->Text(attribute->name, text + start, p - start);
      int32_t q = p;
      while (q < n && Is(text[q], kBlank)) q++;
      if (q >= n || text[q] != '=') {
        // A bare name is an attribute with an empty value; what follows it is read next.
        p = q;
        continue;
      }
      p = q + 1;
      while (p < n && Is(text[p], kBlank)) p++;
      if (p < n && text[p] == '\'') {
        // A single-quoted value ends at the next single quote.
        p++;
        start = p;
        while (p < n && text[p] != '\'') p++;
        r.arena->Value(attribute->value, text + start, p - start, true);
      } else if (p < n && text[p] != '"') {
        // An unquoted value ends at a blank, at '>' or at "/>"; the ending character is
        // stepped over below like a closing quote unless it is '>' or the '/' of "/>".
        start = p;
        while (p < n && !Is(text[p], kBlank) && text[p] != '>' && !(text[p] == '/' && p + 1 < n && text[p + 1] == '>'))
          p++;
        r.arena->Value(attribute->value, text + start, p - start, true);
        if (p < n && text[p] == '/') continue;  // the '/' ends the attribute loop
      } else {
        // The ordinary double-quoted value (the quote is stepped over first).
        if (p < n) p++;
        start = p;
        bool entity = false;
        while (p < n) {
          while (p < n && !Is(text[p], kValueStop)) p++;
          if (p >= n || text[p] == '"') break;
          entity = true;  // a '&'
          p++;
        }
        r.arena->Value(attribute->value, text + start, p - start, entity);
      }
    }
    if (p >= n || text[p] == '>') break;
    p++;  // the closing quote, or the '/' of "/>"
  }
  Attach(node->attributes, r.attributes, firstAttribute, r.arena);

  // The element's '>'.
  if (p < n && text[p] != '>') {
    const char* close = static_cast<const char*>(std::memchr(text + p, '>', static_cast<size_t>(n - p)));
    p = close ? static_cast<int32_t>(close - text) : n;
  }
  if (p < n && p > 0 && text[p - 1] == '/') return true;  // empty element

  // Content. A first text run waits as a span: when nothing else follows it becomes the
  // element's own text without a node of its own.
  const size_t firstChild = r.children.size();
  const char* single = nullptr;
  int32_t singleLength = 0;
  auto flushSingle = [&]() {
    if (single) r.TextRun(node, single, singleLength);
    single = nullptr;
  };
  if (p < n) p++;
  bool closed = false, failed = false;
  while (p < n && !closed) {
    if (text[p] == '<' && p + 1 < n && text[p + 1] == '/') {
      // The closing tag: the name up to the next '>' must be this element's tag.
      start = p + 2;
      const int32_t tagLength = node->tag.Strlen();
      if (tagLength < n - start && text[start + tagLength] == '>' &&
          std::memcmp(text + start, node->tag.c_str(), static_cast<size_t>(tagLength)) == 0) {
        p = start + tagLength;
        closed = true;
        continue;
      }
      const char* close = static_cast<const char*>(std::memchr(text + start, '>', static_cast<size_t>(n - start)));
      p = close ? static_cast<int32_t>(close - text) : n;
      if (p - start == tagLength && std::memcmp(text + start, node->tag.c_str(), static_cast<size_t>(tagLength)) == 0) {
        closed = true;  // the tag cut off by the end of the text
        continue;
      }
      failed = true;
      break;
    } else if (text[p] == '<') {
      if (depth >= kMaxDepth) {
        // Too deep: reading stops here.
        r.tooDeep = true;
        failed = true;
        break;
      }
      flushSingle();
      TVOZADEzarerXml* child = r.NewNode(node);
      int32_t childPos = p;
      const bool read = ReadElement(r, child, childPos, depth + 1, false);
      p = childPos;
      if (read || r.tooDeep) {
        r.children.push_back(child);
      } else {
        delete child;  // runs its destructor; its memory stays in the arena
      }
      if (r.tooDeep) {
        failed = true;
        break;
      }
      if (read && p < n) p++;
    } else {
      // A run up to the next '<': white space between tags is stepped over in place.
      start = p;
      while (p < n && Is(text[p], kBlank)) p++;
      if (p >= n || text[p] == '<') continue;
      const char* next = static_cast<const char*>(std::memchr(text + p, '<', static_cast<size_t>(n - p)));
      p = next ? static_cast<int32_t>(next - text) : n;
      {
        if (r.children.size() == firstChild && !single && node->children.Count() == 0) {
          single = text + start;
          singleLength = p - start;
        } else {
          flushSingle();
          r.TextRun(node, text + start, p - start);
        }
      }
    }
  }

  if (failed) {
    flushSingle();
    Attach(node->children, r.children, firstChild, r.arena);
    return false;
  }
  if (single) {
    // A single text run becomes the element's own text.
    if (own)
      AssignSpan(node->text, single, singleLength);
    else
      r.arena->Text(node->text, single, singleLength);
    return true;
  }
  Attach(node->children, r.children, firstChild, r.arena);
  // A single child tagged "#text" becomes the element's own text, as a run does.
  if (node->children.Count() == 1 && node->children.Get(0)->tag == "#text") {
    node->text = node->children.Get(0)->text;
    node->children.RemoveAndDelete(0);
  }
  return true;
}

// --- attributes ------------------------------------------------------------------------

int32_t TVOZADEzarerXml::GetAttributeCount() const { return attributes.Count(); }

TVOZADEzarerXml::TAttribute* TVOZADEzarerXml::GetAttribute(int32_t index) const {
  if (index < 0 || index >= attributes.Count()) return nullptr;
  return attributes.Get(index);
}

namespace {
TVOZADEzarerXml::TAttribute* FindAttribute(const VectorP<TVOZADEzarerXml::TAttribute>& list, const char* name) {
  if (!name) name = "";
  const size_t length = std::strlen(name);
  for (int32_t i = 0; i < list.Count(); i++) {
    TVOZADEzarerXml::TAttribute* a = list.Get(i);
    if (NameMatches(a->name, name, length)) return a;
  }
  return nullptr;
}
}  // namespace

DString TVOZADEzarerXml::GetAttributeString(const char* name, const char* def) const {
  const TAttribute* a = FindAttribute(attributes, name);
  return a ? a->value : DString(def);
}

int32_t TVOZADEzarerXml::GetAttributeInt(const char* name, int32_t def, float factor) const {
  const TAttribute* a = FindAttribute(attributes, name);
  const int32_t v = (a && !a->value.IsEmpty()) ? AtoiClamped(a->value.c_str()) : def;
  return ClampToInt32(static_cast<double>(v) * static_cast<double>(factor));
}

float TVOZADEzarerXml::GetAttributeFloat(const char* name, float def) const {
  const TAttribute* a = FindAttribute(attributes, name);
  if (!a || a->value.IsEmpty()) return def;
  const double v = std::strtod(a->value.c_str(), nullptr);
  // A double beyond the float range becomes an infinity of its sign, as the hardware
  // conversion would give, without the undefined conversion.
  if (v > static_cast<double>(FLT_MAX)) return HUGE_VALF;
  if (v < -static_cast<double>(FLT_MAX)) return -HUGE_VALF;
  return static_cast<float>(v);
}

bool TVOZADEzarerXml::GetAttributeBool(const char* name, bool def) const {
  const TAttribute* a = FindAttribute(attributes, name);
  if (!a || a->value.IsEmpty()) return def;
  return a->value == "true" || a->value == "True";
}

bool TVOZADEzarerXml::HasAttribute(const char* name) const { return FindAttribute(attributes, name) != nullptr; }

void TVOZADEzarerXml::SetAttribute(const char* name, const char* value) {
  TAttribute* a = FindAttribute(attributes, name);
  if (a)
    a->value = value ? value : "";
  else
    attributes.Add(new TAttribute(name, value));
}

void TVOZADEzarerXml::AddAttribute(const char* name, const char* value) {
  attributes.Add(new TAttribute(name, value));
}

void TVOZADEzarerXml::GetAttributeNames(VectorS<DString>& names) const {
  for (int32_t i = 0; i < attributes.Count(); i++) names.Add(attributes.Get(i)->name);
}

// --- children --------------------------------------------------------------------------

TVOZADEzarerXml* TVOZADEzarerXml::GetChild(const char* childTag) const {
  if (!childTag) childTag = "";
  for (int32_t i = 0; i < children.Count(); i++)
    if (children.Get(i)->tag == childTag) return children.Get(i);
  return nullptr;
}

void TVOZADEzarerXml::GetChildrenByTag(const char* childTag, VectorP<TVOZADEzarerXml>& list) const {
  if (!childTag) childTag = "";
  for (int32_t i = 0; i < children.Count(); i++)
    if (children.Get(i)->tag == childTag) list.Add(children.Get(i));
}

void TVOZADEzarerXml::FindAllByTag(const char* wanted, VectorP<TVOZADEzarerXml>& list) const {
  FindAllInto(wanted ? wanted : "", list);
}

void TVOZADEzarerXml::FindAllInto(const char* wanted, VectorP<TVOZADEzarerXml>& list) const {
  for (int32_t i = 0; i < children.Count(); i++) {
    TVOZADEzarerXml* child = children.Get(i);
    if (child->tag == wanted) list.Add(child);
    child->FindAllInto(wanted, list);
  }
}

DString TVOZADEzarerXml::GetChildAttributeString(const char* childTag, const char* name, const char* def) const {
  const TVOZADEzarerXml* child = GetChild(childTag);
  return child ? child->GetAttributeString(name, def) : DString(def);
}

void TVOZADEzarerXml::CopyFrom(const TVOZADEzarerXml* source) {
  if (!source) return;
  // Merging a node into its own subtree would copy what it is adding: merge from a
  // snapshot of the source instead.
  for (const TVOZADEzarerXml* n = this; n; n = n->parent) {
    if (n == source) {
      TVOZADEzarerXml snapshot;
      snapshot.CopyFrom(source);
      CopyFrom(&snapshot);
      return;
    }
  }
  for (int32_t i = 0; i < source->attributes.Count(); i++) {
    const TAttribute* a = source->attributes.Get(i);
    SetAttribute(a->name.c_str(), a->value.c_str());
  }
  for (int32_t i = 0; i < source->children.Count(); i++) {
    const TVOZADEzarerXml* from = source->children.Get(i);
    TVOZADEzarerXml* node = new TVOZADEzarerXml();
    node->tag = from->tag;
    children.Add(node);
    node->parent = this;
    node->CopyFrom(from);
  }
}

// --- writing ---------------------------------------------------------------------------

DString TVOZADEzarerXml::ToString() const {
  std::string out;
  WriteOneLine(out);
  return DString(out.c_str());
}

void TVOZADEzarerXml::WriteOneLine(std::string& out) const {
  out += '<';
  out += tag.c_str();
  out += ' ';
  for (int32_t i = 0; i < attributes.Count(); i++) {
    const TAttribute* a = attributes.Get(i);
    out += a->name.c_str();
    out += "=\"";
    out += a->value.c_str();
    out += "\" ";
  }
  if (children.Count() > 0) {
    out += '>';
    for (int32_t i = 0; i < children.Count(); i++) children.Get(i)->WriteOneLine(out);
    out += "</";
    out += tag.c_str();
    out += '>';
  } else {
    out += " />";
  }
}

DString TVOZADEzarerXml::ToStringIndented(int32_t depth) const {
  std::string out;
  WriteIndented(out, depth);
  return DString(out.c_str());
}

void TVOZADEzarerXml::WriteIndented(std::string& out, int32_t depth) const {
  AppendSpaces(out, depth);
  out += '<';
  out += tag.c_str();
  for (int32_t i = 0; i < attributes.Count(); i++) {
    const TAttribute* a = attributes.Get(i);
    out += ' ';
    out += a->name.c_str();
    out += "=\"";
    out += a->value.c_str();
    out += '"';
  }
  if (children.Count() > 0) {
    out += ">\n";
    for (int32_t i = 0; i < children.Count(); i++) children.Get(i)->WriteIndented(out, depth + 1);
    AppendSpaces(out, depth);
    out += "</";
    out += tag.c_str();
    out += ">\n";
  } else if (!text.IsEmpty()) {
    out += ">\n";
    AppendSpaces(out, depth + 1);
    out += text.c_str();
    out += '\n';
    AppendSpaces(out, depth);
    out += "</";
    out += tag.c_str();
    out += ">\n";
  } else {
    out += "/>\n";
  }
}
