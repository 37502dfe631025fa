#include "engine/core/animator.h"

namespace Engine {

void Animator::SetInteger(std::string_view name, int32_t value) {
    if (int32_t* held = integers_.Find(name)) {
        *held = value;
    } else {
        integers_.Add(std::string(name), value);
    }
    ++integerSetCount_;
}

int32_t Animator::GetInteger(std::string_view name) const {
    const int32_t* held = integers_.Find(name);
    return held != nullptr ? *held : 0;
}

bool Animator::HasInteger(std::string_view name) const { return integers_.ContainsKey(name); }

}  // namespace Engine
