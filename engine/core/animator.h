#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/lang/dictionary.h"

namespace Engine {

// The state-machine animator, as a stand-in holding its integer parameters. A parameter
// exists once it has been set; reading one that was never set gives 0. Every set is
// counted, also one that writes the value already held, so tests can tell a set happened.
class Animator : public Behaviour {
public:
    void SetInteger(std::string_view name, int32_t value);
    int32_t GetInteger(std::string_view name) const;
    bool HasInteger(std::string_view name) const;
    int32_t integerSetCount() const { return integerSetCount_; }

private:
    Dictionary<std::string, int32_t> integers_;
    int32_t integerSetCount_ = 0;
};

}  // namespace Engine
