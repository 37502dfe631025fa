#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// The player's stand-in for the application shell: requests the game makes of the
// platform are recorded here, and the platform's answers can be set by tests.
class ApplicationState {
public:
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Addresses the game asked the system browser to open, in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void OpenURL(std::string url) { openedUrls_.push_back(std::move(url)); }

    int32_t targetFrameRate() const { return targetFrameRate_; }
    void set_targetFrameRate(int32_t value) { targetFrameRate_ = value; }

    const std::string& platform() const { return platform_; }
    void set_platform(std::string name) { platform_ = std::move(name); }

    bool isPaused() const { return paused_; }
    void set_isPaused(bool value) { paused_ = value; }

private:
    std::vector<std::string> openedUrls_;
    std::string platform_ = "LinuxPlayer";
    int32_t targetFrameRate_ = -1;  // -1: the platform's default
    bool quitRequested_ = false;
    bool paused_ = false;
};

}  // namespace Engine
