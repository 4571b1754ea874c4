#include "SizeOrder.h"

#include <algorithm>

void TWindowSizeOrder::Enlarge(TWinSize normal, TWinSize large) {
  normal_ = normal;
  large_ = large;
  known_.clear();
  enlarging_ = true;
  lastOther_ = TWinSize();
  lastOtherNumber_ = 0;
  restoring_ = false;
}

bool TWindowSizeOrder::Known(TWinSize size) const {
  return size == normal_ || size == large_ || std::find(known_.begin(), known_.end(), size) != known_.end();
}

TWinSize TWindowSizeOrder::Restore(uint64_t asking, double nowMs) {
  enlarging_ = false;
  restoring_ = true;
  askedAtMs_ = nowMs;
  if (!lastOther_.Empty() && lastOtherNumber_ >= asking) {
    // The user gave a size after the message that asks to leave: it is the later ask.
    target_ = lastOther_;
    targetIsUser_ = true;
    restoreOutstanding_ = false;
  } else {
    target_ = normal_;
    targetIsUser_ = false;
    restoreOutstanding_ = true;
  }
  return target_;
}

TWinSize TWindowSizeOrder::Applied(TWinSize size, uint64_t number, double nowMs) {
  if (size.Empty()) return TWinSize();
  // A report of the size the window has already (a move) asks for nothing new.
  if (size == current_) return TWinSize();
  current_ = size;
  if (enlarging_) {
    if (size == large_) {
      enlarging_ = false;
    } else if (!Known(size)) {
      known_.push_back(size);  // the window manager's version of the program's ask
    }
    return TWinSize();
  }
  if (restoring_ && nowMs - askedAtMs_ > kAnswerMs) restoring_ = false;
  if (!restoring_) {
    if (!Known(size)) {
      lastOther_ = size;
      lastOtherNumber_ = number;
    }
    return TWinSize();
  }
  if (!Known(size)) {
    // The user's size, given after the restore was asked: the window ends there.
    target_ = size;
    targetIsUser_ = true;
    askedAtMs_ = nowMs;
    if (!restoreOutstanding_) restoring_ = false;
    return TWinSize();
  }
  // The program's own size, or the window manager's answer to it.
  if (size == normal_) restoreOutstanding_ = false;
  if (targetIsUser_) {
    askedAtMs_ = nowMs;
    return target_;  // it landed after the user's size: the user's again
  }
  if (!restoreOutstanding_) restoring_ = false;
  return TWinSize();
}
