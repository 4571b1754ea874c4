// TVOZADEzarerFontManager, placeholder: the registration side of the engine's font manager
// (AddFont, FindRenderer, IsFileLoaded, Clear), enough for skin loading to register a skin's
// font files and to release them again.
//
// PLACEHOLDER. No text is measured or drawn yet: a registered font is a bare renderer record
// that knows its face name and its file. AddFont checks that the file exists and carries a
// TrueType or OpenType signature, so a renderer is only recorded for a file that a real
// TrueType renderer could open. The CFONT, TrueType and Windows renderers, the text
// operations, the default-face handling and the bitmap callback replace this when the font
// manager is built; the field names below are theirs already.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"

class TVOZADEzarer;

class TVOZADEzarerFontManager {
 public:
  // One registered font file.
  class TFontRenderer {
   public:
    TFontRenderer() : files(3, 3) {}
    virtual ~TFontRenderer() = default;
    TFontRenderer(const TFontRenderer&) = delete;
    TFontRenderer& operator=(const TFontRenderer&) = delete;

    DString name;                // face name: the file stem, or its display name
    DString alias;               // second name the renderer answers to (may be empty)
    DString path;                // full path of the file that was opened
    VectorS<DString> files;      // file names (with extension, without folder) loaded
    bool loaded = false;
    TVOZADEzarerFontManager* owner = nullptr;  // non-owning
  };

  // engine: the owning engine (non-owning link; gives the extra fonts folder); may be null.
  explicit TVOZADEzarerFontManager(TVOZADEzarer* engine);
  ~TVOZADEzarerFontManager();
  TVOZADEzarerFontManager(const TVOZADEzarerFontManager&) = delete;
  TVOZADEzarerFontManager& operator=(const TVOZADEzarerFontManager&) = delete;

  // Registers one font file. A ".cfont" name is not readable yet and is retried with ".ttf";
  // a name with ".ttf", ".TTF" or ".otf" is looked for as given, then in "../base" beside
  // it, then in the engine's extra fonts folder. folder is the engine's temporary folder
  // (kept for the renderers to come). False when no file was registered.
  bool AddFont(const char* file, const char* folder, const char* alias);
  // Index of the first renderer (registration order) whose name or alias equals face
  // without regard to case; -1 when none.
  int32_t FindRenderer(const char* face) const;
  // Whether any renderer loaded a file of that name (case ignored).
  bool IsFileLoaded(const char* fileName) const;
  int32_t GetRendererCount() const { return renderers.Count(); }
  // Deletes every renderer.
  void Clear();

  VectorP<TFontRenderer> renderers;  // owning, in registration order
  TVOZADEzarer* engine;              // non-owning
};
