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
  // The sender is read here, where reading it is safe: a post with a sender comes from the
  // user-interface thread, which owns the elements. Another thread's sender may be deleted
  // while it posts, so such a post is refused before anything reads it.
  const bool inUIThread = InUIThread();
  TVOZADEzarerPostedRecord queued;
  if (record.sender && inUIThread) {
    queued.senderEngine = record.sender->engine;
    queued.senderId = record.sender->uniqueId;
    queued.senderIsPage = dynamic_cast<const TVOZADEzarerElementPage*>(record.sender) != nullptr;
  }
  TCriticalSectionUMBEntra guard(queueLock);
  if (record.sender && !inUIThread) {
    postsRefusedSender++;
    return false;
  }
  if (record.name == kDataModified) {
    for (int32_t i = 0; i < postedEvents.Count(); i++)
      if (postedEvents.At(i)->record.name == record.name) return true;
  }
  if (postedEvents.Count() >= kMaxPostedEvents) {
    postsRefusedFull++;
    return false;
  }
  queued.record = record;
  postedEvents.Add(queued);
  Wake();
  return true;
}

bool TVOZADEzarer::PopPostedRecord(TVOZADEzarerPostedRecord& out) {
  TCriticalSectionUMBEntra guard(queueLock);
  if (postedEvents.Count() == 0) return false;
  out = *postedEvents.At(0);
  postedEvents.RemoveAndDelete(0);
  return true;
}

bool TVOZADEzarer::PopPostedEvent(TVOZADEzarerCommand& out) {
  TVOZADEzarerPostedRecord oldest;
  if (!PopPostedRecord(oldest)) return false;
  out.sender = oldest.record.sender;
  out.name = oldest.record.name;
  out.argument = oldest.record.argument;
  out.firstValue = oldest.record.firstValue;
  out.secondValue = oldest.record.secondValue;
  out.object = oldest.record.object;
  out.elapsed = oldest.record.elapsed;
  return true;
}

int32_t TVOZADEzarer::GetPostedEventCount() const {
  TCriticalSectionUMBEntra guard(queueLock);
  return postedEvents.Count();
}

int64_t TVOZADEzarer::GetPostsRefusedFull() const {
  TCriticalSectionUMBEntra guard(queueLock);
  return postsRefusedFull;
}

int64_t TVOZADEzarer::GetPostsRefusedSender() const {
  TCriticalSectionUMBEntra guard(queueLock);
  return postsRefusedSender;
}

bool TVOZADEzarer::InUIThread() const { return std::this_thread::get_id() == uiThread; }

int32_t TVOZADEzarer::DropPostedEventsFrom(const TVOZADEzarerElement* element) {
  if (!element) return 0;
  TCriticalSectionUMBEntra guard(queueLock);
  int32_t dropped = 0;
  for (int32_t i = postedEvents.Count() - 1; i >= 0; i--) {
    if (postedEvents.At(i)->record.sender == element) {
      postedEvents.RemoveAndDelete(i);
      dropped++;
    }
  }
  return dropped;
}

TVOZADEzarerElement* TVOZADEzarer::FindPostedSender(const TVOZADEzarerElement* link, int32_t id) const {
  for (int32_t i = 0; i < pages.Count(); i++) {
    TVOZADEzarerElement* found = pages.At(i)->FindByUniqueId(id);
    if (found) return found == link ? found : nullptr;
  }
  return nullptr;
}

void TVOZADEzarer::DispatchPostedEvents() {
  if (GetPostedEventCount() == 0) return;
  TVOZADEzarerEventScope scope(this);
  TVOZADEzarerPostedRecord queued;
  for (;;) {
    if (!PopPostedRecord(queued)) break;
    TVOZADEzarerCommand& record = queued.record;
    // Every record starts with the default answer, whatever the poster left there.
    record.result = false;
    record.handled = true;
    if (record.sender) {
      // A record of another engine's element ends this pass; the rest waits for the next tick.
      if (queued.senderEngine != this) break;
      // The sender as it is now: a page that left the stack takes its records with it; any
      // other element only travels along, so its record goes on without it.
      record.sender = FindPostedSender(record.sender, queued.senderId);
      if (!record.sender && queued.senderIsPage) continue;
    }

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
