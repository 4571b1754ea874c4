// The element factory (tag table, user controls through the host, ids from the shared
// counter) and the engine operations that forward to the host hooks (null hooks, arguments,
// user data, PlaySound's rules).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElementBox.h"
#include "elements/ElementListBox.h"
#include "elements/ElementVScrollBar.h"
#include "kit/TestEngine.h"

namespace fs = std::filesystem;

namespace {

// Every tag of the factory, in table order, and whether its class exists in the engine yet.
// The tags marked false belong to element classes that are still to come: they create
// nothing until their class is added to the factory.
const struct {
  // The same text must come back as the element's tag and as the start of its id.
  const char* tag;
  // When false, the test expects a null element and an unchanged counter.
  bool available;
} kTags[] = {
    {"box", true},           {"label", true},          {"button", true},         {"checkbox", true},
    {"radiobutton", true},   {"separator", true},       {"progressbar", true},    {"trackbar", true},
    {"canvas", true},        {"toolbar", true},         {"menu", true},           {"menuitem", true},
    {"imagebox", true},     {"imagezoomeablebox", true}, {"imagelist", true},  {"listbox", true},
    {"repeater", true},     {"repeateritem", true},   {"vscrollbar", true},     {"textbox", true},
    {"combobox", true},     {"imageanimatedbox", true}, {"autohidebox", true}, {"keyboardbox", true},
    {"sliderbox", true},    {"sliderlabel", true},    {"autofitlabel", true},  {"iframe", true},
    {"tabbox", true},       {"tabboxbuttons", true},  {"tabboxbutton", true},  {"tabboxpages", true},
    {"tabboxpage", true},   {"splitter", true},       {"anchor", true},
};

// One engine serves the whole table, so the ids also prove the numbering: box1, label2, button3
// and so on. Each element is destroyed at the end of its turn, and its number is not used again.
TEST(Factory, EveryTagOfTheTable) {
  TestEngine engine;
  int32_t counter = 0;
  for (const auto& t : kTags) {
    SCOPED_TRACE(t.tag);
    std::unique_ptr<TVOZADEzarerElement> element(engine.CreateElement(t.tag));
    // Both sides are plain truth values, so an element that appears unexpectedly fails just as a
    // missing one does.
    ASSERT_EQ(element != nullptr, t.available);
    if (!element) continue;
    EXPECT_STREQ(element->tag.c_str(), t.tag);
    // The counter goes up here, after the skip above, so only elements that were really made are
    // counted.
    EXPECT_STREQ(element->id.c_str(), (std::string(t.tag) + std::to_string(++counter)).c_str());
  }
  EXPECT_EQ(engine.elementCounter, counter);  // unknown and missing classes take no number
  std::unique_ptr<TVOZADEzarerElement> box(engine.CreateElement("box"));
  // The tag and id would look right even on the wrong class, so the cast checks the real type.
  // These extra elements come after the counter check because they take numbers too.
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementBox*>(box.get()), nullptr);
  std::unique_ptr<TVOZADEzarerElement> list(engine.CreateElement("listbox"));
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementListBox*>(list.get()), nullptr);
  std::unique_ptr<TVOZADEzarerElement> bar(engine.CreateElement("vscrollbar"));
  EXPECT_NE(dynamic_cast<TVOZADEzarerElementVScrollBar*>(bar.get()), nullptr);
}

TEST(Factory, TagsAreComparedExactly) {
  TestEngine engine;
  // Covers a different case, spaces on either side, a longer word that starts with a valid tag,
  // and the empty tag.
  for (const char* tag : {"Box", "box ", " box", "boxes", "", "usercontrol", "usercontrolSpeed"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(engine.CreateElement(tag), nullptr);  // no hook for user controls
  }
  EXPECT_EQ(engine.elementCounter, 0);
}

struct HookLog {
  // Holds the tags in the order the host was asked for them, including the one it refused.
  std::vector<std::string> tags;
  void* user = nullptr;
};

// Plays the host's part: user is the HookLog set as callbackUserData. The tag is logged before the
// refusal, so a null answer still leaves a trace, and the returned box passes to the caller, who
// deletes it.
TVOZADEzarerElement* CreateUserControl(void* user, const DString& tag) {
  HookLog* log = static_cast<HookLog*>(user);
  log->tags.push_back(tag.c_str());
  if (tag == "usercontrolNothing") return nullptr;
  return new TVOZADEzarerElementBox();
}

TEST(Factory, UserControlsComeFromTheHost) {
  TestEngine engine;
  HookLog log;
  engine.callbackUserData = &log;
  engine.callbackCreateElement = &CreateUserControl;

  std::unique_ptr<TVOZADEzarerElement> speed(engine.CreateElement("usercontrolSpeed"));
  ASSERT_NE(speed, nullptr);
  // The host returned a plain box, yet the id is built from the requested tag and the engine's own
  // counter.
  EXPECT_STREQ(speed->id.c_str(), "usercontrolSpeed1");
  std::unique_ptr<TVOZADEzarerElement> typed(engine.CreateElement("usercontrol/compass"));
  ASSERT_NE(typed, nullptr);
  EXPECT_STREQ(typed->id.c_str(), "usercontrol/compass2");
  EXPECT_EQ(engine.CreateElement("usercontrolNothing"), nullptr);
  // "usercontrol" after other characters is not a user control; table tags never reach the
  // host.
  EXPECT_EQ(engine.CreateElement("myusercontrolSpeed"), nullptr);
  std::unique_ptr<TVOZADEzarerElement> box(engine.CreateElement("box"));
  EXPECT_NE(box, nullptr);
  std::unique_ptr<TVOZADEzarerElement> label(engine.CreateElement("label"));
  EXPECT_NE(label, nullptr);
  // Three entries for six requests: the refused tag is there, while "myusercontrolSpeed", "box"
  // and "label" were settled without the host.
  EXPECT_EQ(log.tags, (std::vector<std::string>{"usercontrolSpeed", "usercontrol/compass", "usercontrolNothing"}));
}

// The factory takes number 1 for box1, Create takes number 2, seen as uniqueId 1002, and so the
// next factory element is listbox3. A gap in the id numbers is therefore normal.
TEST(Factory, FactoryAndCreateShareTheElementCounter) {
  TestEngine engine;
  std::unique_ptr<TVOZADEzarerElement> first(engine.CreateElement("box"));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->id.c_str(), "box1");
  first->Create(&engine, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(first->uniqueId, 1002);
  std::unique_ptr<TVOZADEzarerElement> second(engine.CreateElement("listbox"));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->id.c_str(), "listbox3");
  // Both elements are detached while the engine still exists; being declared after it, they are
  // also destroyed before it.
  second->Detach();
  first->Detach();
}

// ---- Host hooks ----

struct Calls {
  // Only hooks that set or do something write here; the volume, mute and brightness getters just
  // return the fields below.
  std::vector<std::string> log;
  int32_t volume = 0, brightness = 0;
  bool mute = false;
  bool menuAnswer = false;
};

// The cast is unchecked, so callbackUserData must point to a Calls object whenever one of these
// hooks runs.
Calls* C(void* user) { return static_cast<Calls*>(user); }

// The lambdas capture nothing and reach their state only through the user pointer, so calls has to
// stay alive for as long as the engine may call a hook. The hook for user controls is not set
// here.
void InstallHooks(TestEngine& engine, Calls& calls) {
  engine.callbackUserData = &calls;
  engine.callbackGetSoundVolume = [](void* u) { return C(u)->volume; };
  engine.callbackSetSoundVolume = [](void* u, int32_t v) { C(u)->log.push_back("volume " + std::to_string(v)); };
  engine.callbackGetSoundMute = [](void* u) { return C(u)->mute; };
  // The engine's bool arrives as a number, so true is logged as "mute 1" and false as "mute 0".
  engine.callbackSetSoundMute = [](void* u, int32_t m) { C(u)->log.push_back("mute " + std::to_string(m)); };
  engine.callbackGetBrightness = [](void* u) { return C(u)->brightness; };
  engine.callbackSetBrightness = [](void* u, int32_t b) { C(u)->log.push_back("brightness " + std::to_string(b)); };
  engine.callbackNotify3 = [](void* u, TVOZADEzarerElement* e, int32_t x, int32_t y) {
    C(u)->log.push_back("menu " + std::string(e ? e->tag.c_str() : "null") + " " + std::to_string(x) + " " +
                        std::to_string(y));
    // This answer becomes the result of ShowMenuByHost, which lets a test tell it from the false
    // given without a hook.
    return C(u)->menuAnswer;
  };
  engine.callbackScreenRotation = [](void* u, int32_t d) { C(u)->log.push_back("rotate " + std::to_string(d)); };
  engine.callbackWindowPlacement = [](void* u, int32_t mode, int32_t x, int32_t y, int32_t w, int32_t h) {
    C(u)->log.push_back("placement " + std::to_string(mode) + " " + std::to_string(x) + " " + std::to_string(y) +
                        " " + std::to_string(w) + " " + std::to_string(h));
  };
  // The hook edits the text it is given, so whether the caller's string changes depends on which
  // string the engine hands over.
  engine.callbackTranslate = [](void* u, DString& text) {
    C(u)->log.push_back(std::string("translate ") + text.c_str());
    text.Sustituye("{R109}", "Map");
  };
  engine.callbackPlaySound = [](void* u, const DString& file, int32_t flags) {
    C(u)->log.push_back("play " + std::string(file.c_str()) + " " + std::to_string(flags));
  };
}

// Fixes the default answers of an engine without a host. Texts must come through with their
// placeholders untouched, not emptied.
TEST(HostHooks, NullHooksAnswerZeroOrFalseAndDoNothing) {
  TestEngine engine;
  TVOZADEzarerElementBox box;
  EXPECT_EQ(engine.GetSoundVolume(), 0);
  engine.SetSoundVolume(50);
  EXPECT_FALSE(engine.GetSoundMute());
  engine.SetSoundMute(true);
  EXPECT_EQ(engine.GetBrightness(), 0);
  engine.SetBrightness(3);
  EXPECT_FALSE(engine.ShowMenuByHost(&box, 1, 2));
  EXPECT_FALSE(engine.SetScreenRotation(90));
  engine.OnWindowPlacementChanged();
  DString text("{R109} x");
  engine.TranslateInPlace(text);
  EXPECT_STREQ(text.c_str(), "{R109} x");
  EXPECT_STREQ(engine.Translate("{E1}").c_str(), "{E1}");
  // 0 is also the answer after a sound was handed to the host, so the result alone does not tell
  // whether anything played.
  EXPECT_EQ(engine.PlaySound("alarm", 0), 0);
  EXPECT_EQ(engine.CreateElement("usercontrolX"), nullptr);
}

TEST(HostHooks, ForwardersPassUserDataAndArguments) {
  TestEngine engine;
  Calls calls;
  InstallHooks(engine, calls);
  calls.volume = 70;
  // A negative value shows that the host's answer is passed on without being limited, and it
  // differs from the 0 given without a hook.
  calls.brightness = -1;
  calls.menuAnswer = true;
  TVOZADEzarerElementBox box;

  EXPECT_EQ(engine.GetSoundVolume(), 70);
  engine.SetSoundVolume(40);
  engine.SetSoundMute(true);
  engine.SetSoundMute(false);
  EXPECT_EQ(engine.GetBrightness(), -1);
  engine.SetBrightness(5);
  EXPECT_TRUE(engine.ShowMenuByHost(&box, 10, 20));
  EXPECT_FALSE(engine.SetScreenRotation(270));  // the base engine answers false after forwarding
  // Five different values, so that swapped arguments would show in the log. The call itself takes
  // none: the engine gathers them from windowMode and the configuration, giving "placement 3 11 12
  // 640 480".
  engine.windowMode = 3;
  engine.configuration.windowX = 11;
  engine.configuration.windowY = 12;
  engine.configuration.screenWidth = 640;
  engine.configuration.screenHeight = 480;
  engine.OnWindowPlacementChanged();

  const DString original("{R109} view");
  // Translate works on a copy and leaves its argument alone, while TranslateInPlace below changes
  // the string it is given.
  const DString translated = engine.Translate(original);
  EXPECT_STREQ(translated.c_str(), "Map view");
  EXPECT_STREQ(original.c_str(), "{R109} view");
  DString inPlace("{R109}");
  engine.TranslateInPlace(inPlace);
  EXPECT_STREQ(inPlace.c_str(), "Map");

  // Comparing the whole list also proves the order and that no hook ran twice. The getters are
  // absent because they do not log.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"volume 40", "mute 1", "mute 0", "brightness 5", "menu box 10 20",
                                                 "rotate 270", "placement 3 11 12 640 480",
                                                 "translate {R109} view", "translate {R109}"}));
}

// ---- PlaySound ----

class PlaySound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("ondrel_sounds_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(folder);
    fs::create_directories(folder / "sounds");
    // The engine is told only of the inner folder, which leaves the outer one for files that lie
    // outside its sounds path.
    engine.soundsPath = (folder / "sounds").string().c_str();
    InstallHooks(engine, calls);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string SoundsFile(const std::string& name) const { return (folder / "sounds" / name).string(); }

  TestEngine engine;
  Calls calls;
  fs::path folder;
};

// None of these files exists, so the engine must build the path from the name alone and still call
// the hook.
TEST_F(PlaySound, NamesGoToTheSoundsFolderWithTheSoundExtension) {
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"alarm", SoundsFile("alarm.wav")},
      {"beep.mp3", SoundsFile("beep.wav")},  // the extension is replaced
      {"soundClick", SoundsFile("soundClick.wav")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.log.clear();
    // The 3 has to reach the hook unchanged; it is the last number of the logged line.
    EXPECT_EQ(engine.PlaySound(c.name, 3), 0);
    EXPECT_EQ(calls.log, std::vector<std::string>{"play " + c.expected + " 3"});
  }
  // The extension is set without its dot, and "alarm" then becomes alarm.ogg. It is read at each
  // call, so a change takes effect at once.
  engine.configuration.soundExtension = "ogg";
  calls.log.clear();
  engine.PlaySound("alarm", 0);
  EXPECT_EQ(calls.log, std::vector<std::string>{"play " + SoundsFile("alarm.ogg") + " 0"});
}

// The file lies outside the sounds folder and keeps its .mp3 ending, whereas the missing
// "beep.mp3" of the test above was turned into beep.wav.
TEST_F(PlaySound, AnExistingFileIsPlayedAsItIs) {
  const std::string file = (folder / "own.mp3").string();
  std::ofstream(file) << "x";
  engine.PlaySound(file.c_str(), 0);
  EXPECT_EQ(calls.log, std::vector<std::string>{"play " + file + " 0"});
}

TEST_F(PlaySound, InterfaceSoundsObeyTheSwitchAndMuteSilencesAll) {
  engine.uiSoundsEnabled = false;
  // A sound held back by the switch still answers 0, so only the empty log shows that nothing was
  // played.
  EXPECT_EQ(engine.PlaySound("soundClick", 0), 0);
  EXPECT_TRUE(calls.log.empty());
  EXPECT_EQ(engine.PlaySound("alarm", 0), 0);  // not an interface sound: still plays
  EXPECT_EQ(calls.log.size(), 1u);

  engine.uiSoundsEnabled = true;
  // The engine learns of the mute through the host's getter, so setting the field here is enough.
  // With the interface sounds switched on again, the mute is the only thing left to stop them.
  calls.mute = true;
  calls.log.clear();
  EXPECT_EQ(engine.PlaySound("alarm", 0), 1);  // the mute answer, nothing played
  EXPECT_EQ(engine.PlaySound("soundClick", 0), 1);
  EXPECT_TRUE(calls.log.empty());

  // The mute is lifted first, since it would answer 1; the empty name is then tested by itself and
  // gives 0 without reaching the host.
  calls.mute = false;
  EXPECT_EQ(engine.PlaySound("", 0), 0);
  EXPECT_TRUE(calls.log.empty());
}

}  // namespace
