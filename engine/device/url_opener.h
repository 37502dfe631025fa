#pragma once

#include <string_view>

namespace Engine {

// Opening an address in the desktop's browser or mail program.
class UrlOpener {
public:
    UrlOpener() = delete;

    // Only http and https addresses (with "//") and mailto addresses, with no control
    // characters: an address from data or a server must never open a local file, run a
    // script or pass an option to the opener.
    static bool IsAcceptable(std::string_view url);
    // Hands an acceptable address to xdg-open as its one argument (posix_spawn, no shell)
    // and does not wait for it; false when refused or when the opener could not start.
    static bool OpenWithDesktop(std::string_view url);
};

}  // namespace Engine
