// The engine's call journal: one line per facade call, command run, end call and callback
// fired, kept in memory (for tests) and, when a file is named, appended to that file. Field
// reads, command-state queries and drawing are journaled only when asked (SetDetail), since
// they happen on every paint.
//
// Process-wide (the owner-less engine functions write to it too); every operation may be
// called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "DString.h"

// The text with the value of every "/pwd=" key (up to the next blank or the end) replaced by
// "***": every line the engine writes (journal, log) goes through it, so that no password
// reaches a log even when a caller passed one by mistake.
std::string RedactaClaves(const std::string& text);

class TEngineJournal {
 public:
  // What the journal records besides the calls: bits for SetDetail.
  enum : uint32_t { kLecturasCampo = 1, kConsultasEstado = 2, kPintado = 4 };

  static TEngineJournal& Global();

  // Appends one line (a trailing line break is not needed).
  void Add(const char* line);
  void Addf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Appends to the file as well (created when missing); an empty path closes it. False,
  // with the reason in error, when it cannot be opened.
  bool SetFile(const char* path, DString* error = nullptr);
  // Opens the file named by the environment variable ONDREL_ENGINE_JOURNAL, when set.
  void OpenFromEnvironment();

  void SetDetail(uint32_t bits);
  bool Wants(uint32_t bit) const;

  // The lines in memory (the newest 20000), oldest first.
  std::vector<std::string> Lines() const;
  // Number of lines that contain text.
  int32_t Count(const char* text) const;
  bool Contains(const char* text) const { return Count(text) > 0; }
  void Clear();

 private:
  TEngineJournal() = default;
  ~TEngineJournal();

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::FILE* file_ = nullptr;
  std::atomic<uint32_t> detail_{0};
};

// The process's journal: the engine's files write J().Add(...).
inline TEngineJournal& J() { return TEngineJournal::Global(); }
// A truth value as the journal lines write it.
inline const char* JournalBool(bool b) { return b ? "true" : "false"; }
