#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/lang/local_time_zone.h"

namespace EngineTests {

// Runs a test under a given POSIX zone rule and puts the previous TZ back afterwards,
// so local-time expectations hold however the binary is started.
class ScopedTimeZone {
public:
    // The zone CTest gives every test: Central European time with its daylight saving rule.
    static constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

    explicit ScopedTimeZone(const char* rule = kCentralEurope) {
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        setenv("TZ", rule, 1);
        Engine::LocalTimeZone::Refresh();
    }
    ~ScopedTimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        Engine::LocalTimeZone::Refresh();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace EngineTests
