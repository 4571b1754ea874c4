#include "core/Command.h"

TVOZADEzarerCommand::TVOZADEzarerCommand() = default;

TVOZADEzarerCommand::TVOZADEzarerCommand(TVOZADEzarerElement* sender_, const char* name_)
    : sender(sender_), name(name_ ? name_ : "") {}

TVOZADEzarerCommand::TVOZADEzarerCommand(TVOZADEzarerElement* sender_, const char* name_, int32_t second,
                                         int32_t first)
    : sender(sender_), name(name_ ? name_ : ""), firstValue(first), secondValue(second) {}

TVOZADEzarerCommand::TVOZADEzarerCommand(TVOZADEzarerElement* sender_, const char* name_, void* object_)
    : sender(sender_), name(name_ ? name_ : ""), object(object_) {}

TVOZADEzarerCommand::TVOZADEzarerCommand(const TVOZADEzarerCommand& other) = default;

TVOZADEzarerCommand& TVOZADEzarerCommand::operator=(const TVOZADEzarerCommand& other) = default;

TVOZADEzarerCommand::~TVOZADEzarerCommand() = default;

// ---- The engine's posted-event queue --------------------------------------------------------

#include "elements/Element.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"

namespace {

const char kDataModified[] = "zarnEngine_datosModificados";
const char kDownloadEnd[] = "VOZADEzarerDownloadManager.GetBitmapAsyncEndInUIThread";
const char kElementCommand[] = "VOZADEzarerElement:";

// Whether name begins with prefix (its position in the name is 0).
bool BeginsWith(const DString& name, const char* prefix) { return name.strstr(prefix) == 0; }

}  // namespace

bool TVOZADEzarer::PostEvent(const TVOZADEzarerCommand& record) {
  TCriticalSectionUMBEntra guard(queueLock);
  if (record.name == kDataModified) {
    for (int32_t i = 0; i < postedEvents.Count(); i++)
      if (postedEvents.At(i)->name == record.name) return true;
  }
  postedEvents.Add(record);
  Wake();
  return true;
}

bool TVOZADEzarer::PopPostedEvent(TVOZADEzarerCommand& out) {
  TCriticalSectionUMBEntra guard(queueLock);
  if (postedEvents.Count() == 0) return false;
  const TVOZADEzarerCommand* oldest = postedEvents.At(0);
  out.sender = oldest->sender;
  out.name = oldest->name;
  out.argument = oldest->argument;
  out.firstValue = oldest->firstValue;
  out.secondValue = oldest->secondValue;
  out.object = oldest->object;
  out.elapsed = oldest->elapsed;
  postedEvents.RemoveAndDelete(0);
  return true;
}

int32_t TVOZADEzarer::GetPostedEventCount() const {
  TCriticalSectionUMBEntra guard(queueLock);
  return postedEvents.Count();
}

int32_t TVOZADEzarer::DropPostedEventsFrom(const TVOZADEzarerElement* element) {
  if (!element) return 0;
  TCriticalSectionUMBEntra guard(queueLock);
  int32_t dropped = 0;
  for (int32_t i = postedEvents.Count() - 1; i >= 0; i--) {
    if (postedEvents.At(i)->sender == element) {
      postedEvents.RemoveAndDelete(i);
      dropped++;
    }
  }
  return dropped;
}

void TVOZADEzarer::DispatchPostedEvents() {
  if (GetPostedEventCount() == 0) return;
  TVOZADEzarerCommand record;
  for (;;) {
    // Every record starts with the default answer: a handler's result or cleared handled
    // flag must not leak into the next record.
    record.result = false;
    record.handled = true;
    if (!PopPostedEvent(record)) break;
    // A record of another engine's element ends this pass; the rest waits for the next tick.
    if (record.sender && record.sender->engine != this) break;

    if (BeginsWith(record.name, kDownloadEnd)) {
      const int32_t open = record.name.strchr(0, '(');
      DString inner = record.name.SubString(open + 1);
      if (inner.Strlen() > 999) inner = inner.SubString(0, 999);
      const int32_t close = inner.strchr(0, ')');
      if (close >= 0) inner = inner.SubString(0, close);
      VectorS<DString> parts(5, 2);
      inner.Separa_En_Palabras(",", parts, -1, true);
      if (parts.Count() >= 5) {
        // The file and MIME fields arrive escaped (a path may hold ',' or ')').
        downloadManager.GetBitmapAsyncEndInUIThread(
            parts.At(0)->atoi(), *parts.At(1) == "1", VOZADEzarerDownloadManager::UnescapeField(*parts.At(2)),
            VOZADEzarerDownloadManager::UnescapeField(*parts.At(3)), *parts.At(4) == "1");
      }
    } else if (BeginsWith(record.name, kElementCommand)) {
      const int32_t first = record.name.strchr(0, ':');
      const int32_t uniqueId = record.name.SubString(first + 1).atoi();
      const int32_t second = record.name.strchr(first + 1, ':');
      for (int32_t i = 0; i < pages.Count(); i++) {
        TVOZADEzarerElement* element = pages.At(i)->FindByUniqueId(uniqueId);
        if (!element) continue;
        record.name = second >= 0 ? record.name.SubString(second + 1) : DString();
        element->OnCommand(record);
        break;
      }
    } else if (auto* page = dynamic_cast<TVOZADEzarerElementPage*>(record.sender)) {
      page->OnCommand(record);
    } else if (callbackCommand) {
      callbackCommand(callbackUserData, record.name, record.argument, record.elapsed, &record.handled,
                      record.object);
    }
  }
}
