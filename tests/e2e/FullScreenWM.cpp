// The end-to-end tests run without a window manager, so that windows open where they ask to. A
// full-screen request, though, is one that only a window manager carries out: SDL asks for it with
// the desktop's standard message (_NET_WM_STATE, add/remove/toggle _NET_WM_STATE_FULLSCREEN, sent
// to the root window). This stand-in answers that message alone, as a window manager would: the
// window is moved over the whole screen and its state property says so; removed, it goes back to
// where it was. It listens to the root window without taking over its children's placement, so
// every other window still opens and moves exactly as it asks.
//
// Prints "ready" once it listens; runs until its X server goes away or it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

// A window that vanished between the message and the answer is no failure.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

struct Placement {
  int x, y;
  unsigned width, height;
};

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "FullScreenWM: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const int screen = DefaultScreen(display);
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  std::map<Window, Placement> before;  // the windows now full screen, and where they were
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.message_type != state ||
        event.xclient.format != 32)
      continue;
    const long* data = event.xclient.data.l;
    if (static_cast<Atom>(data[1]) != fullScreen && static_cast<Atom>(data[2]) != fullScreen)
      continue;
    const Window window = event.xclient.window;
    const bool on = before.count(window) != 0;
    const bool wanted = data[0] == 2 ? !on : data[0] == 1;  // 0 remove, 1 add, 2 toggle
    if (wanted == on) continue;
    if (wanted) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, window, &attributes) == 0) continue;
      before[window] = {attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height)};
      XMoveResizeWindow(display, window, 0, 0, DisplayWidth(display, screen),
                        DisplayHeight(display, screen));
      XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    } else {
      const Placement old = before[window];
      before.erase(window);
      XDeleteProperty(display, window, state);
      XMoveResizeWindow(display, window, old.x, old.y, old.width, old.height);
    }
    XFlush(display);
  }
}
