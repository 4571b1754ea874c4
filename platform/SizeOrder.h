// Which size the main window ends at when the program and the user both give it one.
//
// Leaving full screen (or the maximised state) the program asks once for the size the window
// had before; a window manager may also put back a size of its own. The user may give the
// window a size meanwhile: drag its edge, or have a tool resize it. The window system applies
// these one after the other and reports every size it applied, in that order, so the
// program's restore can land after the user's size and override it. The last size asked for
// wins: a size that neither the program nor the window manager's answer to it asked for,
// reported after the message that made the program leave, is the user's, asked after the
// restore; when a restore lands after it, the user's size is asked for again. A size the user
// gave before that message (during full screen) is older than the restore, which wins.
//
// Message numbers tell what came after what: the platform queue numbers the messages it
// queues, and a size report is stamped with the count of messages queued before it.
#pragma once

#include <cstdint>
#include <vector>

struct TWinSize {
  int32_t width = 0;
  int32_t height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const TWinSize& o) const { return width == o.width && height == o.height; }
  bool operator!=(const TWinSize& o) const { return !(*this == o); }
};

class TWindowSizeOrder {
 public:
  // An ask whose report has not come this long after it gets none (a window manager that
  // refused it, a size the window had already): the restore is over.
  static constexpr double kAnswerMs = 2000.0;

  // The program takes the window from `normal` to `large` (full screen, maximised). Until
  // `large` itself is applied, the sizes applied on the way are the window manager's versions
  // of the program's asks.
  void Enlarge(TWinSize normal, TWinSize large);

  // The program leaves full screen for the normal window while it handles the message
  // numbered `asking`. Returns the size to ask for: the earlier one, or the user's when the
  // user gave one after that message.
  TWinSize Restore(uint64_t asking, double nowMs);

  // The window system applied `size`, reported after `number` messages had been queued.
  // Returns the size to ask for again (the user's, which a restore has just
  // overridden), or an empty size.
  TWinSize Applied(TWinSize size, uint64_t number, double nowMs);

  bool Restoring() const { return restoring_; }

 private:
  bool Known(TWinSize size) const;

  TWinSize normal_;
  TWinSize large_;
  std::vector<TWinSize> known_;  // the program's sizes since the window was enlarged
  bool enlarging_ = false;       // `large_` not applied yet

  TWinSize current_;              // the last size applied
  TWinSize lastOther_;            // the last size applied that the program did not ask for
  uint64_t lastOtherNumber_ = 0;  // its report's place in the queue

  bool restoring_ = false;
  TWinSize target_;                  // the size the window must end at
  bool targetIsUser_ = false;        // ... given by the user after the restore was asked
  bool restoreOutstanding_ = false;  // the program's earlier size asked, not applied yet
  double askedAtMs_ = 0.0;
};
