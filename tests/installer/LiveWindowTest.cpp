// The installer's live window on an X server (Xvfb): it shows what the
// off-screen snapshot shows, a click on Next goes through the same event
// path, and the close box ends it. Skipped when no X server can start.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "VolumesFixture.h"
#include "platform/PngImage.h"

// Last: Xlib's macros (None, Status, ...) would clash with the test headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Forks and runs a program, returning the child's id to the caller without waiting for it to be
// ready; the caller ends it with Reap. The first argument must be the program's path, as execv
// does not search PATH. Standard output is dropped, while standard error stays the test's own.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  pid_t child = fork();
  if (child != 0) return child;
  // putenv keeps the pointer rather than a copy, so the strings must live until execv; the child's
  // copy of the vector sees to that.
  for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffered output inherited
  // from the test process, and Reap then returns 127.
  _exit(127);
}

// Waits for the child's end, up to the time given; its exit status or -1.
int Reap(pid_t child, std::chrono::milliseconds patience) {
  auto deadline = Clock::now() + patience;
  while (Clock::now() < deadline) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, and the loop tries again. A
    // child ended by a signal gives -1, just as a timeout does.
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGKILL);
  // This wait blocks until the killed child is gone, so that no zombie is left behind.
  waitpid(child, nullptr, 0);
  return -1;
}

// Each test gets an X server of its own and watches the installer's window as a second client
// through display_. A null display_ or a zero process id means there is nothing to clean up, which
// TearDown relies on when SetUp skips or the test stops early.
class LiveWindowTest : public VolumesFixture {
 protected:
  void SetUp() override {
    VolumesFixture::SetUp();
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    // A display number of our own.
    for (int number = 90 + getpid() % 9; number < 120 && !display_; ++number) {
      // The search starts between 90 and 98 by process id, so test processes running side by side
      // often start at different numbers; process 1234 starts at 91. A number whose socket exists
      // is taken and passed over.
      if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) continue;
      name_ = ":" + std::to_string(number);
      server_ = Start({"/usr/bin/Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
      auto deadline = Clock::now() + std::chrono::seconds(10);
      while (!display_ && Clock::now() < deadline) {
        // The server needs a moment before it accepts connections, and XOpenDisplay returns null
        // until then.
        display_ = XOpenDisplay(name_.c_str());
        if (!display_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!display_) {
        kill(server_, SIGTERM);
        Reap(server_, std::chrono::seconds(5));
        // Zero keeps TearDown from signalling a process that has already been reaped; the loop
        // goes on to the next number.
        server_ = 0;
      }
    }
    if (!display_) GTEST_SKIP() << "no X server could start";
    program_ = (fs::path(std::getenv("QUORELITE_BUILD_DIR")) / "QuoreliteSetup.app" / "Contents" / "Linux" /
                "QuoreliteSetup")
                   .string();
    Volume("Disk");
  }

  void TearDown() override {
    if (installer_) {
      kill(installer_, SIGKILL);
      Reap(installer_, std::chrono::seconds(5));
    }
    // The connection closes before the server stops, because Xlib ends the whole process when it
    // finds its server gone.
    if (display_) XCloseDisplay(display_);
    if (server_) {
      kill(server_, SIGTERM);
      Reap(server_, std::chrono::seconds(5));
    }
    VolumesFixture::TearDown();
  }

  // The installer's top-level window, once it is there.
  Window FindWindow(std::chrono::milliseconds patience) {
    auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
      Window root = DefaultRootWindow(display_), parent, *children = nullptr;
      unsigned count = 0;
      // Only the root's direct children are listed. That is enough here, since no window manager
      // runs on this server to put the installer's window inside a frame.
      XQueryTree(display_, root, &root, &parent, &children, &count);
      Window found = 0;
      for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes;
        // A window can have its title before it is mapped, and XGetImage fails on one that is not
        // viewable, so both are checked.
        if (XFetchName(display_, children[i], &title) && title && std::string(title) == "Quorelite Setup" &&
            XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
          found = children[i];
        if (title) XFree(title);
      }
      if (children) XFree(children);
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  // Whether the window shows exactly the picture, waiting up to patience
  // for it to be drawn.
  bool Shows(Window window, const platform::PngImage& expected, std::chrono::milliseconds patience) {
    auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
      // The rectangle must lie within both the window and the screen, or the server answers with
      // an error instead of an image.
      XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(expected.width),
                                static_cast<unsigned>(expected.height), AllPlanes, ZPixmap);
      bool same = image != nullptr;
      for (int y = 0; same && y < expected.height; ++y)
        for (int x = 0; same && x < expected.width; ++x) {
          // On this 24-bit screen red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
          // 0x102030 compares as 16, 32, 48. The picture has four samples a pixel, and the fourth
          // is not compared.
          unsigned long pixel = XGetPixel(image, x, y);
          const uint16_t* p = &expected.samples[(static_cast<size_t>(y) * expected.width + x) * 4];
          same = ((pixel >> 16) & 255) == p[0] && ((pixel >> 8) & 255) == p[1] && (pixel & 255) == p[2];
        }
      if (image) XDestroyImage(image);
      if (same) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Sends a move, a press and a release straight to the window, at coordinates counted from its
  // top left corner.
  void Click(Window window, int x, int y) {
    XEvent event{};
    event.xbutton.window = window;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    for (int type : {MotionNotify, ButtonPress, ButtonRelease}) {
      event.type = type;
      // The server delivers a sent event to the clients that selected this mask on the window, so
      // the mask must match the type.
      long mask = type == MotionNotify ? PointerMotionMask : type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
      if (type == MotionNotify) {
        event.xmotion.window = window;
        event.xmotion.x = x;
        event.xmotion.y = y;
      }
      XSendEvent(display_, window, False, mask, &event);
    }
    XFlush(display_);
  }

  // Runs the installer by script and returns the picture it writes. The actions must end in a
  // newline, as the snapshot action is added straight after them. Failures are recorded but do not
  // stop the test.
  platform::PngImage Snapshot(const std::string& actions, const std::string& name) {
    fs::path file = root_.parent_path() / (root_.filename().string() + "-" + name + ".png");
    fs::path script = root_.parent_path() / (root_.filename().string() + "-" + name + ".txt");
    Write(script, actions + "snapshot-content " + file.string() + "\n");
    pid_t run = Start({program_, "--script", script.string()}, {});
    EXPECT_EQ(0, Reap(run, std::chrono::seconds(60)));
    platform::PngImage image;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(file.string(), image, error)) << error;
    fs::remove(file);
    fs::remove(script);
    return image;
  }

  Display* display_ = nullptr;
  std::string name_;
  pid_t server_ = 0, installer_ = 0;
  std::string program_;
};

TEST_F(LiveWindowTest, TheLiveWindowShowsTheSnapshotsAndTakesClicksAndTheCloseBox) {
  platform::PngImage intro = Snapshot("", "intro");
  platform::PngImage licence = Snapshot("next\n", "licence");
  ASSERT_EQ(650, intro.width);

  installer_ = Start({program_}, {"DISPLAY=" + name_});
  Window window = FindWindow(std::chrono::seconds(30));
  ASSERT_NE(0u, window) << "the installer's window did not appear";
  // Waiting for the first panel also makes sure the window is up and drawn before the click is
  // sent.
  EXPECT_TRUE(Shows(window, intro, std::chrono::seconds(20)));

  // Next, in the middle of its button (544, 426, 96 x 24).
  Click(window, 592, 438);
  EXPECT_TRUE(Shows(window, licence, std::chrono::seconds(20)));

  // The close box.
  XEvent close{};
  // With no window manager running, the test sends the WM_DELETE_WINDOW message itself. The empty
  // event mask below directs it to the client that created the window.
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  XSendEvent(display_, window, False, NoEventMask, &close);
  XFlush(display_);
  EXPECT_EQ(0, Reap(installer_, std::chrono::seconds(30)));
  // The process is reaped, so TearDown must not signal its id, which the system may have given to
  // another.
  installer_ = 0;
}

}  // namespace
