// The live display: every visible window as a window of the X server,
// drawn from its port, and the person's pointer, wheel, keys and close box
// fed into the same event path as queued events. Also the windows that
// only a person needs: alerts and the choose-folder dialog.
#include "LiveDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "CFObject.h"
#include "QuickDrawPort.h"
#include "platform/ControlDefinitions.h"
#include "platform/EventLoop.h"

namespace platform {
namespace {

// The X side of one window. The image has no pixels of its own: its data pointer leads into
// buffer, one 32-bit word per pixel, so the buffer must keep its storage for as long as the image
// exists.
struct ShownWindow {
  Window x = 0;
  int width = 0, height = 0;
  XImage* image = nullptr;
  std::vector<uint32_t> buffer;
};

// All state of the connection. A null display means that the live display is off, and the
// functions below test for that before they call Xlib. The keys of shown are looked up again
// through LiveWindow before use, since the window behind one may be gone by then.
struct Live {
  Display* display = nullptr;
  Atom deleteWindow = 0;
  std::map<WindowRef, ShownWindow> shown;
  Window main = 0;  // the first window shown: dialogs stand over it
};

// The single Live of the process, made on first use and shared by the event loop, the start and
// stop calls and the dialogs.
Live& State() {
  static Live live;
  return live;
}

// Frees the X resources of one entry and erases it, so the iterator is invalid afterwards and a
// caller that is walking the map must step on first. When the main window goes, main falls back to
// 0 and the next window made by Sync takes its place.
void Forget(Live& live, std::map<WindowRef, ShownWindow>::iterator it) {
  if (it->second.image) {
    // XDestroyImage also frees the data it points to. That memory belongs to the vector, so the
    // pointer is cleared first; otherwise it would be freed twice.
    it->second.image->data = nullptr;  // the buffer is ours
    XDestroyImage(it->second.image);
  }
  XDestroyWindow(live.display, it->second.x);
  if (live.main == it->second.x) live.main = 0;
  live.shown.erase(it);
}

// Brings the port up to date, copies its pixels into the image's buffer and sends the whole image
// to the server. Called from Sync for all shown windows and from Wait for one that was exposed.
void Present(Live& live, WindowRef window, ShownWindow& shown) {
  auto model = LiveWindow(window);
  if (!model || !model->port) return;
  // Redraws only if the window is marked as needing it, so presenting an unchanged window costs
  // just the copy.
  UpdateWindow(window);
  const GrafPort& port = *model->port;
  // The buffer was sized when the X window was made. A port of another size would write past its
  // end or shear the rows, so such a window is not drawn.
  if (port.width != shown.width || port.height != shown.height) return;
  std::copy(port.pixels.begin(), port.pixels.end(), shown.buffer.begin());
  XPutImage(live.display, shown.x, DefaultGC(live.display, DefaultScreen(live.display)), shown.image, 0, 0, 0, 0,
            static_cast<unsigned>(shown.width), static_cast<unsigned>(shown.height));
}

// Tells Wait whether a window needs animation. A hidden bar does not count, and a window that is
// gone has none.
bool HasProgressBar(WindowRef window) {
  auto model = LiveWindow(window);
  if (!model) return false;
  for (auto& control : model->controls)
    if (control->look.kind == ControlKind::ProgressBar && Shown(*control)) return true;
  return false;
}

// Makes X windows for the visible windows, drops those of windows gone or
// hidden, and draws every one as its port holds it.
void Sync(Live& live) {
  std::vector<WindowRef> visible = VisibleWindows();
  for (auto it = live.shown.begin(); it != live.shown.end();) {
    // Forget erases the entry, so the next position is taken before the call.
    auto next = std::next(it);
    if (std::find(visible.begin(), visible.end(), it->first) == visible.end()) Forget(live, it);
    it = next;
  }
  int screen = DefaultScreen(live.display);
  for (WindowRef window : visible) {
    auto model = LiveWindow(window);
    // Skips windows that already have an X window. Those keep their place and size; only their
    // pixels are sent again at the end.
    if (!model || !model->port || live.shown.count(window)) continue;
    ShownWindow shown;
    shown.width = model->port->width;
    shown.height = model->port->height;
    shown.x = XCreateSimpleWindow(live.display, RootWindow(live.display, screen), model->content.left,
                                  model->content.top, static_cast<unsigned>(shown.width),
                                  static_cast<unsigned>(shown.height), 0, BlackPixel(live.display, screen),
                                  WhitePixel(live.display, screen));
    XStoreName(live.display, shown.x, model->title.c_str());
    // Equal minimum and maximum sizes ask the window manager to keep the size fixed, because image
    // and buffer are made once for this width and height.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = model->content.left;
    hints->y = model->content.top;
    hints->min_width = hints->max_width = shown.width;
    hints->min_height = hints->max_height = shown.height;
    XSetWMNormalHints(live.display, shown.x, hints);
    XFree(hints);
    // With this protocol set, the close box arrives as a ClientMessage, which Translate turns into
    // a Close event. Without it the window manager may cut the whole connection instead.
    XSetWMProtocols(live.display, shown.x, &live.deleteWindow, 1);
    // Runs before main is set below, so the first window is never made transient for itself; later
    // ones are kept over it.
    if (live.main) XSetTransientForHint(live.display, shown.x, live.main);
    XSelectInput(live.display, shown.x,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     StructureNotifyMask);
    shown.buffer.assign(static_cast<size_t>(shown.width) * shown.height, 0);
    Visual* visual = DefaultVisual(live.display, screen);
    // The pad of 32 bits and a line length of 0 let Xlib work out the row size from the width. The
    // data pointer is taken after the buffer has its final size.
    shown.image = XCreateImage(live.display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(shown.buffer.data()),
                               static_cast<unsigned>(shown.width), static_cast<unsigned>(shown.height), 32, 0);
    XMapRaised(live.display, shown.x);
    if (!live.main) live.main = shown.x;
    // Moving a vector hands over its storage, so the image's data pointer still leads to the right
    // pixels inside the map entry. A copy would leave it pointing at freed memory.
    live.shown.emplace(window, std::move(shown));
  }
  // New windows are included. Pixels sent before the server has really put the window up may be
  // lost, and the Expose event handled in Wait then sends them again.
  for (auto& entry : live.shown) Present(live, entry.first, entry.second);
  XFlush(live.display);
}

// Searches the map by X window, the reverse of its key. Null for one that was already forgotten,
// whose late events Wait then drops.
WindowRef WindowOf(Live& live, Window x) {
  for (auto& entry : live.shown)
    if (entry.second.x == x) return entry.first;
  return nullptr;
}

// The person's X event as an event of the window layer; false for one
// that is none (an exposure, a key without a character).
bool Translate(Live& live, XEvent& x, ScriptedEvent& event) {
  switch (x.type) {
    case ButtonPress:
    case ButtonRelease:
      event.h = static_cast<short>(x.xbutton.x);
      event.v = static_cast<short>(x.xbutton.y);
      // The X server reports the wheel as buttons 4 and 5, with a press and a release for each
      // notch. Only the press counts, so one notch up gives -3 lines and one down gives 3, not
      // double that.
      if (x.xbutton.button == Button4 || x.xbutton.button == Button5) {
        if (x.type == ButtonRelease) return false;
        event.kind = ScriptedEvent::Kind::Scroll;
        event.lines = x.xbutton.button == Button4 ? -3 : 3;
        return true;
      }
      if (x.xbutton.button != Button1) return false;
      event.kind = x.type == ButtonPress ? ScriptedEvent::Kind::MouseDown : ScriptedEvent::Kind::MouseUp;
      return true;
    case MotionNotify: {
      // Only where the pointer ended up counts.
      XEvent later;
      while (XCheckTypedWindowEvent(live.display, x.xmotion.window, MotionNotify, &later)) x = later;
      event.kind = ScriptedEvent::Kind::MouseMove;
      event.h = static_cast<short>(x.xmotion.x);
      event.v = static_cast<short>(x.xmotion.y);
      return true;
    }
    case KeyPress: {
      char text[8] = {};
      KeySym key = 0;
      int count = XLookupString(&x.xkey, text, sizeof text, &key, nullptr);
      // Tested before the character count, since Control with Q also yields one control character
      // and would otherwise go out as an ordinary key.
      if ((x.xkey.state & ControlMask) && (key == XK_q || key == XK_Q)) {
        event.kind = ScriptedEvent::Kind::Command;
        event.command = kHICommandQuit;
        return true;
      }
      if (key == XK_F1) {
        event.kind = ScriptedEvent::Kind::Command;
        event.command = kHICommandAbout;
        return true;
      }
      // Keys that give no byte, such as the arrows or Shift alone, and those that give several are
      // dropped, because the event holds a single char.
      if (count != 1) return false;
      event.kind = ScriptedEvent::Kind::KeyDown;
      // A line feed is passed on as a carriage return, the character that the window layer knows
      // as the Return key.
      event.character = text[0] == '\n' ? '\r' : text[0];
      return true;
    }
    case ClientMessage:
      // Other client messages can arrive too; the first data word names the protocol, and only the
      // delete request means the close box.
      if (static_cast<Atom>(x.xclient.data.l[0]) != live.deleteWindow) return false;
      event.kind = ScriptedEvent::Kind::Close;
      return true;
    default: return false;
  }
}

}  // namespace

namespace live {

bool Active() { return State().display != nullptr; }

// Shows the current windows, then alternates between emptying the X queue and sleeping in short
// steps until an event or the deadline comes. Returns Exhausted at once without a display. The
// window is written only together with EventWait::Event; after TimedOut the event may hold
// leftovers of one that was dropped. A timeout of 0 or less still handles what is already queued.
EventWait Wait(int timeoutMs, ScriptedEvent& event, WindowRef& window) {
  Live& live = State();
  if (!live.display) return EventWait::Exhausted;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  Sync(live);
  for (;;) {
    // Emptied before each sleep: events that Xlib has already read into its own queue no longer
    // make the connection readable, so poll would not wake for them.
    while (XPending(live.display)) {
      XEvent x;
      XNextEvent(live.display, &x);
      if (x.type == Expose) {
        if (WindowRef exposed = WindowOf(live, x.xexpose.window)) Present(live, exposed, live.shown[exposed]);
        continue;
      }
      // Reset for each X event, because Translate may set the position and still refuse the event.
      event = ScriptedEvent{};
      WindowRef from = WindowOf(live, x.xany.window);
      if (!from || !Translate(live, x, event)) continue;
      window = from;
      return EventWait::Event;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd descriptor{ConnectionNumber(live.display), POLLIN, 0};
    // Sleeps at most 50 ms at a time so that progress bars keep moving. With 120 ms left and no
    // input the sleeps are about 50, 50 and 20 ms; input on the connection ends one early.
    poll(&descriptor, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    // Moving stripes of a progress bar that is in sight.
    bool moving = false;
    for (auto& entry : live.shown)
      if (HasProgressBar(entry.first)) {
        // Present redraws only marked windows, so without this mark the stripes would stand still.
        // HasProgressBar has just found the window alive, so the pointer is not null.
        Invalidate(LiveWindow(entry.first).get());
        moving = true;
      }
    if (moving) {
      AdvanceProgressAnimation();
      Sync(live);
    }
  }
  return EventWait::TimedOut;
}

}  // namespace live

// Opens the display and checks that it can show the ports' pixels. Returns true at once if it is
// already open; on failure reason is filled in and display stays null, so a later call can try
// again.
bool StartLiveDisplay(std::string& reason) {
  Live& live = State();
  if (live.display) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    reason = "no display: DISPLAY is not set";
    return false;
  }
  live.display = XOpenDisplay(nullptr);
  if (!live.display) {
    reason = std::string("cannot open the display ") + name;
    return false;
  }
  Visual* visual = DefaultVisual(live.display, DefaultScreen(live.display));
  // Pixels are copied as they stand, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
  // 7. A visual with other masks would swap the colours, so it is refused here instead of being
  // converted.
  if (DefaultDepth(live.display, DefaultScreen(live.display)) < 24 || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF) {
    XCloseDisplay(live.display);
    live.display = nullptr;
    reason = std::string("the display ") + name + " has no 24-bit RGB visual";
    return false;
  }
  live.deleteWindow = XInternAtom(live.display, "WM_DELETE_WINDOW", False);
  return true;
}

bool LiveDisplayActive() { return live::Active(); }

// Destroys the X windows while the connection is still open, as Forget needs it, then marks the
// display as off. The windows of the model are left as they are.
void StopLiveDisplay() {
  Live& live = State();
  if (!live.display) return;
  while (!live.shown.empty()) Forget(live, live.shown.begin());
  XCloseDisplay(live.display);
  live.display = nullptr;
}

// Without a display width and height are left untouched, which lets CentredWindow pass in its own
// defaults.
bool LiveScreenSize(int& width, int& height) {
  Live& live = State();
  if (!live.display) return false;
  width = DisplayWidth(live.display, DefaultScreen(live.display));
  height = DisplayHeight(live.display, DefaultScreen(live.display));
  return true;
}

// ---- Windows for a person ------------------------------------------------------

namespace {

// Marks the controls of the dialogs below, so that DialogHandler answers for them and passes on
// hits of others.
constexpr OSType kDialogSignature = 'lvdg';

// Turns left, top, width and height into a Rect, whose order is top, left, bottom, right. The OK
// button of an alert, at left 320 and 80 wide, ends at 400.
ControlDescription Describe(ControlKind kind, SInt32 id, short left, short top, short width, short height,
                            const std::string& text = {}) {
  ControlDescription control;
  control.kind = kind;
  control.id = ControlID{kDialogSignature, id};
  control.frame = Rect{top, left, static_cast<short>(top + height), static_cast<short>(left + width)};
  control.text = text;
  return control;
}

// Passed as the handler's user data. It lives on the stack of RunDialog, which is sound because
// the window is gone before RunDialog returns.
struct DialogAnswer {
  WindowRef window = nullptr;
  SInt32 hit = 0;
};

// Records the id of the control hit and ends the modal loop, which gives control back to
// RunDialog. Hits without the dialog signature are reported as not handled.
OSStatus DialogHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* answer = static_cast<DialogAnswer*>(data);
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  ControlID id{0, 0};
  if (GetControlID(control, &id) != noErr || id.signature != kDialogSignature) return eventNotHandledErr;
  answer->hit = id.id;
  QuitAppModalLoopForWindow(answer->window);
  return noErr;
}

// Runs a window made in code until one of its controls of signature
// kDialogSignature is hit; the id hit, 0 for the close box.
SInt32 RunDialog(WindowRef window, const std::function<bool(SInt32)>& onHit = {}) {
  DialogAnswer answer{window, 0};
  const EventTypeSpec hit{kEventClassControl, kEventControlHit};
  InstallWindowEventHandler(window, DialogHandler, 1, &hit, &answer, nullptr);
  ShowWindow(window);
  for (;;) {
    // Cleared for each round, so that a loop that ends without a hit is not taken for the previous
    // one.
    answer.hit = 0;
    RunAppModalLoopForWindow(window);
    // The close box disposes of the window while the loop runs, so there is nothing left to
    // dispose of here.
    if (!LiveWindow(window)) return 0;
    if (!onHit || onHit(answer.hit)) break;
  }
  DisposeWindow(window);
  return answer.hit;
}

// Centres across and puts a third of the free height above. An alert of 420 by 128 on the default
// 1280 by 800 goes to x 430, y 224. A window larger than the screen starts at 0, so its top left
// corner stays in sight.
WindowDescription CentredWindow(const std::string& title, int width, int height, const std::string& windowClass) {
  WindowDescription description;
  description.title = title;
  description.windowClass = windowClass;
  description.width = width;
  description.height = height;
  int screenWidth = 1280, screenHeight = 800;
  LiveScreenSize(screenWidth, screenHeight);
  description.x = std::max(0, (screenWidth - width) / 2);
  description.y = std::max(0, (screenHeight - height) / 3);
  return description;
}

}  // namespace

namespace live {

// The layout grows with the wrapped text. Two lines give a text height of 38 and a window of 128;
// the text runs from 40 to 78 and the button from 90 to 114, which leaves 14 below it.
void Alert(const std::string& title, const std::string& message) {
  std::vector<std::string> lines = WrapText(message, ThemeFont::System, 380);
  int textHeight = static_cast<int>(lines.size()) * 17 + 4;
  WindowDescription description = CentredWindow(title, 420, 90 + textHeight, "alert");
  ControlDescription heading = Describe(ControlKind::StaticText, 0, 20, 14, 380, 18, title);
  heading.font = ThemeFont::EmphasizedSystem;
  description.controls.push_back(heading);
  description.controls.push_back(Describe(ControlKind::StaticText, 0, 20, 40, 380, static_cast<short>(textHeight), message));
  ControlDescription ok = Describe(ControlKind::PushButton, 1, 320, static_cast<short>(52 + textHeight), 80, 24, "OK");
  ok.isDefault = true;
  description.controls.push_back(ok);
  WindowRef window = MakeWindow(description);
  if (window) RunDialog(window);
}

// Builds the window once and then refills its rows for each folder visited. The ids carry the
// logic: 1 chooses, 2 cancels, 3 goes up, 10 to 21 are the rows, 99 is the scroll bar and 100 the
// current path. When it returns false, path is unchanged.
bool ChooseFolder(const NavDialogCreationOptions& options, std::string& path) {
  constexpr int kRows = 12;
  std::string folder = "/";
  if (const char* home = std::getenv("HOME")) folder = home;
  std::string message = options.message ? options.message->text : "Choose the folder to install into.";
  WindowDescription description = CentredWindow(options.windowTitle ? options.windowTitle->text : "Choose a Folder",
                                                460, 120 + kRows * 22, "movable-modal");
  description.controls.push_back(Describe(ControlKind::StaticText, 0, 16, 12, 428, 18, message));
  description.controls.push_back(Describe(ControlKind::StaticText, 100, 16, 34, 428, 18));
  for (int row = 0; row < kRows; ++row)
    description.controls.push_back(
        Describe(ControlKind::PushButton, 10 + row, 16, static_cast<short>(58 + row * 22), 410, 20));
  // As tall as the rows: both start at 58, and the last row starts at 300 and ends at 320, where
  // the bar ends too.
  ControlDescription bar = Describe(ControlKind::ScrollBar, 99, 430, 58, 15, kRows * 22 - 2);
  description.controls.push_back(bar);
  int bottom = 70 + kRows * 22;
  description.controls.push_back(Describe(ControlKind::PushButton, 3, 16, static_cast<short>(bottom), 130, 24,
                                          "Enclosing Folder"));
  description.controls.push_back(Describe(ControlKind::PushButton, 2, 274, static_cast<short>(bottom), 80, 24, "Cancel"));
  ControlDescription choose = Describe(ControlKind::PushButton, 1, 364, static_cast<short>(bottom), 80, 24, "Choose");
  choose.isDefault = true;
  description.controls.push_back(choose);
  WindowRef window = MakeWindow(description);
  if (!window) return false;

  std::vector<std::string> names;
  auto control = [&](SInt32 id) {
    ControlRef found = nullptr;
    ControlID wanted{kDialogSignature, id};
    GetControlByID(window, &wanted, &found);
    return found;
  };
  // Reads the folder again and fills the rows from the scroll position. A folder that can't be
  // opened gives an empty list, so all the rows are hidden but the person can still go up or
  // cancel.
  auto refresh = [&] {
    names.clear();
    if (DIR* dir = opendir(folder.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st;
        // The leading dot rules out hidden folders as well as the entries for the folder itself
        // and its parent. stat follows links, so a link to a folder is listed.
        if (name.empty() || name[0] == '.' || stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
          continue;
        names.push_back(name);
      }
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    ControlRef scroll = control(99);
    // The value is the index of the first row shown. With 30 folders the maximum is 18, which
    // shows 18 to 29; with 12 or fewer there is nothing to scroll.
    SetControl32BitMaximum(scroll, std::max(0, static_cast<int>(names.size()) - kRows));
    SetControlViewSize(scroll, kRows);
    int first = GetControl32BitValue(scroll);
    for (int row = 0; row < kRows; ++row) {
      ControlRef button = control(10 + row);
      size_t index = static_cast<size_t>(first + row);
      if (index < names.size()) {
        button->look.text = names[index] + "  \xE2\x96\xB8";
        ShowControl(button);
      } else {
        HideControl(button);
      }
    }
    control(100)->look.text = folder;
    // The texts were set directly in the controls, so the window has to be marked for drawing.
    Invalidate(LiveWindow(window).get());
  };
  SetControl32BitValue(control(99), 0);
  refresh();
  // Moves the value by one row or by a page of 12, which must match kRows. Other parts give a step
  // of 0. The rows themselves follow when the hit of id 99 reaches the callback below.
  control(99)->action = [](ControlRef bar, ControlPartCode part) {
    SInt32 step = part == kControlUpButtonPart ? -1 : part == kControlDownButtonPart ? 1
                  : part == kControlPageUpPart ? -12 : part == kControlPageDownPart ? 12 : 0;
    SetControl32BitValue(bar, GetControl32BitValue(bar) + step);
  };
  SInt32 last = RunDialog(window, [&](SInt32 hit) {
    if (hit >= 10 && hit < 10 + kRows) {
      // The row is counted from the scroll position: with value 18, hit 12 means names[20]. The
      // root is treated apart so that the path does not start with two slashes.
      size_t index = static_cast<size_t>(GetControl32BitValue(control(99)) + hit - 10);
      if (index < names.size()) folder = folder == "/" ? "/" + names[index] : folder + "/" + names[index];
      // Back to the top before refresh reads the value, or the new folder would open at the old
      // one's position.
      SetControl32BitValue(control(99), 0);
      refresh();
      return false;
    }
    if (hit == 3) {
      size_t slash = folder.rfind('/');
      // Cuts the last part: "/usr/local" becomes "/usr". "/usr" has its only slash at 0 and
      // becomes "/", as does "/" itself.
      folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
      SetControl32BitValue(control(99), 0);
      refresh();
      return false;
    }
    if (hit == 99) {
      refresh();
      return false;
    }
    return true;
  });
  // Cancel gives 2 and the close box 0; only Choose hands over the folder.
  if (last != 1) return false;
  path = folder;
  return true;
}

}  // namespace live
}  // namespace platform
