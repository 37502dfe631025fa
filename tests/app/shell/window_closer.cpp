/*
 * Finds a top-level X11 window by the process id it advertises and sends it a synthetic close
 * request or key event. Both public calls go through WithWindowOf, which opens its own connection,
 * picks the window, runs the callback and closes the connection again, so no X resource is carried
 * between calls. True means that Xlib could send the event, not that the process acted on it.
 */
#include "app/shell/window_closer.h"

// Xlib's macros (None, Status, Bool) clash with other headers: it stays in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>

namespace TestSupport {

namespace WindowCloserDetail {

// Runs `send` on the first top-level window of process `pid` and answers what it answered;
// false when there is none.
bool WithWindowOf(const char* display, pid_t pid, const std::function<bool(Display*, ::Window)>& send) {
    // A null `display` makes Xlib use the DISPLAY environment variable.
    Display* x = XOpenDisplay(display);
    if (x == nullptr) return false;
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    bool sent = false;
    // Only direct children of the root window are listed, so a window that a window manager has
    // put inside a frame is not matched.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // Xlib hands back 32-bit property items as an array of long, hence the read through
            // unsigned long even where that is 64 bits wide. A window without the property also
            // yields Success, so the data and item count are checked as well.
            if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &data) == Success &&
                data != nullptr && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                found = true;
                sent = send(x, children[i]);
            }
            if (data != nullptr) XFree(data);
        }
        if (children != nullptr) XFree(children);
    }
    XFlush(x);
    XCloseDisplay(x);
    return sent;
}

}  // namespace WindowCloserDetail

bool CloseWindowOf(const char* display, pid_t pid) {
    return WindowCloserDetail::WithWindowOf(display, pid, [](Display* x, ::Window window) {
        XEvent event{};
        // With format 32 the payload is read from data.l: first the protocol atom, then a
        // timestamp. The empty event mask delivers the message to the client that created the
        // window, whatever events it selected.
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        return XSendEvent(x, window, False, NoEventMask, &event) != 0;
    });
}

bool SendKeyTo(const char* display, pid_t pid, unsigned long keysym, bool pressed) {
    return WindowCloserDetail::WithWindowOf(display, pid, [keysym, pressed](Display* x, ::Window window) {
        // Only the key is sent, with no modifiers, so the symbol for "A" arrives as the plain A
        // key without Shift.
        const KeyCode code = XKeysymToKeycode(x, static_cast<KeySym>(keysym));
        if (code == 0) return false;
        XEvent event{};
        event.xkey.type = pressed ? KeyPress : KeyRelease;
        event.xkey.display = x;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(x);
        event.xkey.subwindow = 0;
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = code;
        event.xkey.state = 0;
        return XSendEvent(x, window, True, pressed ? KeyPressMask : KeyReleaseMask, &event) != 0;
    });
}

}  // namespace TestSupport
