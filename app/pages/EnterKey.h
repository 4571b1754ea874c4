#pragma once
// Enter as a page's default: the key down is taken (its second flag left clear, so that the
// key up still comes to the page) and the default runs on the key up, so that the key does
// not go on to the page below once this one has closed.
#include <cstdint>

#include "KeyCodes.h"
#include "core/Command.h"
#include "elements/Element.h"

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

// Enter as the OK of a page of fields: taken on the key down while okButton is enabled (the
// caller brings it up to date first), the page's "ok" run at once. Both flags are set, so that
// the key's character and key up reach neither the field nor the page below once this page has
// closed. False for another key or a disabled OK: the key goes on as usual.
inline bool EnterTakesOk(int32_t key, TVOZADEzarerElement& page, const TVOZADEzarerElement* okButton, bool& handled,
                         bool& handled2) {
  if (key != VK_RETURN || !okButton || !okButton->enabled) return false;
  handled = handled2 = true;
  TVOZADEzarerCommand ok(&page, "ok");
  page.OnCommand(ok);
  return true;
}
