#pragma once

#include <sys/types.h>

namespace TestSupport {

// Asks the window of process `pid` to close, as the close button does (WM_DELETE_WINDOW);
// false when the process has no window on `display`.
bool CloseWindowOf(const char* display, pid_t pid);

}  // namespace TestSupport
