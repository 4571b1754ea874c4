/*
 * Fetches images over the network for page elements without blocking the user-interface thread. A
 * request turns the element's id and a flag into a short tag that travels with the download. When
 * the download ends, its thread packs the tag and result into one line of text and posts it to the
 * engine. Back on the user-interface side the element is looked up again by id, so one that has
 * vanished in the meantime is simply not found. Shutdown ends the thread before it deletes
 * temporary files and drops the engine link.
 */
#include "core/DownloadManager.h"

#include "core/Command.h"
#include "Download.h"
#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "FileWalk.h"
#include "NomFitx.h"
#include "Services.h"
#include "core/VOZADEzarer.h"

namespace {

// Shared by TempFileName and the clean-up mask in Shutdown, so files are found again only while
// both use it.
const char kTempPrefix[] = "tempuiedm";
const char kEndPrefix[] = "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread(";

// Takes both cases of hex digit; -1 tells UnescapeField that the sequence is not an escape.
int32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

VOZADEzarerDownloadManager::VOZADEzarerDownloadManager(TVOZADEzarer* engine_) : engine(engine_) {}

VOZADEzarerDownloadManager::~VOZADEzarerDownloadManager() { Shutdown(); }

DString VOZADEzarerDownloadManager::TempFileName(int32_t uniqueId) const {
  DString name(kTempPrefix);
  DString number;
  number.Dsprintf("%d", static_cast<int>(uniqueId));
  name += number;
  // The random part keeps two downloads for the same element from writing to one file.
  name += Rand::RandomText(8);
  TStringNomFitx path;
  path.Set_Path_y_Fitx(engine ? engine->tempPath.c_str() : "", name.c_str());
  return path;
}

void VOZADEzarerDownloadManager::GetBitmapAsync(TVOZADEzarerElement* element, const char* url, const char* fileName,
                                                bool flag) {
  if (!engine || !element) return;
  if (!downloadThread) downloadThread = new TThreadFileDownload();
  const TStringNomFitx target(fileName && fileName[0] ? DString(fileName) : TempFileName(element->uniqueId));
  DString tag;
  tag.Dsprintf("%d", static_cast<int>(element->uniqueId));
  // CompletionText reads this mark back: "17#" means element 17 with the flag set, "17" the same
  // element without it.
  if (flag) tag += '#';
  downloadThread->DownLoadFile(target, url ? url : "", tag.c_str(), &VOZADEzarerDownloadManager::OnDownloadEnd, this,
                               nullptr);
}

DString VOZADEzarerDownloadManager::EscapeField(const DString& text) {
  DString out;
  for (int32_t i = 0; i < text.Strlen(); i++) {
    const char c = text[i];
    switch (c) {
      // The escape sign itself must be escaped: a file really named "a%2Cb" travels as "a%252Cb",
      // or it would come back as "a,b".
      case '%': out += "%25"; break;
      case '(': out += "%28"; break;
      case ')': out += "%29"; break;
      case ',': out += "%2C"; break;
      default: out += c;
    }
  }
  return out;
}

DString VOZADEzarerDownloadManager::UnescapeField(const DString& text) {
  DString out;
  const int32_t n = text.Strlen();
  for (int32_t i = 0; i < n; i++) {
    const char c = text[i];
    // Both digits must lie inside the text; a '%' nearer the end is copied as it stands.
    if (c == '%' && i + 2 < n) {
      const int32_t hi = HexValue(text[i + 1]);
      const int32_t lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%2C" gives 2 * 16 + 12 = 44, the comma. The index then skips both digits.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// For tag "17#", ok, file "a,b.jpg" and type "image/png" the text ends in
// "(17,1,a%2Cb.jpg,image/png,1)".
DString VOZADEzarerDownloadManager::CompletionText(const DString& tag, bool ok, const DString& file,
                                                   const DString& mime) {
  DString id = tag;
  bool flag = false;
  const int32_t hash = tag.strchr(0, '#');
  if (hash >= 0) {
    id = tag.SubString(0, hash);
    flag = true;
  }
  DString text(kEndPrefix);
  text += id;
  text += ok ? ",1," : ",0,";
  text += EscapeField(file);
  text += ',';
  text += EscapeField(mime);
  text += flag ? ",1)" : ",0)";
  return text;
}

void VOZADEzarerDownloadManager::OnDownloadEnd(void* user, TDownloadFileData& data, bool ok) {
  auto* manager = static_cast<VOZADEzarerDownloadManager*>(user);
  if (!manager || !manager->engine) return;
  // The type later decides the extension the file is given, so a missing one is guessed from the
  // source name; for other extensions it stays empty and the file keeps its name.
  if (data.mimeType.IsEmpty()) {
    const TStringNomFitx source(data.source);
    if (source.es_extension("jpg") || source.es_extension("jpeg"))
      data.mimeType = "image/jpg";
    else if (source.es_extension("png"))
      data.mimeType = "image/png";
  }
  const DString text = CompletionText(data.tag, ok, data.localFile, data.mimeType);
  manager->engine->PostEvent(TVOZADEzarerCommand(nullptr, text.c_str()));
}

void VOZADEzarerDownloadManager::GetBitmapAsyncEndInUIThread(int32_t uniqueId, bool ok, const DString& file,
                                                             const DString& mime, bool flag) {
  // Recorded before the early returns, so failed downloads and unknown ids show up here too.
  endCalls++;
  lastEndUniqueId = uniqueId;
  lastEndOk = ok;
  lastEndFile = file;
  lastEndMime = mime;
  lastEndFlag = flag;
  if (!engine) return;

  TVOZADEzarerElementPage* page = nullptr;
  TVOZADEzarerElement* element = nullptr;
  for (int32_t i = 0; i < engine->pages.Count() && !element; i++) {
    element = engine->pages.At(i)->FindByUniqueId(uniqueId);
    if (element) page = engine->pages.At(i);
  }
  // After a failed download the element keeps the image it had, and its page gets no event.
  if (!element || !ok) return;

  // The bitmap reader picks the format by extension: give the file the one its type names.
  const char* extension = nullptr;
  if (mime == "image/jpg" || mime == "image/jpeg")
    extension = ".jpg";
  else if (mime == "image/png")
    extension = ".png";
  else if (mime == "image/bmp")
    extension = ".bmp";
  TStringNomFitx name(file);
  if (extension) {
    TStringNomFitx renamed(file);
    // The extension is appended, not replaced: "photo.png" of type "image/jpeg" becomes
    // "photo.png.jpg". A temporary file keeps its prefix this way, so Shutdown still finds it.
    renamed += extension;
    // A file left by an earlier download of the same target would stop the move (and its
    // old picture would be loaded): it goes first.
    if (TFitxUtils::Existe_Archivo_Disco(renamed)) TFitxUtils::Delete_File(renamed);
    TFitxUtils::Move_File(TStringNomFitx(file), renamed);
    name = renamed;
  }

  element->imageBitmap = page->resourceManager.GetBitmap(name.c_str(), false, flag);
  TVOZADEzarerCommand event(nullptr, "imageAsyncEnd", element);
  page->OnCommand(event);
  // The handler may have closed or rebuilt the page; only a page still on the stack is laid
  // out and repainted.
  for (int32_t i = 0; i < engine->pages.Count(); i++) {
    // Only the pointer is compared here; the page is not touched until it has been found on the
    // stack.
    if (engine->pages.At(i) != page) continue;
    page->Relayout();
    page->Invalidate();
    break;
  }
}

void VOZADEzarerDownloadManager::Shutdown() {
  // The thread goes first: its callback reads the engine link, and a download still running
  // could otherwise write a temporary file after the clean-up below.
  if (downloadThread) {
    downloadThread->Cancel();
    delete downloadThread;  // joins the thread
    downloadThread = nullptr;
  }
  if (engine) {
    TStringNomFitx pattern;
    DString mask(kTempPrefix);
    mask += '*';
    pattern.Set_Path_y_Fitx(engine->tempPath.c_str(), mask.c_str());
    TIteradorFitx it;
    if (it.Inicia(pattern)) {
      while (it.Siguiente())
        if (!it.EsCarpeta()) TFitxUtils::Delete_File(it.Path());
    }
  }
  // With the link cleared, later requests return at once and a second Shutdown, such as the
  // destructor's, has nothing left to do.
  engine = nullptr;
}
