/*
 * Masks password values in each line, then keeps it in a bounded list in memory and, while a file
 * is open, appends it there too. Addf formats and hands over to Add, so masking happens in one
 * place. One mutex covers both the list and the file handle, so both get lines in the same order;
 * the detail bits are atomic and need no lock.
 */
#include "engine/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kMaxLines = 20000;
}

std::string RedactaClaves(const std::string& text) {
  static const std::string kClave = "/pwd=";
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(kClave, from);
    if (at == std::string::npos) break;
    const size_t value = at + kClave.size();
    // In "a /pwd=xy b" the key stands at 2, value is 7 and end is 9, so "xy" becomes "***" and the
    // search goes on from the blank. An empty value gets "***" too.
    size_t end = value;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r') ++end;
    out.append(text, from, value - from);
    out += "***";
    from = end;
  }
  if (from == 0) return text;
  out.append(text, from, std::string::npos);
  return out;
}

TEngineJournal& TEngineJournal::Global() {
  // Never destroyed: engine objects may still write while static objects go away.
  static TEngineJournal* journal = new TEngineJournal();
  return *journal;
}

TEngineJournal::~TEngineJournal() {
  if (file_) std::fclose(file_);
}

void TEngineJournal::Add(const char* line) {
  std::string text = RedactaClaves(line ? line : "");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::lock_guard<std::mutex> g(mutex_);
  // A full list drops its oldest 2000 lines at once, so the remaining ones are moved once per 2000
  // additions, not on each.
  if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 10);
  lines_.push_back(text);
  if (file_) {
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
}

void TEngineJournal::Addf(const char* format, ...) {
  char buf[2048];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 2047 characters.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  Add(buf);
}

bool TEngineJournal::SetFile(const char* path, DString* error) {
  std::lock_guard<std::mutex> g(mutex_);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!path || !path[0]) return true;
  // The journal holds account names: created owner-only, and an older journal file that
  // others could read is made owner-only too (a terminal or a pipe is left as it is).
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
  struct stat st {};
  bool usable = fd >= 0 && ::fstat(fd, &st) == 0;
  // open applies its mode only to a file it creates, so an existing one with group or other bits,
  // such as 0644, is narrowed here; if that fails, the file is refused.
  if (usable && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) usable = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  if (usable) file_ = ::fdopen(fd, "a");
  if (!file_) {
    // close may change errno, which the message below still needs.
    const int savedErrno = errno;
    if (fd >= 0) ::close(fd);
    errno = savedErrno;
    if (error) {
      *error = "Cannot open the engine journal ";
      *error << path << ": " << std::strerror(errno);
    }
    return false;
  }
  return true;
}

void TEngineJournal::OpenFromEnvironment() {
  const char* path = std::getenv("ONDREL_ENGINE_JOURNAL");
  if (path && path[0]) SetFile(path);
}

void TEngineJournal::SetDetail(uint32_t bits) { detail_.store(bits); }

bool TEngineJournal::Wants(uint32_t bit) const { return (detail_.load() & bit) != 0; }

std::vector<std::string> TEngineJournal::Lines() const {
  std::lock_guard<std::mutex> g(mutex_);
  return lines_;
}

int32_t TEngineJournal::Count(const char* text) const {
  if (!text) return 0;
  std::lock_guard<std::mutex> g(mutex_);
  int32_t n = 0;
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) n++;
  return n;
}

// Lines already written to the file stay there.
void TEngineJournal::Clear() {
  std::lock_guard<std::mutex> g(mutex_);
  lines_.clear();
}
