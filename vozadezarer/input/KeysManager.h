// TVOZADEzarerKeysManager: the engine's keyboard front end.
//
// Every key down, character and key up of the window passes through it (the engine's
// OnKeyDown, OnChar and OnKeyUp forward here with the window's codes; the engine's tick calls
// EvaluateDefinitions). It applies the key map (one replacement per key code, then the screen
// rotation of the arrow keys), keeps the Ctrl, Alt and Shift states and one record per held
// key, fires key definitions by press kind and timing, turns a fired definition into a
// command for the top page and then the host command hook, and otherwise hands the key to the
// top page's key target, focused element or the page itself.
//
// The key map (KeyMap.cpp) is an XML file: thresholds, replacements and definitions. Load
// replaces it from a file, Save writes it into the application-data folder. The definition
// list is public: application pages (the key assignment page) edit its records in place and
// save them.
//
// Everything runs on the user-interface thread. A command fired by a definition may open a
// modal page whose loop delivers further keys here (even the key up that ends the hold being
// evaluated) or reloads the map; the evaluation looks its held record up again after each
// command and stops when the definition list was reloaded meanwhile.
#pragma once

#include <cstdint>

#include "DString.h"
#include "Vectors.h"

class TVOZADEzarer;
class TVOZADEzarerElement;
class TVOZADEzarerElementPage;

class TVOZADEzarerKeysManager {
 public:
  // Press kinds of a definition (the texts are those of the key-map file).
  enum TWhen : int32_t {
    kPress = 0,         // "press": at the key down
    kPressed = 1,       // "pressed": repeatedly after pressedTicksUmbral, and at the release
    kShortPressed = 2,  // "shortpressed": at a release no later than shortLongTicksUmbral
    kLongPressed = 3,   // "longpressed": once, when held longer than shortLongTicksUmbral
    kUnpress = 4,       // "unpress": at the release
    kTwoKeysPress = 5,  // "twokeyspress": while key and key2 are both held
  };

  // States of a held key.
  enum TKeyState : int32_t {
    kJustPressed = 0,  // before the key down's own evaluation
    kHeld = 1,
    kReleased = 4,     // during the key up's evaluation
  };

  // One key replacement: the window's code `from` is used as `to`.
  class TKeyReplace {
   public:
    int32_t from = 0;
    int32_t to = 0;
    DString comments;  // kept and written back
  };

  // One key definition: which key, pressed how, on which pages, raises which command.
  class TKeyDefinition {
   public:
    int32_t key = 0;   // key code after replacement and rotation
    int32_t key2 = 0;  // second key of a twokeyspress definition
    int32_t when = kUnpress;
    // "*": every page; otherwise page ids, each followed by ',' (Load appends the last one).
    DString onlyInPages;
    DString command;     // an empty command never fires
    DString commandAux;  // argument handed to the host command hook
    bool breakEvaluation = false;  // when it fires, later definitions are not evaluated
    bool editable = false;         // the user may reassign it (read by the application)
    DString comments;
    DString title;                 // the assignment page's label (read by the application)
  };

  // One held key.
  //
  // A press belongs to the page that was on top at its key down, with the popup it showed on
  // top then: its repeats, its characters and its key up reach that page only while it is
  // still the open top page with the same popup on top, and its characters and key up reach
  // only the element that took its latest key down (the focused element, or the page). A
  // page, a question or a popup that the press opened, or that it uncovered by closing its
  // own, hears nothing of it, so one press never acts twice.
  class TKeyPressed {
   public:
    int32_t key = 0;            // after MapKey
    uint32_t pressTime = 0;     // GetTicks at the key down
    uint32_t lastFireTime = 0;  // 0 until a definition fires in this hold; then its GetTicks
    int32_t state = kJustPressed;
    bool handledByPage = false;  // the key down's receiver set its handled flag
    // A definition fired, or the receiver set its second flag: the key's characters and its
    // key up no longer reach the page.
    bool fired = false;
    // The receiver of the latest key down of this press (the first or a repeat) and its
    // uniqueId: compared, and looked up among the open pages, never followed.
    TVOZADEzarerElement* receiver = nullptr;
    int32_t receiverUniqueId = 0;
    // The top page at the key down (null without one) and its uniqueId, and the page's last
    // popup then (null without one) and its uniqueId; compared only.
    TVOZADEzarerElementPage* page = nullptr;
    int32_t pageUniqueId = 0;
    TVOZADEzarerElement* popup = nullptr;
    int32_t popupUniqueId = 0;
  };

  // engine: the embedding engine (non-owning link).
  explicit TVOZADEzarerKeysManager(TVOZADEzarer* engine_);
  // Clears the engine link and destroys the held keys, the definitions and the replacements.
  ~TVOZADEzarerKeysManager();
  TVOZADEzarerKeysManager(const TVOZADEzarerKeysManager&) = delete;
  TVOZADEzarerKeysManager& operator=(const TVOZADEzarerKeysManager&) = delete;

  // ---- key events (window key codes; MapKey rewrites key in place) ----------------------
  // While the engine's keysEnabled is false (or without an engine) each returns false at
  // once and changes nothing.

  // Modifiers (16, 17, 18) only set their state (true). A repeated down of a held key goes to
  // the focused element while the press's page is the open top page, and returns false. A
  // new key gets a held record (of the top page) and the definitions are evaluated; true when
  // one fired, else the page's handled answer (false while input is locked or without a page).
  bool OnKeyDown(int32_t& key);
  // A typed character (a UTF-16 unit; the key map does not apply to characters). Swallowed
  // (true) while input is locked. A character belongs to the press of its key code, else to
  // the newest held key; it goes to the element that took that press's key down, and not at
  // all when its page is no longer the open top page, nor when it is the character of a key
  // whose press is marked fired. The receiver's handled answer for a character of its own
  // key, false for any other.
  bool OnChar(int32_t& character);
  // Modifiers clear their state (true). The held record is evaluated as released, delivered
  // to the element that took its key down (unless fired, or its page is no longer the open
  // top page) and removed; true when that element handled it. Otherwise, unless input is
  // locked, F11 (122) toggles full screen (the engine's ToggleFullScreen; true).
  bool OnKeyUp(int32_t& key);

  // Fires the definitions whose conditions hold now, in list order (release: 1 during a key
  // up, else 0; the rules do not depend on it). True when at least one fired; false at once
  // when input is locked and a definition's command may not pass the lock.
  bool EvaluateDefinitions(int32_t release);

  // The first replacement whose from equals key, then the screen rotation of the arrows.
  void MapKey(int32_t& key);
  // The first held record of key (owned by the manager; valid until that key's key up), or
  // null.
  TKeyPressed* FindHeldKey(int32_t key) const;
  bool IsKeyHeld(int32_t key) const;

  // ---- key map file (KeyMap.cpp) -----------------------------------------------------------

  // The largest key-map file read (a real one holds some kilobytes).
  static constexpr int64_t kMaxKeyMapBytes = 4 * 1024 * 1024;
  // Replaces the thresholds (when the file has them), the replacements and the definitions
  // from the file at path (opened unchanged; text without a byte-order mark is Windows-1252).
  // False, nothing changed, when the file cannot be opened or is larger than kMaxKeyMapBytes
  // (then loadError names the file and the reason; it is empty after any other Load).
  bool Load(const DString& path);
  DString loadError;
  // Writes the key map into the application-data folder under path's file name (the folder
  // of path is not used). The old file is replaced only when the new one was written whole;
  // false when the file could not be opened or written.
  bool Save(const DString& path);

  // ---- members, in order ----
  TVOZADEzarer* engine;                        // non-owning
  VectorS<TKeyReplace> keyReplacements;        // in file order
  VectorS<TKeyDefinition> keyDefinitions;      // in file order; edited in place by pages
  VectorS<TKeyPressed> heldKeys;               // one per key that is down
  bool ctrlHeld = false;                       // key 17 is down
  bool altHeld = false;                        // key 18 is down
  bool shiftHeld = false;                      // key 16 is down
  int32_t pressedTicksUmbral = 150;            // ms held before a "pressed" definition repeats
  int32_t shortLongTicksUmbral = 650;          // ms between a short and a long press
  uint32_t definitionsGeneration = 0;          // grows whenever Load replaces the lists
  int32_t evaluationCount = 0;                 // EvaluateDefinitions calls so far

 private:
  // The engine's top page, or null (no engine, or no page open).
  TVOZADEzarerElementPage* TopPage() const;
  // The receiver of characters that belong to no press: key target, else focused element,
  // else page.
  static TVOZADEzarerElement* KeyTarget(TVOZADEzarerElementPage* page);
  // Whether the press's page is the open top page, with the same popup on top as at the key
  // down (the press's repeats may reach it).
  bool PressPageOnTop(const TKeyPressed& press) const;
  // The element that took the press's latest key down, while the press's page is the open
  // top page and the element is still in it; else null (the rest of the press is dropped).
  TVOZADEzarerElement* PressReceiver(const TKeyPressed& press) const;
  // The held record a character belongs to: the one of its own key code, else the newest
  // (the window sends a key's characters right after its key down); null while none is held.
  TKeyPressed* PressOfCharacter(int32_t character) const;
  // Index of the held record of key, -1 when none.
  int32_t FindHeldIndex(int32_t key) const;
  // Whether a "pressed" definition with a command for key and exactly pages blocks the short
  // or long press definitions of that key (pagePolivalentData exempts short presses only).
  bool IsBlockedByPressed(int32_t key, const DString& pages, bool shortPress) const;
  // Whether command may run while input is locked.
  static bool PassesInputLock(const DString& command);
  // Runs a fired definition's command: special scroll and key commands, the top page's
  // OnCommand, then the host command hook. Returns its handled flag.
  bool RunCommand(const DString& command, const DString& commandAux, int32_t interval);
};
