#include "input/KeysManager.h"

#include <memory>

#include "core/Command.h"
#include "elements/ElementPage.h"
#include "core/VOZADEzarer.h"
#include "KeyCodes.h"

namespace {



// Marks a page as handling input for the duration of a hand-over, so that a handler that asks
// the engine to close it is refused and the page is closed by a later tick instead. The
// previous value is put back, so nested hand-overs to the same page keep it marked.
class InputBusyScope {
 public:
  explicit InputBusyScope(TVOZADEzarerElementPage* page) : page_(page), previous_(page->inputBusy) {
    page_->inputBusy = true;
  }
  ~InputBusyScope() { page_->inputBusy = previous_; }
  InputBusyScope(const InputBusyScope&) = delete;
  InputBusyScope& operator=(const InputBusyScope&) = delete;

 private:
  TVOZADEzarerElementPage* page_;
  bool previous_;
};

}  // namespace

TVOZADEzarerKeysManager::TVOZADEzarerKeysManager(TVOZADEzarer* engine_)
    : engine(engine_), keyReplacements(10, 10), keyDefinitions(10, 10), heldKeys(10, 10) {}

TVOZADEzarerKeysManager::~TVOZADEzarerKeysManager() {
  engine = nullptr;
  heldKeys.Clear(true);
  keyDefinitions.Clear(true);
  keyReplacements.Clear(true);
}

// ---- helpers -------------------------------------------------------------------------------

TVOZADEzarerElementPage* TVOZADEzarerKeysManager::TopPage() const { return engine ? engine->GetTopPage() : nullptr; }

TVOZADEzarerElement* TVOZADEzarerKeysManager::KeyTarget(TVOZADEzarerElementPage* page) {
  if (page->keyTargetElement) return page->keyTargetElement;
  if (page->focusedElement) return page->focusedElement;
  return page;
}

namespace {

// The page's last popup, where the keys act (null without one).
TVOZADEzarerElement* LastPopup(TVOZADEzarerElementPage* page) {
  return page->popups.Count() > 0 ? page->popups.Last() : nullptr;
}

}  // namespace

bool TVOZADEzarerKeysManager::PressPageOnTop(const TKeyPressed& press) const {
  TVOZADEzarerElementPage* top = TopPage();
  if (!top || top != press.page || top->uniqueId != press.pageUniqueId || top->closed) return false;
  const TVOZADEzarerElement* popup = LastPopup(top);
  return popup == press.popup && (!popup || popup->uniqueId == press.popupUniqueId);
}

TVOZADEzarerElement* TVOZADEzarerKeysManager::PressReceiver(const TKeyPressed& press) const {
  if (!PressPageOnTop(press) || !press.receiver) return nullptr;
  if (press.receiver == press.page) return press.page;
  return engine->FindLiveElement(press.receiver, press.receiverUniqueId);
}

TVOZADEzarerKeysManager::TKeyPressed* TVOZADEzarerKeysManager::PressOfCharacter(int32_t character) const {
  if (TKeyPressed* own = FindHeldKey(character)) return own;
  return heldKeys.Count() > 0 ? heldKeys.At(heldKeys.Count() - 1) : nullptr;
}

int32_t TVOZADEzarerKeysManager::FindHeldIndex(int32_t key) const {
  for (int32_t i = 0; i < heldKeys.Count(); i++)
    if (heldKeys.At(i)->key == key) return i;
  return -1;
}

TVOZADEzarerKeysManager::TKeyPressed* TVOZADEzarerKeysManager::FindHeldKey(int32_t key) const {
  const int32_t index = FindHeldIndex(key);
  return index < 0 ? nullptr : heldKeys.At(index);
}

bool TVOZADEzarerKeysManager::IsKeyHeld(int32_t key) const { return FindHeldIndex(key) >= 0; }

void TVOZADEzarerKeysManager::MapKey(int32_t& key) {
  for (int32_t i = 0; i < keyReplacements.Count(); i++) {
    const TKeyReplace* replace = keyReplacements.At(i);
    if (replace->from == key) {
      key = replace->to;
      break;
    }
  }
  if (!engine || key < VK_LEFT || key > VK_DOWN) return;
  // The arrows in the order left, up, right, down: each quarter turn moves one step on.
  int32_t steps = 0;
  switch (engine->configuration.screenRotation) {
    case 90: steps = 1; break;
    case 180: steps = 2; break;
    case 270: steps = 3; break;
    default: return;
  }
  key = VK_LEFT + (key - VK_LEFT + steps) % 4;
}

bool TVOZADEzarerKeysManager::PassesInputLock(const DString& command) {
  static const char* const kAllowed[] = {"ZarnEngCommand:551", "ZarnEngCommand:549", "ZarnEngCommand:577",
                                         "ZarnEngCommand:548", "ZarnEngCommand:2439"};
  for (const char* allowed : kAllowed)
    if (command == allowed) return true;
  return false;
}

bool TVOZADEzarerKeysManager::IsBlockedByPressed(int32_t key, const DString& pages, bool shortPress) const {
  for (int32_t i = 0; i < keyDefinitions.Count(); i++) {
    const TKeyDefinition* b = keyDefinitions.At(i);
    if (b->when != kPressed || b->command.IsEmpty() || b->key != key || b->onlyInPages != pages) continue;
    if (shortPress && b->onlyInPages.strstr("pagePolivalentData") >= 0) continue;
    return true;
  }
  return false;
}

// ---- key events ----------------------------------------------------------------------------

bool TVOZADEzarerKeysManager::OnKeyDown(int32_t& key) {
  if (!engine || !engine->keysEnabled) return false;
  MapKey(key);
  switch (key) {
    case VK_SHIFT: shiftHeld = true; return true;
    case VK_CONTROL: ctrlHeld = true; return true;
    case VK_MENU: altHeld = true; return true;
    default: break;
  }
  engine->wakeUpX = engine->wakeUpY = -1;
  engine->wakeUpKey = key;
  if (engine->callbackWakeUpClick && engine->callbackWakeUpClick(engine->callbackUserData)) return true;
  if (engine->focusMarkHidden) {
    // The keys are in use again: the page shows where they act.
    engine->focusMarkHidden = false;
    engine->Invalidate(0);
  }

  if (TKeyPressed* held = FindHeldKey(key)) {
    // The window's auto-repeat: only the receiver hears it, and only on the page the press
    // began on (a page it opened hears none of it); held keys are evaluated by the tick.
    TVOZADEzarerElementPage* page = TopPage();
    if (engine->inputLocked || !page || !PressPageOnTop(*held)) return false;
    TVOZADEzarerElement* receiver = page->focusedElement ? page->focusedElement : page;
    const int32_t receiverId = receiver->uniqueId;
    bool handled = false, second = false;
    {
      InputBusyScope busy(page);
      receiver->OnKeyDown(key, handled, second);
    }
    if (TKeyPressed* again = FindHeldKey(key)) {
      again->receiver = receiver;
      again->receiverUniqueId = receiverId;
    }
    return false;
  }

  TKeyPressed* record = heldKeys.AddNew();
  record->key = key;
  record->pressTime = engine->GetTicks();
  if (TVOZADEzarerElementPage* top = TopPage()) {
    // The press belongs to the page and the control the user pressed it on, even when a
    // definition fired by it opens another page, or the key down reaches nobody.
    record->page = top;
    record->pageUniqueId = top->uniqueId;
    record->popup = LastPopup(top);
    record->popupUniqueId = record->popup ? record->popup->uniqueId : 0;
    record->receiver = top->focusedElement ? top->focusedElement : top;
    record->receiverUniqueId = record->receiver->uniqueId;
  }
  const uint32_t pressTime = record->pressTime;
  const bool fired = EvaluateDefinitions(0);
  for (int32_t i = 0; i < heldKeys.Count(); i++) heldKeys.At(i)->state = kHeld;
  if (fired) return true;

  TVOZADEzarerElementPage* page = TopPage();
  if (engine->inputLocked || !page) return false;
  TKeyPressed* held = FindHeldKey(key);
  if (!held || held->pressTime != pressTime || !PressPageOnTop(*held)) return false;
  TVOZADEzarerElement* receiver = page->focusedElement ? page->focusedElement : page;
  held->receiver = receiver;
  held->receiverUniqueId = receiver->uniqueId;
  bool handled = false, second = false;
  {
    InputBusyScope busy(page);
    receiver->OnKeyDown(key, handled, second);
  }
  // Looked up again: the receiver may have run a modal page that saw this key go up.
  held = FindHeldKey(key);
  if (held && held->pressTime == pressTime) {
    held->handledByPage = handled;
    held->fired = second;
    // The key target is the element that took the key down, where it still is.
    if (handled && receiver != page && PressReceiver(*held) == receiver) page->keyTargetElement = receiver;
  }
  return handled;
}

bool TVOZADEzarerKeysManager::OnChar(int32_t& character) {
  if (!engine || !engine->keysEnabled) return false;
  // Characters are not mapped: a replacement or rotation meant for a key code would turn
  // ordinary characters ('%', '&', '(', 'p', ...) into others.
  engine->wakeUpX = engine->wakeUpY = -1;
  engine->wakeUpKey = character;
  if (engine->callbackWakeUpClick && engine->callbackWakeUpClick(engine->callbackUserData)) return true;
  if (engine->inputLocked) return true;

  TVOZADEzarerElementPage* page = TopPage();
  if (!page) return false;
  TKeyPressed* press = PressOfCharacter(character);
  bool handled = false, second = false;
  if (!press) {
    // Typed with no key held (text the window composed): the page's key target takes it.
    InputBusyScope busy(page);
    KeyTarget(page)->OnChar(character, handled, second, 0);
    return false;
  }
  const bool own = press->key == character;
  if (own && press->fired) return false;
  // The character of a press goes where its key down went, and nowhere once that page is no
  // longer the open top page.
  TVOZADEzarerElement* receiver = PressReceiver(*press);
  if (!receiver) return false;
  const int32_t key = press->key;
  const uint32_t pressTime = press->pressTime;
  {
    InputBusyScope busy(page);
    receiver->OnChar(character, handled, second, 0);
  }
  if (!own) return false;
  if (second) {
    TKeyPressed* again = FindHeldKey(key);
    if (again && again->pressTime == pressTime) again->fired = true;
  }
  return handled;
}

bool TVOZADEzarerKeysManager::OnKeyUp(int32_t& key) {
  if (!engine || !engine->keysEnabled) return false;
  MapKey(key);
  switch (key) {
    case VK_SHIFT: shiftHeld = false; return true;
    case VK_CONTROL: ctrlHeld = false; return true;
    case VK_MENU: altHeld = false; return true;
    default: break;
  }

  if (TKeyPressed* held = FindHeldKey(key)) {
    held->state = kReleased;
    EvaluateDefinitions(1);
  }
  // The record leaves the list before the page hears the key up, so that a modal page opened
  // by the receiver no longer sees the key held.
  const int32_t index = FindHeldIndex(key);
  if (index >= 0) {
    std::unique_ptr<TKeyPressed> record(heldKeys.At(index));
    heldKeys.Remove(index);
    bool handled = false;
    TVOZADEzarerElementPage* page = TopPage();
    // Only the element that took the key down hears the key up, on the page the press began
    // on: a page or question the press opened waits for a key of its own.
    TVOZADEzarerElement* receiver = PressReceiver(*record);
    if (!record->fired && receiver && !engine->inputLocked) {
      const int32_t heldMs = static_cast<int32_t>(engine->GetTicks() - record->pressTime);
      page->keyTargetElement = record->handledByPage && receiver != page ? receiver : nullptr;
      {
        InputBusyScope busy(page);
        receiver->OnKeyUp(key, handled, heldMs);
      }
      page->keyTargetElement = nullptr;
    } else if (TVOZADEzarerElement* pressPage = engine->FindLiveElement(record->page, record->pageUniqueId)) {
      // The rest of the press was dropped: its page, still open below, keeps no key target.
      static_cast<TVOZADEzarerElementPage*>(pressPage)->keyTargetElement = nullptr;
    }
    if (handled) return true;
  }

  if (!engine->inputLocked && key == VK_F11) {
    engine->ToggleFullScreen();
    return true;
  }
  return false;
}

// ---- definitions ---------------------------------------------------------------------------

bool TVOZADEzarerKeysManager::RunCommand(const DString& command, const DString& commandAux, int32_t interval) {
  bool handled = false;
  if (TVOZADEzarerElementPage* page = TopPage()) {
    bool second = false;
    if (command == "scrollUp" || command == "scrollDown") {
      if (TVOZADEzarerElement* bar = page->FindByTag("vscrollbar")) {
        InputBusyScope busy(page);
        bar->OnKeyDown(command == "scrollUp" ? VK_UP : VK_DOWN, handled, second);
      }
    } else if (command == "keyUp" || command == "keyDown") {
      InputBusyScope busy(page);
      page->OnKeyDown(command == "keyUp" ? VK_UP : VK_DOWN, handled, second);
    }
    if (!handled) {
      // Taken again: a key handler above may have run a modal page.
      if (TVOZADEzarerElementPage* top = TopPage()) {
        TVOZADEzarerCommand record(nullptr, command.c_str());
        record.elapsed = interval;
        top->OnCommand(record);
        handled = record.handled;
      }
    }
  }
  if (!handled && engine && engine->callbackCommand)
    engine->callbackCommand(engine->callbackUserData, command, commandAux, interval, &handled, nullptr);
  return handled;
}

bool TVOZADEzarerKeysManager::EvaluateDefinitions(int32_t) {
  evaluationCount++;
  if (!engine || !engine->keysEnabled) return false;
  const uint32_t now = engine->GetTicks();
  const uint32_t generation = definitionsGeneration;
  // Thresholds compare as unsigned values: a negative one from a file never passes.
  const uint32_t pressedLimit = static_cast<uint32_t>(pressedTicksUmbral);
  const uint32_t shortLongLimit = static_cast<uint32_t>(shortLongTicksUmbral);
  bool result = false;

  for (int32_t i = 0; i < keyDefinitions.Count(); i++) {
    const TKeyDefinition& d = *keyDefinitions.At(i);
    TKeyPressed* h = FindHeldKey(d.key);
    if (!h) continue;
    const uint32_t elapsed = now - h->pressTime;
    bool due = false;
    switch (d.when) {
      case kPress:
        due = h->state == kJustPressed;
        break;
      case kPressed:
        due = (h->state == kHeld && elapsed > pressedLimit) || (h->state != kJustPressed && h->state != kHeld);
        break;
      case kShortPressed:
        due = h->state == kReleased && elapsed <= shortLongLimit && h->lastFireTime == 0 &&
              !IsBlockedByPressed(h->key, d.onlyInPages, true);
        break;
      case kLongPressed:
        due = elapsed > shortLongLimit && h->lastFireTime == 0 && !IsBlockedByPressed(h->key, d.onlyInPages, false);
        break;
      case kUnpress:
        due = h->state == kReleased;
        break;
      case kTwoKeysPress: {
        const TKeyPressed* h2 = FindHeldKey(d.key2);
        due = h2 && h->lastFireTime == 0 && h2->lastFireTime == 0;
        break;
      }
      default:
        break;
    }
    if (!due) continue;

    if (d.onlyInPages != "*") {
      TVOZADEzarerElementPage* page = TopPage();
      if (!page) continue;
      DString pageId(page->id);
      pageId << ',';
      if (d.onlyInPages.strstr(pageId.c_str()) < 0) continue;
    }
    if (d.command.IsEmpty()) continue;

    const int32_t interval = h->lastFireTime == 0 ? 0 : static_cast<int32_t>(now - h->lastFireTime);
    h->lastFireTime = now;

    if (engine->inputLocked && !PassesInputLock(d.command)) {
      if (engine->callbackInputLocked) engine->callbackInputLocked(engine->callbackUserData);
      return false;
    }

    // Copies: the command may open a modal page whose loop reloads or edits the key map, or
    // releases this key (its record is then gone, or belongs to a newer press).
    const DString command(d.command);
    const DString commandAux(d.commandAux);
    const bool stop = d.breakEvaluation;
    const int32_t key = h->key;
    const uint32_t pressTime = h->pressTime;
    RunCommand(command, commandAux, interval);
    TKeyPressed* again = FindHeldKey(key);
    if (again && again->pressTime == pressTime) again->fired = true;
    result = true;
    if (stop || generation != definitionsGeneration) return true;
  }
  return result;
}
