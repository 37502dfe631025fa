#pragma once

#include <sys/types.h>

namespace TestSupport {

// Asks the window of process `pid` to close, as the close button does (WM_DELETE_WINDOW);
// false when the process has no window on `display`.
bool CloseWindowOf(const char* display, pid_t pid);

// Sends the window of process `pid` a key press or release of the X key symbol `keysym`, as
// the keyboard does while the window has the focus; false when the process has no window on
// `display` or the display has no key for the symbol.
bool SendKeyTo(const char* display, pid_t pid, unsigned long keysym, bool pressed);

}  // namespace TestSupport
