// PageDriver: see PageDriver.h.
#include "PageDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FicheroUMB.h"
#include "skin/VOZADEzarerXml.h"
#include "FicheroUMBdatos.h"

namespace fs = std::filesystem;

namespace {

// The create-element hook of the application, for the tests: every "usercontrol..." tag
// becomes a user control carrying that tag.
TVOZADEzarerElement* MakeUserControl(void*, const DString& tag) {
  auto* control = new TVOZADEzarerElementUserControl();
  control->tag = tag;
  return control;
}

// Builds a temp path that no other call shares, without creating anything there: the process id
// separates test processes running side by side, the counter separates calls within one. The first
// call with stem "ondrel_pages_", in process 42 and test Wraps, gives ondrel_pages_42_0_Wraps.
std::string UniqueFolder(const char* stem) {
  static std::atomic<int32_t> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(stem) + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  // GoogleTest has no current test info outside a running test, so the name part is optional.
  if (info) name += std::string("_") + info->name();
  // Names of parameterised tests contain '/', which would turn the single folder name into nested
  // ones.
  for (char& c : name)
    if (c == '/') c = '_';
  return (fs::temp_directory_path() / name).string();
}

}  // namespace

void DriverPage::Create(TVOZADEzarer* engine_, TVOZADEzarerElementPage*, TVOZADEzarerElement* parent_,
                        TVOZADEzarerXml*, TFicheroUMB*) {
  creations++;
  if (!fromStream) {
    LoadFromFile(engine_, this, parent_, description.c_str());
    return;
  }
  // The stream is local to this call and reads the page's own compiled bytes; the null node leaves
  // it as the only source for the build.
  TFicheroUMBdatos memory;
  memory.Abre(compiled.data(), static_cast<int64_t>(compiled.size()));
  TVOZADEzarerElementPage::Create(engine_, this, parent_, nullptr, &memory);
  TranslateLabel();
  LoadFonts();
}

PageDriver::PageDriver(const std::string& skinsFolder) : root_(UniqueFolder("ondrel_pages_")) {
  // Clears what an earlier process with the same id may have left, so the copy starts empty.
  fs::remove_all(root_);
  fs::create_directories(root_);
  fs::copy(skinsFolder, root_, fs::copy_options::recursive);
  engine.skinsPath = root_.c_str();
  engine.callbackCreateElement = &MakeUserControl;
  DString skin("default"), error;
  EXPECT_TRUE(engine.LoadSkin(skin, "gray", "", "gray", error)) << error.c_str();
}

PageDriver::~PageDriver() {
  // The stack never owns its pages; the driver's pages are opener-owned and deleted here.
  for (DriverPage* page : pages_) {
    const int32_t index = engine.pages.Find(page);
    // A page that has already left the stack is not found; one still on it must be taken off
    // before the delete, or the stack would keep a dangling pointer.
    if (index >= 0) engine.pages.Remove(index);
    delete page;
  }
  // The error_code overload does not throw on a filesystem error, which would end the process
  // inside a destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void PageDriver::SetScreen(int32_t width, int32_t height, float scale) {
  engine.configuration.screenWidth = width;
  engine.configuration.screenHeight = height;
  // Equal sides count as portrait: 480 x 272 is landscape, 300 x 300 is not.
  engine.configuration.landscape = width > height;
  engine.configuration.skinScale = scale;
}

DriverPage* PageDriver::Show(const char* description, const std::vector<char>* compiled) {
  auto* page = new DriverPage(&engine, description, compiled);
  page->openerOwned = true;
  // Recorded before it is shown, so the destructor deletes the page whatever ShowPage does with
  // it.
  pages_.push_back(page);
  engine.ShowPage(page);
  page->Layout();
  return page;
}

// Null also when the top page is not a DriverPage; the callers then act as if no page were shown.
DriverPage* PageDriver::Top() { return dynamic_cast<DriverPage*>(engine.GetTopPage()); }

void PageDriver::Layout() {
  if (DriverPage* page = Top()) page->Layout();
}

// Goes through TestEngine, so a repaint also records a Frame and moves the virtual clock by
// frameStepMs, 16 ms by default.
void PageDriver::Paint() { engine.Invalidate(1); }

std::vector<char> PageDriver::Compile(TVOZADEzarerElement& page) {
  const std::string path = UniqueFolder("ondrel_compiled_") + ".cpage";
  {
    // The inner scope closes and destroys the writer before the file is read back, so the bytes
    // are complete.
    TFicheroUMB file;
    EXPECT_TRUE(file.Abre(TStringNomFitx(path.c_str()), FICHUMB_WRITE | FICHUMB_BINARY));
    page.Save(file);
    file.CierraEx();
  }
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

void PageDriver::WriteFile(const std::string& rel, const std::vector<char>& bytes) const {
  // rel must be relative: joining an absolute path would replace root_ and write outside the copy.
  const fs::path path = fs::path(root_) / rel;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PageDriver::WriteFile(const std::string& rel, const std::string& text) const {
  WriteFile(rel, std::vector<char>(text.begin(), text.end()));
}

namespace {

int32_t Depth(const TVOZADEzarerElement* element, const TVOZADEzarerElement* root) {
  int32_t depth = 0;
  // Counts parent steps up to root: the page itself gives 0, its direct child 1, which Dump
  // indents by 2 spaces.
  for (const TVOZADEzarerElement* e = element; e && e != root; e = e->parent) depth++;
  return depth;
}

std::string PageDriverRect(TVOZADEzarerElement* element) {
  TVOZADEzarerRect rect;
  element->GetAbsoluteRect(rect);
  std::ostringstream out;
  out << rect.left << ' ' << rect.top << ' ' << rect.right - rect.left << ' ' << rect.bottom - rect.top;
  return out.str();
}

}  // namespace

std::string PageDriver::Dump() {
  DriverPage* page = Top();
  if (!page) return "";
  VectorP<TVOZADEzarerElement> list(10, 10, false);
  list.Add(page);
  page->CollectDescendants(list, false);
  std::string out;
  for (int32_t i = 0; i < list.Count(); i++) {
    TVOZADEzarerElement* element = list.Get(i);
    out += std::string(static_cast<size_t>(Depth(element, page) * 2), ' ');
    out += element->id.c_str();
    out += ' ';
    out += PageDriverRect(element);
    out += '\n';
  }
  return out;
}

TVOZADEzarerElement* PageDriver::Find(const char* id) {
  DriverPage* page = Top();
  return page ? page->FindById(id, false) : nullptr;
}

std::string PageDriver::Bounds(const char* id) {
  TVOZADEzarerElement* element = Find(id);
  return element ? PageDriverRect(element) : "missing";
}

void PageDriver::PointerDown(int32_t x, int32_t y, int32_t button) { engine.OnMouseDown(x, y, button, 0.0); }

void PageDriver::PointerUp(int32_t x, int32_t y, int32_t button) { engine.OnMouseUp(x, y, button, 0.0); }

bool PageDriver::KeyDown(int32_t key) {
  // The key manager works on a copy, so the element below still receives the key as the caller
  // gave it.
  int32_t mapped = key;
  engine.keysManager.OnKeyDown(mapped);
  // Shift stays held until KeyUp(16), even with no page shown; for a shifted key call KeyDown(16),
  // Key(k), KeyUp(16).
  if (key == 16) engine.keysManager.shiftHeld = true;
  DriverPage* page = Top();
  if (!page) return false;
  bool handled = false, handled2 = false;
  TVOZADEzarerElement* target = page->GetOutermostPage()->focusedElement;
  if (!target) target = page;
  target->OnKeyDown(key, handled, handled2);
  return handled;
}

bool PageDriver::KeyUp(int32_t key) {
  int32_t mapped = key;
  engine.keysManager.OnKeyUp(mapped);
  if (key == 16) engine.keysManager.shiftHeld = false;
  DriverPage* page = Top();
  if (!page) return false;
  bool handled = false;
  // Focus is looked up afresh, so if the press moved it, the release goes to the newly focused
  // element.
  TVOZADEzarerElement* target = page->GetOutermostPage()->focusedElement;
  if (!target) target = page;
  target->OnKeyUp(key, handled, 0);
  return handled;
}

bool PageDriver::Key(int32_t key) {
  // Two separate statements, because joining the calls with || would skip the release whenever the
  // press was handled.
  const bool down = KeyDown(key);
  const bool up = KeyUp(key);
  return down || up;
}

bool PageDriver::Command(const char* name) {
  DriverPage* page = Top();
  // False means either a false result or no page to raise the command on.
  return page ? page->RaiseCommand(name, 0, 0, false) : false;
}
