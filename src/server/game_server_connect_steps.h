#pragma once

#include <cstdint>
#include <string>

#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The progress shown while connecting: currentSteps of MaxSteps and the last step's text.
// The transport adds six steps per connect and the login the rest.
class GameServerConnectSteps {
public:
    GameServerConnectSteps() = delete;

    static constexpr int32_t MaxSteps = 13;
    static inline Engine::Event<> changed;

    static int32_t currentSteps() { return currentSteps_; }
    static const std::string& currentDescription() { return currentDescription_; }

    // Beyond MaxSteps: the error "Out of max step", nothing changes.
    static void AddStep(const std::string& description);
    // Back to 0 steps; the description stays.
    static void Clear();

    // Forgets the progress (tests).
    static void Reset() {
        currentSteps_ = 0;
        currentDescription_.clear();
    }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static inline int32_t currentSteps_ = 0;
    static inline std::string currentDescription_;
};

}  // namespace Corvel::Brolt
