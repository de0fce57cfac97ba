// Presses keys in the window titled TITLE on the X display, once it is shown: what a user at
// the keyboard would do, for the live window's tests under Xvfb, where nobody types. Each key
// is an X key name ("Escape", "q") and goes to the window as a press and a release. A key
// "click:X,Y" is a click of the left button at X, Y in the window instead: the pointer is moved
// there (XWarpPointer, which Xvfb carries out), then the button pressed and released, each a
// moment apart so that the window draws a frame between them; "drag:X,Y,TO_X,TO_Y" presses the
// button at X, Y and releases it at TO_X, TO_Y.
//
//   send_keys TITLE KEY...   exits 0 once the keys are sent, 1 when no display opens or no such
//                            window is shown within ten seconds, 2 for a name that is no key
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// The window titled `title` at or under `window`; None when there is none.
Window find(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    const bool found = std::strcmp(name, title) == 0;
    XFree(name);
    if (found) return window;
  }
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
  Window found = None;
  for (unsigned i = 0; i < count && found == None; ++i) found = find(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

// The window titled `title` once it is shown; None after ten seconds.
Window waitForWindow(Display* display, const char* title) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const Window window = find(display, DefaultRootWindow(display), title);
    XWindowAttributes attributes{};
    if (window != None && XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      return window;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return None;
}

void send(Display* display, Window window, unsigned keycode, int type, long mask) {
  XKeyEvent key{};
  key.type = type;
  key.display = display;
  key.window = window;
  key.root = DefaultRootWindow(display);
  key.subwindow = None;
  key.time = CurrentTime;
  key.same_screen = True;
  key.keycode = keycode;
  XSendEvent(display, window, True, mask, reinterpret_cast<XEvent*>(&key));
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

void sendButton(Display* display, Window window, int x, int y, int type, long mask) {
  XButtonEvent button{};
  button.type = type;
  button.display = display;
  button.window = window;
  button.root = DefaultRootWindow(display);
  button.subwindow = None;
  button.time = CurrentTime;
  button.x = x;
  button.y = y;
  button.same_screen = True;
  button.button = Button1;
  if (type == ButtonRelease) button.state = Button1Mask;
  XSendEvent(display, window, True, mask, reinterpret_cast<XEvent*>(&button));
  XFlush(display);
}

// "click:X,Y" or "drag:X,Y,TO_X,TO_Y": moves the pointer to X, Y in `window`, presses the
// button there and releases it where the pointer then is. False when `key` is neither.
bool click(Display* display, Window window, const char* key) {
  int x = 0;
  int y = 0;
  int toX = 0;
  int toY = 0;
  const bool drag = std::sscanf(key, "drag:%d,%d,%d,%d", &x, &y, &toX, &toY) == 4;
  if (!drag && std::sscanf(key, "click:%d,%d", &x, &y) != 2) return false;
  if (!drag) {
    toX = x;
    toY = y;
  }
  XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
  XFlush(display);
  pause();
  sendButton(display, window, x, y, ButtonPress, ButtonPressMask);
  pause();
  if (drag) {
    XWarpPointer(display, None, window, 0, 0, 0, 0, toX, toY);
    XFlush(display);
    pause();
  }
  sendButton(display, window, toX, toY, ButtonRelease, ButtonReleaseMask);
  pause();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: send_keys TITLE KEY...\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("send_keys: no display\n", stderr);
    return 1;
  }
  const Window window = waitForWindow(display, argv[1]);
  if (window == None) {
    std::fprintf(stderr, "send_keys: no window \"%s\" shown\n", argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    if (click(display, window, argv[i])) continue;
    const KeySym symbol = XStringToKeysym(argv[i]);
    const unsigned keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (keycode == 0) {
      std::fprintf(stderr, "send_keys: \"%s\" is no key\n", argv[i]);
      XCloseDisplay(display);
      return 2;
    }
    send(display, window, keycode, KeyPress, KeyPressMask);
    send(display, window, keycode, KeyRelease, KeyReleaseMask);
  }
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
