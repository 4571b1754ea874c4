#pragma once
// Enter as a page's default: the key down is taken (its second flag left clear, so that the
// key up still comes to the page) and the default runs on the key up, so that the key does
// not go on to the page below once this one has closed.
#include <cstdint>

#include "KeyCodes.h"

class TEnterKey {
 public:

  // True when the key down is Enter's, taken here: the page stops there.
  bool Down(int32_t key, bool& handled) {
    if (key != VK_RETURN) return false;
    down_ = true;
    handled = true;
    return true;
  }
  // True when the key up ends an Enter taken here: the page runs its default.
  bool Up(int32_t key, bool& handled) {
    if (key != VK_RETURN || !down_) return false;
    down_ = false;
    handled = true;
    return true;
  }

 private:
  bool down_ = false;
};
