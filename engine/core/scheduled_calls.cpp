#include "engine/core/scheduled_calls.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/frame_time.h"
#include "engine/core/logger.h"
#include "engine/core/ref.h"
#include "engine/core/registered_members.h"
#include "engine/core/scene_runtime.h"

namespace Engine {

namespace {

// A call is due within the clock's rounding, so that a delay of whole frames ends on the same
// frame whatever time it was scheduled at (and 0.3 s is over after three frames of 0.1 s).
constexpr double kDueTolerance = 1e-6;

}  // namespace

void ScheduledCalls::Add(Behaviour& owner, std::string_view name, double delay, double rate) {
    const double now = time_.time();
    entries_.push_back(
        Entry{&owner, std::string(name), now + std::max(0.0, delay), rate > 0.0 ? rate : 0.0, nextOrder_++});
    ++owner.scheduledCalls_;
    ++live_;
}

void ScheduledCalls::Drop(Entry& entry) {
    --entry.owner->scheduledCalls_;
    entry.owner = nullptr;
    --live_;
    ++dead_;
}

void ScheduledCalls::Cancel(const Behaviour& owner) {
    if (owner.scheduledCalls_ == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.owner == &owner) {
            Drop(entry);
        }
    }
    Compact();
}

void ScheduledCalls::Cancel(const Behaviour& owner, std::string_view name) {
    if (owner.scheduledCalls_ == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.owner == &owner && entry.name == name) {
            Drop(entry);
        }
    }
    Compact();
}

bool ScheduledCalls::IsScheduled(const Behaviour& owner, std::string_view name) const {
    if (owner.scheduledCalls_ == 0) {
        return false;
    }
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& entry) { return entry.owner == &owner && entry.name == name; });
}

void ScheduledCalls::Compact() {
    // Entries stay in place during the pass: it reaches them by index.
    if (running_ || dead_ == 0) {
        return;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.owner == nullptr; });
    dead_ = 0;
}

void ScheduledCalls::RunDue() {
    if (live_ == 0) {
        Compact();
        return;
    }
    const double now = time_.frameTime();
    due_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].owner != nullptr && entries_[i].due <= now + kDueTolerance) {
            due_.push_back(i);
        }
    }
    std::sort(due_.begin(), due_.end(), [this](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    running_ = true;
    struct Leave {
        ScheduledCalls& calls;
        ~Leave() {
            calls.running_ = false;
            calls.Compact();
        }
    } leave{*this};
    for (const size_t index : due_) {
        // By index every time: a call may schedule more and move the list. An entry
        // cancelled by an earlier call of this pass has no owner.
        Entry& entry = entries_[index];
        Behaviour* const owner = entry.owner;
        if (owner == nullptr) {
            continue;
        }
        calling_.assign(entry.name);
        if (entry.rate > 0.0) {
            // The next repetition after now, in the call's phase.
            entry.due += entry.rate * (std::floor((now + kDueTolerance - entry.due) / entry.rate) + 1.0);
            if (entry.due <= now + kDueTolerance) {
                entry.due = now + entry.rate;
            }
        } else {
            Drop(entry);
        }
        if (!owner->isActiveAndEnabled() || SceneRuntime::IsDestroying(*owner)) {
            continue;
        }
        // The call may destroy its own behaviour: the handle says whether it is still there.
        const Ref<Object> alive(owner);
        try {
            (void)RegisteredMembers::SendMessage(*owner, calling_, nullptr);
        } catch (const std::exception& error) {
            log_.WriteException(error, alive);
        }
    }
}

}  // namespace Engine
