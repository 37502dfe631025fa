/*
 * Checks an address against a short list of schemes and, if it passes, starts xdg-open on it
 * without waiting for the result.
 */
#include "engine/device/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <string>
#include <thread>

extern char** environ;

namespace Engine {

namespace {

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::IsAcceptable(std::string_view url) {
    for (const char c : url) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    const bool web = (StartsWithIgnoreCase(url, "http://") && url.size() > 7) ||
                     (StartsWithIgnoreCase(url, "https://") && url.size() > 8);
    const bool mail = StartsWithIgnoreCase(url, "mailto:") && url.size() > 7;
    return web || mail;
}

bool UrlOpener::OpenWithDesktop(std::string_view url) {
    if (!IsAcceptable(url)) return false;
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped in the background, so an opener that stays open never leaves a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace Engine
