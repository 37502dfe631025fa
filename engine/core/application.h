#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// The application shell as game code sees it, through the current player context.
class Application {
public:
    Application() = delete;

    // Asks the player to stop after the current frame; behaviours then get their quit call.
    static void Quit();
    static bool isQuitRequested();
    // Opens an address in the system browser (the player records it). Only http, https and
    // mailto addresses are accepted; any other is refused with a warning.
    static void OpenURL(std::string_view url);
    static int32_t targetFrameRate();
    static void set_targetFrameRate(int32_t value);
    // The running platform's name, "LinuxPlayer" unless a test says otherwise.
    static std::string platform();
    static bool isPaused();
    static bool isPlaying();
    static std::string version();
    // The build's number, set when the program is built (CORVEL_BUILD_NUMBER).
    static int32_t buildNumber();
};

}  // namespace Engine
