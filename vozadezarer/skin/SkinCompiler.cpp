// The skin compiler and the developer modes of the engine: compiling skins into ".cskin"
// archives, converting splash bitmaps, raising the required skin version and unpacking an
// archive again.
//
// Safety: members are prepared in a private temporary folder and the archive writer replaces
// an older archive only when the new one is complete; the required-version header and the
// source "skin.xml" are rewritten through the file object's safe save. A failed compile
// leaves every file it found as it was (apart from a header already raised by an earlier
// step) and reports the reason in skinCompilerError.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Archive.h"
#include "DibIGformat.h"
#include "elements/ElementPage.h"
#include "elements/ElementUserControl.h"
#include "FicheroUMB.h"
#include "FileWalk.h"
#include "NomFitx.h"
#include "TextHelpers.h"
#include "skin/Theme.h"
#include "core/VOZADEzarer.h"
#include "skin/VOZADEzarerXml.h"

#ifndef ONDREL_SKIN_VERSION_HEADER
#define ONDREL_SKIN_VERSION_HEADER "VOZADEzarerConfigurationSkinRequiredVersion.h"
#endif

const char* TVOZADEzarer::DefaultSkinVersionHeaderPath() { return ONDREL_SKIN_VERSION_HEADER; }
// The splash pictures and their sources lie in the program's "symbols/internal"; taken from
// the working folder until the host names that folder in full.
const char* TVOZADEzarer::DefaultSplashSourcePath() { return "symbols/internal"; }

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersionMacro = "VOZADEZARER_CONFIGURATION_SKINREQUIREDVERSION";
constexpr const char* kVersionPrefix = "SKINREQUIREDVERSION";

std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot + 1));
}

std::string Stem(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

// The whole file as bytes (binary mode, no conversion).
bool ReadBytes(const std::string& path, std::string& bytes, DString* error) {
  TFicheroUMB file;
  if (!file.Abre(TStringNomFitx(path.c_str()), FICHUMB_READ | FICHUMB_BINARY, error)) return false;
  const int64_t size = file.FileSize64();
  if (size < 0 || size > 256 * 1024 * 1024) {
    if (error) *error = "File too large";
    return false;
  }
  bytes.assign(static_cast<size_t>(size), '\0');
  const bool read = size == 0 || file.Lee(&bytes[0], size);
  file.CierraEx(false);
  if (!read && error) *error = "Error reading the file";
  return read;
}

// Closes a written file. False, with error set to what failed, when a write failed (wrote
// false, or an operator's write; the file is then closed without committing) or the close
// did: a reason is always this file's own, never one left in error by an earlier step.
bool CloseWritten(TFicheroUMB& file, DString& error, bool wrote = true) {
  error = "";
  if (!wrote || file.Fallo()) {
    const int failure = errno;
    file.CierraEx(false);
    error = "Error writing the file";
    if (failure) error << ": " << std::strerror(failure);
    return false;
  }
  errno = 0;
  if (file.CierraEx(true, &error)) return true;
  const int failure = errno;
  if (error.IsEmpty()) {
    error = "Error closing the file";
    if (failure) error << ": " << std::strerror(failure);
  }
  return false;
}

// Writes bytes to path; with safe the file object writes a temporary that replaces path
// only when complete.
bool WriteBytes(const std::string& path, const std::string& bytes, bool safe, DString* error) {
  DString reason;
  TFicheroUMB file;
  const int mode = FICHUMB_WRITE | FICHUMB_BINARY | (safe ? FICHUMB_TEMP : 0);
  if (!file.Abre(TStringNomFitx(path.c_str()), mode, &reason)) {
    if (error) *error = reason;
    return false;
  }
  errno = 0;  // a failed write leaves its own cause here, not an older one
  const bool wrote = bytes.empty() || file.Escribe(bytes.data(), static_cast<int64_t>(bytes.size()));
  const bool written = CloseWritten(file, reason, wrote);
  if (!written && error) *error = reason;
  return written;
}

bool ParseXml(TVOZADEzarerXml& document, const std::string& text) {
  std::string copy(text);
  return document.Parse(&copy[0]);
}

constexpr const char* kTemporaryPrefix = "ondrel_skin_";

// A private folder for the members being prepared, removed with everything in it. Its name
// carries the process id, so that the next compile can tell a folder left by a process that
// was killed from one that another compile is using.
class TTemporaryFolder {
 public:
  TTemporaryFolder() {
    const char* folder = getenv("TMPDIR");
    const std::string base = folder && *folder ? folder : "/tmp";
    // A compile killed part-way never reaches its own clean-up: the folders of ended
    // processes go first. Those of running processes (other compiles) stay.
    TFitxUtils::Borra_Temporales_Huerfanos(TStringNomFitx(base.c_str()), kTemporaryPrefix, "_", true);
    std::string pattern = JoinPath(base, kTemporaryPrefix + std::to_string(getpid()) + "_XXXXXX");
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~TTemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
  bool Ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A page used only to build and save a description: gives the compiler the loader's
// user-control expansion.
class TCompiledPage : public TVOZADEzarerElementPage {
 public:
  TCompiledPage(TVOZADEzarer* engine_, const char* name) : TVOZADEzarerElementPage(engine_, name) {}
  void Expand(TVOZADEzarerXml& document) { ExpandUserControls(document); }
};

struct TEntry {
  std::string path;  // the file on disk
  std::string name;  // its file name with extension
  std::string ext;   // lower-case extension
};

bool IsSkipped(const DString& name) { return name == "." || name == ".." || name == ".svn"; }

bool IsSkinExtension(const std::string& ext) {
  static const char* const kExtensions[] = {"png", "bmp", "xml", "css", "cgp", "cxml", "ttf", "otf", "svg"};
  for (const char* e : kExtensions)
    if (ext == e) return true;
  return false;
}

// Appends the files of folder (sorted) to list; restrict: only the skin's extensions;
// override: earlier entries of the same name (case ignored) are removed first.
void AddFolder(std::vector<TEntry>& list, const std::string& folder, bool skipSkinXml, bool restrict, bool override) {
  TIteradorFitx it;
  if (!it.Inicia(TStringNomFitx(JoinPath(folder, "*").c_str()))) return;
  while (it.Siguiente()) {
    if (it.EsCarpeta() || IsSkipped(it.Nombre())) continue;
    const std::string name(it.Nombre().c_str());
    if (skipSkinXml && LowerAscii(name) == "skin.xml") continue;
    const std::string ext = Extension(name);
    if (restrict && !IsSkinExtension(ext)) continue;
    if (override) {
      const std::string lower = LowerAscii(name);
      for (size_t i = list.size(); i-- > 0;)
        if (LowerAscii(list[i].name) == lower) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    list.push_back(TEntry{JoinPath(folder, name), name, ext});
  }
}

// Whether the list holds another ".xml" entry whose name contains text.
bool ListHasXmlContaining(const std::vector<TEntry>& list, const TEntry& self, const std::string& text) {
  for (const TEntry& entry : list)
    if (&entry != &self && entry.ext == "xml" && Stem(entry.name).find(text) != std::string::npos) return true;
  return false;
}

// Converts a bitmap file into the compiled bitmap format at target.
bool ConvertBitmap(const std::string& source, const std::string& target, DString& error) {
  TDibIGformat bitmap;
  DString reason;
  if (!bitmap.Lee(TStringNomFitx(source.c_str()), &reason)) {
    error = "Can't read bitmap ";
    error << source.c_str() << ": " << reason;
    return false;
  }
  bitmap.SetYDirection(false, 0);
  if (!bitmap.Guarda(TStringNomFitx(target.c_str()), &reason)) {
    error = "Can't write bitmap ";
    error << target.c_str() << ": " << reason;
    return false;
  }
  return true;
}

// The state that the compiler's mode changes, put back when the outermost use ends.
class TCompileMode {
 public:
  TCompileMode(TVOZADEzarer& engine, const DString& skinsFolder) : engine_(engine) {
    TVOZADEzarerConfiguration& config = engine.configuration;
    outermost_ = engine.skinCompilerDepth++ == 0;
    skinsPath_ = engine.skinsPath;
    checkSkinVersion_ = config.checkSkinVersion;
    fixedScale_ = engine.fixedScale;
    skinScale_ = config.skinScale;
    landscape_ = config.landscape;
    skinName_ = config.skinName;
    themeName_ = config.themeName;
    secondThemeName_ = config.secondThemeName;
    hadSkin_ = !skinsPath_.IsEmpty();
    engine.skinsPath = skinsFolder;
    config.checkSkinVersion = false;
    engine.fixedScale = true;
    config.skinScale = 1.0f;
  }
  ~TCompileMode() {
    TVOZADEzarerConfiguration& config = engine_.configuration;
    engine_.skinCompilerDepth--;
    engine_.skinsPath = skinsPath_;
    config.landscape = landscape_;
    config.checkSkinVersion = checkSkinVersion_;
    engine_.fixedScale = fixedScale_;
    config.skinScale = skinScale_;
    if (outermost_ && hadSkin_) {
      // The engine goes on with the skin it had before, its cached bitmaps read again with
      // their theme rules.
      DString skin = skinName_, error;
      engine_.LoadSkin(skin, themeName_.c_str(), secondThemeName_.c_str(), "", error);
    }
  }
  TCompileMode(const TCompileMode&) = delete;
  TCompileMode& operator=(const TCompileMode&) = delete;

 private:
  TVOZADEzarer& engine_;
  bool outermost_ = false;
  bool hadSkin_ = false;
  DString skinsPath_, skinName_, themeName_, secondThemeName_;
  bool checkSkinVersion_ = true;
  bool fixedScale_ = false;
  float skinScale_ = 1.0f;
  bool landscape_ = false;
};

// Sets the version attribute of the root element of a "skin.xml" text to version; false
// when the root has no version attribute.
bool SetRootVersion(std::string& text, int32_t version) {
  size_t pos = 0;
  // The root's start tag: the first '<' followed by a letter, past declarations and comments.
  for (;;) {
    pos = text.find('<', pos);
    if (pos == std::string::npos || pos + 1 >= text.size()) return false;
    const char next = text[pos + 1];
    if (text.compare(pos, 4, "<!--") == 0) {
      pos = text.find("-->", pos);
      if (pos == std::string::npos) return false;
      continue;
    }
    if ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || next == '_') break;
    pos++;
  }
  const size_t end = text.find('>', pos);
  if (end == std::string::npos) return false;
  for (size_t at = text.find("version=\"", pos); at != std::string::npos && at < end;
       at = text.find("version=\"", at + 1)) {
    const char before = text[at - 1];
    if (before != ' ' && before != '\t' && before != '\r' && before != '\n') continue;
    const size_t open = at + std::strlen("version=\"");
    const size_t close = text.find('"', open);
    if (close == std::string::npos || close > end) return false;
    text.replace(open, close - open, std::to_string(version));
    return true;
  }
  return false;
}

}  // namespace

// ---- raising the required version ----

namespace {

// Raises the version in the header text; the new version, or -1 with the reason in error.
int32_t RaiseHeaderVersion(std::string& header, DString& error) {
  size_t macro = std::string::npos;
  for (size_t at = header.find(kVersionMacro); at != std::string::npos; at = header.find(kVersionMacro, at + 1)) {
    // Only the definition counts, not a mention in a comment.
    const size_t lineStart = header.rfind('\n', at);
    const std::string before = header.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                             at - (lineStart == std::string::npos ? 0 : lineStart + 1));
    if (before.find("#define") != std::string::npos && before.find("//") == std::string::npos) {
      macro = at;
      break;
    }
  }
  if (macro == std::string::npos) {
    error = "The definition ";
    error << kVersionMacro << " is missing";
    return -1;
  }
  const size_t space = header.find(' ', macro);
  if (space == std::string::npos) {
    error = "The definition has no value";
    return -1;
  }
  const size_t lineFeed = header.find('\n', space);
  if (lineFeed == std::string::npos) {
    error = "The definition's line has no line feed";
    return -1;
  }
  size_t valueEnd = lineFeed;
  if (valueEnd > space && header[valueEnd - 1] == '\r') valueEnd--;  // keeps a CRLF line
  std::string value = header.substr(space + 1, valueEnd - space - 1);
  ReplaceAll(value, kVersionPrefix, "");
  for (char& c : value)
    if (c == '"') c = ' ';
  const size_t first = value.find_first_not_of(" \t");
  const size_t last = value.find_last_not_of(" \t");
  value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) {
    error = "The definition's value is not SKINREQUIREDVERSION and six digits";
    return -1;
  }
  const int32_t version = std::atoi(value.c_str()) + 1;
  if (version > 999999) {
    error = "The required version cannot be raised above 999999";
    return -1;
  }
  char text[40];
  std::snprintf(text, sizeof text, "\"%s%06d\"", kVersionPrefix, static_cast<int>(version));
  header.replace(space + 1, valueEnd - space - 1, text);
  return version;
}

}  // namespace

// ---- the operations ----

bool TVOZADEzarer::CompileSkins(const DString& skinsFolder, bool bumpVersion) {
  skinCompilerError = "";
  TCompileMode mode(*this, skinsFolder);
  DString versionText;
  if (bumpVersion) {
    std::string header;
    DString reason;
    const std::string headerPath(skinVersionHeaderPath.c_str());
    if (!ReadBytes(headerPath, header, &reason)) {
      skinCompilerError = "Can't open the required-version header ";
      skinCompilerError << headerPath.c_str() << ": " << reason;
      return false;
    }
    const int32_t version = RaiseHeaderVersion(header, reason);
    if (version < 0) {
      skinCompilerError = reason;
      skinCompilerError << " in " << headerPath.c_str();
      return false;
    }
    if (!WriteBytes(headerPath, header, true, &reason)) {
      skinCompilerError = "Can't write the required-version header ";
      skinCompilerError << headerPath.c_str() << ": " << reason;
      return false;
    }
    versionText << static_cast<int>(version);
  }
  if (!CompileSplashes()) return false;
  TIteradorFitx it;
  if (!it.Inicia(TStringNomFitx(JoinPath(std::string(skinsFolder.c_str()), "*").c_str()))) {
    skinCompilerError = "Can't read the skins folder ";
    skinCompilerError << skinsFolder;
    return false;
  }
  while (it.Siguiente()) {
    if (!it.EsCarpeta() || IsSkipped(it.Nombre())) continue;
    if (!CompileSkin(skinsFolder, it.Nombre(), versionText)) return false;
  }
  return true;
}

bool TVOZADEzarer::CompileSplashes() {
  skinCompilerError = "";
  VectorS<TStringNomFitx> files;
  if (splashSourcePath.IsEmpty() || !Find_ExtFiles_Rec(TStringNomFitx(splashSourcePath.c_str()), "bmp", files))
    return true;  // no splash folder: nothing to convert
  for (int32_t i = 0; i < files.Count(); i++) {
    const std::string path(files.At(i)->c_str());
    if (path.find("pageSplash") == std::string::npos) continue;
    TStringNomFitx target(path.c_str());
    target.Cambia_Ext("cbmp");
    if (!ConvertBitmap(path, target.c_str(), skinCompilerError)) return false;
  }
  return true;
}

bool TVOZADEzarer::CompileSkin(const DString& skinsFolderArg, const DString& skinNameArg, const DString& versionText) {
  skinCompilerError = "";
  // Copies: the arguments may be the engine's own texts, which loading overwrites.
  const DString skinsFolder = skinsFolderArg;
  const DString skinName = skinNameArg;
  if (skinName == "base") return true;
  TCompileMode mode(*this, skinsFolder);
  const std::string skins(skinsFolder.c_str());
  const std::string skinFolder = JoinPath(skins, skinName.c_str());
  const std::string skinXml = JoinPath(skinFolder, "skin.xml");
  DString reason;

  // The source "skin.xml" gets the new version first, so loading sees what is stored.
  {
    std::string bytes;
    if (!ReadBytes(skinXml, bytes, &reason)) {
      skinCompilerError = "Can't open ";
      skinCompilerError << skinXml.c_str() << ": " << reason;
      return false;
    }
    if (!versionText.IsEmpty() && SetRootVersion(bytes, versionText.atoi()) &&
        !WriteBytes(skinXml, bytes, true, &reason)) {
      skinCompilerError = "Can't write ";
      skinCompilerError << skinXml.c_str() << ": " << reason;
      return false;
    }
  }

  DString loadName = skinName, loadError;
  if (!LoadSkin(loadName, "", "", "", loadError) || loadName != skinName) {
    skinCompilerError = "Can't load skin ";
    skinCompilerError << skinName << ": " << loadError;
    return false;
  }
  const DString defaultSkin = configuration.defaultSkinName;

  // The file list: base, then the default skin, then the skin's own files, a later file of
  // a name replacing an earlier one.
  std::vector<TEntry> list;
  AddFolder(list, JoinPath(skins, "base"), true, false, false);
  if (defaultSkin != "base") AddFolder(list, JoinPath(skins, defaultSkin.c_str()), true, true, true);
  AddFolder(list, skinFolder, false, true, true);
  for (size_t i = list.size(); i-- > 0;) {
    const TEntry& entry = list[i];
    if ((entry.ext == "ttf" || entry.ext == "otf") && !fontManager.IsFileLoaded(entry.name.c_str()))
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }

  TTemporaryFolder temporary;
  if (!temporary.Ok()) {
    skinCompilerError = "Can't create a temporary folder";
    return false;
  }
  const std::string archivePath = JoinPath(skins, (std::string(skinName.c_str()) + ".cskin"));
  TArchivoMultipleWrite archive;
  reason = "";
  if (!archive.Create(TStringNomFitx(archivePath.c_str()), &reason)) {
    skinCompilerError = "Can't create ";
    skinCompilerError << archivePath.c_str() << ": " << reason;
    return false;
  }
  auto add = [&](const std::string& file, const std::string& member) {
    reason = "";
    if (archive.AddFile(TStringNomFitx(file.c_str()), member.c_str(), &reason)) return true;
    skinCompilerError = "Can't add ";
    skinCompilerError << member.c_str() << " to " << archivePath.c_str();
    if (!reason.IsEmpty()) skinCompilerError << ": " << reason;
    return false;
  };

  for (const TEntry& entry : list) {
    const std::string stem = Stem(entry.name);
    if (entry.ext == "png" || entry.ext == "bmp") {
      const std::string member = stem + ".cbmp";
      const std::string target = JoinPath(temporary.Path(), member);
      if (!ConvertBitmap(entry.path, target, skinCompilerError) || !add(target, member)) return false;
    } else if (LowerAscii(entry.name) == "skin.xml") {
      DString text;
      if (!ReadWholeText(TStringNomFitx(entry.path.c_str()), text)) {
        skinCompilerError = "Can't read ";
        skinCompilerError << entry.path.c_str();
        return false;
      }
      std::string out(text.c_str());
      ReplaceAll(out, "\"png\"", "\"cbmp\"");
      ReplaceAll(out, ".bmp", ".cbmp");
      ReplaceAll(out, "value=\"default\"", "value=\"default.cskin\"");
      ReplaceAll(out, "value=\"base\"", "value=\"base.cskin\"");
      TVOZADEzarerXml document;
      ParseXml(document, out);
      TVOZADEzarerXml* themes = document.GetChild("themes");
      if (themes && themes->GetAttributeBool("inheritsFromDefaultSkin", false)) {
        DString defaultText;
        TVOZADEzarerXml defaults;
        if (ReadWholeText(TStringNomFitx(JoinPath(JoinPath(skins, defaultSkin.c_str()), "skin.xml").c_str()), defaultText) &&
            ParseXml(defaults, defaultText.c_str())) {
          if (const TVOZADEzarerXml* defaultThemes = defaults.GetChild("themes")) {
            TVOZADEzarerTheme::MergeThemes(themes, defaultThemes);
            out = document.ToString().c_str();
          }
        }
      }
      const std::string target = JoinPath(temporary.Path(), "skin.xml");
      std::string bytes("\xEF\xBB\xBF");  // a UTF-8 text file, as text files are written
      bytes += out;
      if (!WriteBytes(target, bytes, false, &reason)) {
        skinCompilerError = "Can't write ";
        skinCompilerError << target.c_str() << ": " << reason;
        return false;
      }
      if (!add(target, "skin.xml")) return false;
    } else if (entry.ext == "xml") {
      // Variants: a file whose counterpart exists makes only its own orientation.
      const bool isLandscape = stem.find("Landscape") != std::string::npos;
      std::string pageName = stem;
      ReplaceAll(pageName, "Landscape", "");
      bool portrait = true, landscape = true;
      if (!isLandscape && ListHasXmlContaining(list, entry, stem + "Landscape")) landscape = false;
      if (isLandscape && ListHasXmlContaining(list, entry, pageName)) portrait = false;
      for (int32_t variant = 0; variant < 2; variant++) {
        const bool wantLandscape = variant == 1;
        if (wantLandscape ? !landscape : !portrait) continue;
        configuration.landscape = wantLandscape;
        const std::string member = pageName + (wantLandscape ? "Landscape" : "") + ".cpage";
        // The text is looked up by the page's name as page loading does, so a landscape file
        // serves the landscape variant and a portrait file stands in for a missing one.
        TCompiledPage page(this, pageName.c_str());
        DString text, fileName((pageName + ".xml").c_str());
        reason = "";
        page.resourceManager.ReadTextFile(text, fileName, &reason);
        if (text.IsEmpty()) {
          skinCompilerError = "Can't read page ";
          skinCompilerError << entry.path.c_str() << ": " << reason;
          return false;
        }
        std::string source(text.c_str());
        ReplaceAll(source, ".bmp", ".cbmp");
        TVOZADEzarerXml document;
        if (!ParseXml(document, source)) {
          skinCompilerError = "Broken page ";
          skinCompilerError << fileName << " (from " << entry.path.c_str() << ")";
          return false;
        }
        const std::string target = JoinPath(temporary.Path(), member);
        TFicheroUMB output;
        reason = "";
        if (!output.Abre(TStringNomFitx(target.c_str()), FICHUMB_WRITE | FICHUMB_BINARY, &reason)) {
          skinCompilerError = "Can't write ";
          skinCompilerError << target.c_str() << ": " << reason;
          return false;
        }
        // An element that cannot be built ends the engine (an error box, then Terminate);
        // here that fails the compile instead.
        const bool wasExiting = exiting;
        exiting = false;
        if (member.find("usercontrol") != std::string::npos) {
          document.SetAttribute("usercontrolexpanded", "true");
          document.SetAttribute("id", pageName.c_str());
          configuration.styleSheet.Apply(&document);
          TVOZADEzarerElementUserControl control;
          control.tag = "usercontrol/";
          control.tag << pageName.c_str();
          control.Create(this, &page, nullptr, &document, nullptr);
          errno = 0;  // a failed write leaves its own cause here, not an older one
          control.Save(output);
        } else {
          page.Expand(document);
          configuration.styleSheet.Apply(&document);
          page.Create(this, &page, nullptr, &document, nullptr);
          errno = 0;
          page.Save(output);
        }
        const bool failed = exiting;
        exiting = wasExiting;
        if (failed) {
          output.CierraEx(false);
          skinCompilerError = "Page ";
          skinCompilerError << fileName << " (from " << entry.path.c_str() << ") cannot be built";
          return false;
        }
        if (!CloseWritten(output, reason)) {
          skinCompilerError = "Can't write ";
          skinCompilerError << target.c_str() << ": " << reason;
          return false;
        }
        if (!add(target, member)) return false;
      }
    } else if (entry.ext == "cgp" || entry.ext == "ttf" || entry.ext == "otf" || entry.ext == "svg") {
      if (!add(entry.path, entry.name)) return false;
    }
  }
  configuration.landscape = false;
  reason = "";
  if (!archive.CloseCreate(&reason)) {
    skinCompilerError = "Can't write ";
    skinCompilerError << archivePath.c_str() << ": " << reason;
    return false;
  }
  return true;
}

bool TVOZADEzarer::UnpackSkin(const DString& archiveName) {
  skinCompilerError = "";
  InstalaManejadorCSkin();
  TStringNomFitx archive;
  const std::string given(archiveName.c_str());
  if (given.find('/') != std::string::npos || given.find('\\') != std::string::npos)
    archive = archiveName;
  else
    archive = JoinPath(skinsPath.c_str(), given).c_str();
  std::string name(archive.nom_fitx_ext());
  ReplaceAll(name, ".cskin", "");
  const std::string folder = JoinPath(JoinPath(archive.npath().c_str(), name), "decompiled");
  // Unpacked privately first: a broken archive leaves no half of itself in the folder.
  TTemporaryFolder temporary;
  if (!temporary.Ok()) {
    skinCompilerError = "Can't create a temporary folder";
    return false;
  }
  DString reason;
  if (!TFitxUtils::SplitFile(archive, TStringNomFitx(temporary.Path().c_str()), true, reason, nullptr)) {
    skinCompilerError = "Can't unpack ";
    skinCompilerError << archive << ": " << reason;
    return false;
  }
  std::error_code failure;
  fs::create_directories(folder, failure);
  TIteradorFitx it;
  it.Inicia(TStringNomFitx(JoinPath(temporary.Path(), "*").c_str()));
  while (it.Siguiente()) {
    if (it.EsCarpeta()) continue;
    const std::string target = JoinPath(folder, it.Nombre().c_str());
    DString copyError;
    if (!TFitxUtils::Copy_File(it.Path(), TStringNomFitx(target.c_str()), copyError, true, nullptr)) {
      skinCompilerError = "Can't unpack into ";
      skinCompilerError << folder.c_str() << ": " << copyError;
      return false;
    }
  }
  return true;
}
