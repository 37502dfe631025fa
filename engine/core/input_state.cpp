#include "engine/core/input_state.h"

namespace Engine {

namespace {

bool InRange(KeyCode key) {
    const auto code = static_cast<int32_t>(key);
    return code > 0 && code < InputState::kKeySlots;
}

}  // namespace

KeyCode InputState::MouseKey(int32_t button) {
    if (button < 0 || button >= kMouseButtonCount) {
        return KeyCode::None;
    }
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button);
}

bool InputState::Test(const std::bitset<kKeySlots>& set, KeyCode key) {
    return InRange(key) && set.test(static_cast<size_t>(key));
}

void InputState::PressKey(KeyCode key) {
    if (InRange(key)) {
        pending_.push_back({key, true});
    }
}

void InputState::ReleaseKey(KeyCode key) {
    if (InRange(key)) {
        pending_.push_back({key, false});
    }
}

void InputState::BeginFrame() {
    down_.reset();
    up_.reset();
    keysDown_.clear();
    for (const Event& e : pending_) {
        const auto slot = static_cast<size_t>(e.key);
        if (e.press && !held_.test(slot)) {
            held_.set(slot);
            if (!down_.test(slot)) {
                keysDown_.push_back(e.key);
            }
            down_.set(slot);
        } else if (!e.press && held_.test(slot)) {
            held_.reset(slot);
            up_.set(slot);
        }
    }
    pending_.clear();
}

}  // namespace Engine
