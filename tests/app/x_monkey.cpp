// The monkey through a real X server: starts the program (the SDL backend) on the X display of
// the environment (xvfb-run gives one), waits for its window and sends it seeded random input
// the way a mouse and a keyboard reach it: the pointer travels in a few real moves (the server
// warps it, so the program receives motion events and hovers what it crosses) before every
// tap, long press, right click, drag and wheel turn, and some moves come alone; keys are
// Escape, F2, arrows, Enter, Backspace and letters. Meant for the sanitizer build: a report
// ends the program with a non-zero code and the test fails with the program's output and the
// last events. When the program ends itself with 0 (a menu's exit) it is started again.
//
//   x_monkey APP SEED EVENTS        exit 0: no report; 1: a report or a failed start; 77: no display
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Program {
  pid_t pid = -1;
  std::string output;  // file of its standard output and error
};

Program Start(const std::string& app, const std::string& home, const std::string& output) {
  Program p;
  p.output = output;
  p.pid = fork();
  if (p.pid == 0) {
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    FILE* out = std::freopen(output.c_str(), "w", stdout);
    if (out) dup2(fileno(stdout), fileno(stderr));
    execl(app.c_str(), app.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return p;
}

// The top-level window named "Ondrel" (no window manager: a child of the root), or 0.
Window FindWindow(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; i++) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::strcmp(name, "Ondrel") == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Monkey {
 public:
  Monkey(Display* d, uint32_t seed) : display(d), random(seed) {}

  int Pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }

  void Note(const std::string& event) {
    if (last.size() == 30) last.pop_front();
    last.push_back(std::to_string(done) + ": " + event);
  }

  // The pointer to (x, y) of the window in a few real moves.
  void Travel(int x, int y) {
    const int steps = 2 + Pick(3);
    for (int i = 1; i <= steps; i++) {
      const int mx = px + (x - px) * i / steps, my = py + (y - py) * i / steps;
      XWarpPointer(display, None, window, 0, 0, 0, 0, mx, my);
      XFlush(display);
      Sleep(8);
    }
    px = x;
    py = y;
  }

  void Button(unsigned int button, bool press) {
    XEvent event{};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.subwindow = None;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = px;
    event.xbutton.y = py;
    event.xbutton.x_root = px + windowX;
    event.xbutton.y_root = py + windowY;
    event.xbutton.same_screen = True;
    event.xbutton.button = button;
    event.xbutton.state = press ? 0 : (button == 1 ? Button1Mask : button == 3 ? Button3Mask : 0);
    if (press && button == 1) held = true;
    if (!press && button == 1) held = false;
    XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    XFlush(display);
  }

  void Key(KeySym symbol) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    for (int type : {KeyPress, KeyRelease}) {
      event.xkey.type = type;
      XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
      XFlush(display);
      Sleep(15);
    }
  }

  void One() {
    const int x = Pick(width), y = Pick(height);
    const std::string at = " " + std::to_string(x) + "," + std::to_string(y);
    const int kind = Pick(100);
    if (kind < 32) {
      Note("tap" + at);
      Travel(x, y);
      Button(1, true);
      Sleep(30);
      Button(1, false);
    } else if (kind < 38) {
      Note("long press" + at);
      Travel(x, y);
      Button(1, true);
      Sleep(900);
      Button(1, false);
    } else if (kind < 42) {
      Note("right click" + at);
      Travel(x, y);
      Button(3, true);
      Sleep(30);
      Button(3, false);
    } else if (kind < 50) {
      const int tx = Pick(width), ty = Pick(height);
      Note("drag" + at + " to " + std::to_string(tx) + "," + std::to_string(ty));
      Travel(x, y);
      Button(1, true);
      Travel(tx, ty);
      Button(1, false);
    } else if (kind < 56) {
      Note("wheel" + at);
      Travel(x, y);
      const unsigned int button = Pick(2) ? 4 : 5;
      Button(button, true);
      Button(button, false);
    } else if (kind < 70) {
      Note("move" + at);
      Travel(x, y);
    } else {
      static const KeySym keys[] = {XK_Escape, XK_Escape, XK_F2, XK_Return, XK_Up,  XK_Down, XK_Left,
                                    XK_Right,  XK_BackSpace, XK_a, XK_e,      XK_m, XK_1,    XK_Tab};
      const KeySym key = keys[Pick(static_cast<int>(sizeof keys / sizeof keys[0]))];
      Note(std::string("key ") + XKeysymToString(key));
      Key(key);
    }
    done++;
    Sleep(60);
  }

  Display* display;
  std::mt19937 random;
  Window window = 0;
  int windowX = 0, windowY = 0, width = 1, height = 1;
  int px = 0, py = 0;
  bool held = false;
  int done = 0;
  std::deque<std::string> last;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: x_monkey APP SEED EVENTS\n");
    return 2;
  }
  const std::string app = argv[1];
  const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const int events = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  // The program may end (a menu's exit) between two requests about its window: the request
  // then fails with BadWindow, which the default handler would turn into the monkey's own end.
  // The failed call answers 0 and the loop sees the program gone.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  if (!display) {
    std::fprintf(stderr, "x_monkey: no X display\n");
    return 77;
  }
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("x_monkey_" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  Monkey monkey(display, seed);
  int starts = 0, status = 0;
  while (monkey.done < events && status == 0) {
    const std::string home = (work / ("home" + std::to_string(starts))).string();
    std::filesystem::create_directories(home);
    Program program = Start(app, home, (work / "program.txt").string());
    starts++;
    // The sanitizer build needs a while to start and show its window.
    monkey.window = 0;
    for (int i = 0; i < 1200 && !monkey.window; i++) {
      if (waitpid(program.pid, &status, WNOHANG) == program.pid) break;
      monkey.window = FindWindow(display);
      if (!monkey.window) Sleep(100);
    }
    if (!monkey.window) {
      std::fprintf(stderr, "x_monkey: the program showed no window (start %d)\n%s", starts,
                   ReadFile(program.output).c_str());
      kill(program.pid, SIGKILL);
      waitpid(program.pid, nullptr, 0);
      status = 1;
      break;
    }
    Sleep(3000);  // the splash page and the engine's start-up
    const int before = monkey.done;
    bool ended = false;
    int code = 0;
    while (monkey.done < events) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, monkey.window, &attributes)) break;
      Window child = 0;
      XTranslateCoordinates(display, monkey.window, DefaultRootWindow(display), 0, 0, &monkey.windowX,
                            &monkey.windowY, &child);
      monkey.width = attributes.width > 0 ? attributes.width : 1;
      monkey.height = attributes.height > 0 ? attributes.height : 1;
      monkey.One();
      if (waitpid(program.pid, &code, WNOHANG) == program.pid) {
        ended = true;
        break;
      }
    }
    if (!ended) {
      if (monkey.held) monkey.Button(1, false);
      Sleep(1500);  // what the last events started runs to its end
      if (waitpid(program.pid, &code, WNOHANG) == program.pid) {
        ended = true;
      } else {
        kill(program.pid, SIGTERM);
        waitpid(program.pid, &code, 0);
      }
    }
    const std::string output = ReadFile(program.output);
    const bool report = output.find("ERROR: AddressSanitizer") != std::string::npos ||
                        output.find("runtime error") != std::string::npos;
    if (report || (ended && !(WIFEXITED(code) && WEXITSTATUS(code) == 0))) {
      std::fprintf(stderr, "x_monkey: seed %u, program start %d ended after event %d (status %d)\n%s\nlast events:\n",
                   seed, starts, monkey.done, code, output.c_str());
      for (const std::string& e : monkey.last) std::fprintf(stderr, "  %s\n", e.c_str());
      status = 1;
    }
    if (monkey.done == before && status == 0) {
      std::fprintf(stderr, "x_monkey: the program took no event (start %d)\n", starts);
      status = 1;
    }
    FindWindow(display);  // lets the server forget the old window
  }
  XCloseDisplay(display);
  std::error_code ignored;
  if (!std::getenv("X_MONKEY_KEEP")) std::filesystem::remove_all(work, ignored);
  if (status == 0) std::printf("x_monkey: seed %u, %d events in %d program starts, no report\n", seed, monkey.done, starts);
  return status;
}
