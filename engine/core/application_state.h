#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/device_info.h"
#include "engine/lang/errors.h"

namespace Engine {

// The player's stand-in for the application shell: requests the game makes of the
// platform are recorded here, and the platform's answers can be set by tests.
class ApplicationState {
public:
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Accepted addresses the game asked the system browser to open, in order. The
    // desktop build sets an opener that really opens them; tests only record.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void OpenURL(std::string url) {
        openedUrls_.push_back(std::move(url));
        if (urlOpener_) urlOpener_(openedUrls_.back());
    }
    void set_urlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

    int32_t targetFrameRate() const { return targetFrameRate_; }
    void set_targetFrameRate(int32_t value) { targetFrameRate_ = value; }

    RuntimePlatform platform() const { return platform_; }
    void set_platform(RuntimePlatform platform) { platform_ = platform; }
    // By name; the argument error for a name that is no platform.
    void set_platform(std::string_view name) {
        const auto platform = RuntimePlatformFromName(name);
        if (!platform) throw ArgumentException("Unknown platform: " + std::string(name));
        platform_ = *platform;
    }

    bool isPaused() const { return paused_; }
    void set_isPaused(bool value) { paused_ = value; }

private:
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    int32_t targetFrameRate_ = -1;  // -1: the platform's default
    bool quitRequested_ = false;
    bool paused_ = false;
};

}  // namespace Engine
