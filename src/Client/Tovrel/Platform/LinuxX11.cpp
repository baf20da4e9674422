// Linux implementation of the platform services that talk to the X server.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>

#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {
namespace {

// Windows can vanish while we read them; Xlib's default handler would end the
// process on the resulting BadWindow error. Errors are ignored while a guard
// lives (the calls check their own results).
class IgnoreXErrors {
 public:
  explicit IgnoreXErrors(Display* display) : display_(display) {
    XSync(display_, False);
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~IgnoreXErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoreXErrors(const IgnoreXErrors&) = delete;
  IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

// The items of a window property of 32-bit format (Xlib hands them over as longs).
std::vector<unsigned long> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actual_type, &format, &count, &remaining,
                         &data) == Success &&
      data && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::string ReadTitle(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                         &actual_type, &format, &count, &remaining, &data) == Success &&
      data && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

std::vector<Window> TopLevelWindows(Display* display) {
  Window root = DefaultRootWindow(display);
  std::vector<Window> windows;
  for (unsigned long id : ReadLongs(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW))
    windows.push_back(static_cast<Window>(id));
  if (!windows.empty()) return windows;
  // No window manager: the mapped children of the root are the top-level windows.
  Window root_return = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root_return, &parent, &children, &count) && children) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
        windows.push_back(children[i]);
    }
    XFree(children);
  }
  return windows;
}

}  // namespace

void Beep() {
  static std::mutex mutex;
  static Display* display = nullptr;  // kept for the life of the process
  static bool tried = false;
  std::lock_guard lock(mutex);
  if (!tried) {
    tried = true;
    display = XOpenDisplay(nullptr);
  }
  if (display) {
    XBell(display, 0);
    XFlush(display);
  } else if (isatty(STDERR_FILENO)) {
    std::fputs("\a", stderr);
    std::fflush(stderr);
  }
}

std::vector<std::string> GetOtherWindowTitles(SDL_Window* own_window) {
  std::vector<std::string> titles;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!own_window || !SDL_GetWindowWMInfo(own_window, &info) || info.subsystem != SDL_SYSWM_X11) return titles;
  Display* display = info.info.x11.display;
  IgnoreXErrors guard(display);
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  const unsigned long own_pid = static_cast<unsigned long>(getpid());
  std::set<unsigned long> seen_pids;
  for (Window window : TopLevelWindows(display)) {
    if (window == info.info.x11.window) continue;
    std::vector<unsigned long> pid = ReadLongs(display, window, pid_atom, XA_CARDINAL);
    if (!pid.empty() && (pid[0] == own_pid || !seen_pids.insert(pid[0]).second)) continue;
    std::string title = ReadTitle(display, window);
    if (!title.empty()) titles.push_back(std::move(title));
  }
  return titles;
}

}  // namespace Tovrel::Platform
