/*
 * Turns input reported between frames into one snapshot per frame. The feeding calls queue key
 * presses, releases, touch events and text. BeginFrame then replays the queues in arrival order
 * onto the held, down and up sets and the touch list, and empties them. Key, touch and text
 * queries read only the result, so nothing queued in mid-frame shows before the next BeginFrame.
 * There is no lock here, so feeding and BeginFrame must not overlap on different threads.
 */
#include "engine/core/input_state.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/lang/text.h"

namespace Engine {

namespace {

// Code 0 is None and is refused; the highest defined code, 329, fits well inside the 512 slots.
bool InRange(KeyCode key) {
    const auto code = static_cast<int32_t>(key);
    return code > 0 && code < InputState::kKeySlots;
}

}  // namespace

// Buttons 0 to 6 map to codes 323 to 329, so button 2 gives 325. Other numbers become None, which
// Push ignores and Test reads as false.
KeyCode InputState::MouseKey(int32_t button) {
    if (button < 0 || button >= kMouseButtonCount) {
        return KeyCode::None;
    }
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button);
}

// The range check must come first, because bitset::test throws on an index past its end.
bool InputState::Test(const std::bitset<kKeySlots>& set, KeyCode key) {
    return InRange(key) && set.test(static_cast<size_t>(key));
}

void InputState::Push(KeyCode key, bool press, bool fromTouch) {
    if (InRange(key)) {
        pending_.push_back({key, press, fromTouch});
    }
}

void InputState::PressKey(KeyCode key) { Push(key, true, false); }

void InputState::ReleaseKey(KeyCode key) { Push(key, false, false); }

void InputState::AddText(std::string_view utf8) {
    if (!Text::IsWellFormed(utf8)) {
        Log::Warning("Input: typed text that is not UTF-8 was dropped");
        return;
    }
    // Without the flag, a later and shorter piece could still fit and would be joined on after a
    // gap.
    if (textDropped_) return;  // once full, the rest of the frame's text goes
    // The pending text never grows past the limit, so this subtraction cannot wrap.
    const size_t room = kMaxTextBytes - pendingText_.size();
    if (utf8.size() <= room) {
        pendingText_ += utf8;
        return;
    }
    // Cut at a code point's start so that what is kept stays UTF-8.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    // With 254 bytes pending, room is 2; if a three-byte character comes next, cut steps back from
    // 2 to 0 and nothing is added.
    pendingText_ += utf8.substr(0, cut);
    textDropped_ = true;
    Log::Warning(Format("Input: more than {0} bytes of text in one frame; the rest was dropped",
                        static_cast<int32_t>(kMaxTextBytes)));
}

// Queued events stay queued. A release that arrives later for a key cleared here finds it not
// held, so it reports no up.
void InputState::ResetInputAxes() {
    held_.reset();
    down_.reset();
    up_.reset();
    keysDown_.clear();
}

void InputState::BeginFrame() {
    down_.reset();
    up_.reset();
    keysDown_.clear();
    for (const Event& e : pending_) {
        const auto slot = static_cast<size_t>(e.key);
        // Only real changes count: a repeated press of a held key does nothing.
        if (e.press && !held_.test(slot)) {
            held_.set(slot);
            if (e.key == KeyCode::Mouse0) mouseFromTouch_ = e.fromTouch;
            // Press, release, press in one batch lists the key once and leaves it held, with both
            // down and up set.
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
    inputString_.swap(pendingText_);
    pendingText_.clear();
    textDropped_ = false;
    ApplyTouches();
}

void InputState::BeginTouch(int32_t fingerId, const Vector2& position) {
    pendingTouches_.push_back({fingerId, position, TouchPhase::Began});
}

void InputState::MoveTouch(int32_t fingerId, const Vector2& position) {
    pendingTouches_.push_back({fingerId, position, TouchPhase::Moved});
}

void InputState::EndTouch(int32_t fingerId, bool canceled) {
    pendingTouches_.push_back({fingerId, Vector2(), canceled ? TouchPhase::Canceled : TouchPhase::Ended});
}

void InputState::ApplyTouches() {
    // Fingers that ended last frame are gone; the rest start the frame at rest.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Each finger's position before this frame's events; kept between frames (and shared
    // by the thread's players, the pass never re-entering) so a frame allocates nothing.
    thread_local std::vector<Vector2> previous;
    previous.clear();
    for (Touch& t : touches_) {
        previous.push_back(t.position);
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }
    for (const TouchEvent& e : pendingTouches_) {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            if (it == touches_.end()) {
                Touch touch;
                touch.fingerId = e.fingerId;
                touch.position = e.position;
                touch.phase = TouchPhase::Began;
                touches_.push_back(touch);
                // Index i here must keep matching index i in touches_, since the move branch looks
                // positions up that way.
                previous.push_back(e.position);
            }
            continue;
        }
        if (it == touches_.end()) {
            continue;  // a move or end of a finger that never went down
        }
        if (e.phase == TouchPhase::Moved) {
            const Vector2 before = previous[static_cast<size_t>(it - touches_.begin())];
            it->position = e.position;
            // Measured from the frame's start, not the last event: from x = 10, moves to 12 and
            // then 15 give a delta of 5.
            it->deltaPosition = e.position - before;
            if (it->phase != TouchPhase::Began) {
                it->phase = TouchPhase::Moved;
            }
        } else {
            it->phase = e.phase;
        }
    }
    pendingTouches_.clear();
}

}  // namespace Engine
