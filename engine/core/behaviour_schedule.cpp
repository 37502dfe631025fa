#include "engine/core/behaviour_schedule.h"

#include <algorithm>
#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/logger.h"

namespace Engine {

namespace {

// Runs one callback; a throw is logged. `alive` tells afterwards whether the behaviour
// still exists, so the entry names it only then.
template <typename Call, typename Alive>
void Guarded(Logger& log, Behaviour& behaviour, Call&& call, Alive&& alive) {
    try {
        call();
    } catch (const std::exception& error) {
        log.WriteException(error, alive() ? Ref<Object>(&behaviour) : Ref<Object>());
    } catch (...) {
        log.Write(LogType::Exception, "A callback threw a non-standard exception",
                  alive() ? Ref<Object>(&behaviour) : Ref<Object>());
    }
}

}  // namespace

uint8_t BehaviourSchedule::PassesOf(const Behaviour& behaviour) {
    constexpr uint8_t kAll = Behaviour::kFixedUpdate | Behaviour::kUpdate | Behaviour::kLateUpdate | Behaviour::kGUI;
    return behaviour.started_ ? static_cast<uint8_t>(kAll & ~behaviour.absentPasses_) : 0;
}

void BehaviourSchedule::Add(Behaviour& behaviour) {
    if (behaviour.scheduleIndex_ >= 0) {
        return;
    }
    behaviour.scheduleIndex_ = static_cast<int32_t>(active_.size());
    active_.push_back({&behaviour, PassesOf(behaviour)});
    ++live_;
    if (!behaviour.started_ && !behaviour.startPending_) {
        behaviour.startPending_ = true;
        pendingStarts_.emplace_back(&behaviour);
    }
}

void BehaviourSchedule::Remove(Behaviour& behaviour) {
    const int32_t index = behaviour.scheduleIndex_;
    if (index < 0) {
        return;
    }
    active_[static_cast<size_t>(index)] = {nullptr, 0};
    behaviour.scheduleIndex_ = -1;
    --live_;
    ++holes_;
}

void BehaviourSchedule::Compact() {
    if (passDepth_ > 0 || holes_ == 0) {
        return;
    }
    std::erase_if(active_, [](const Entry& e) { return e.behaviour == nullptr; });
    for (size_t i = 0; i < active_.size(); ++i) {
        active_[i].behaviour->scheduleIndex_ = static_cast<int32_t>(i);
    }
    holes_ = 0;
}

template <typename Call>
void BehaviourSchedule::Pass(uint8_t passBit, Call&& call) {
    ++passDepth_;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        if ((active_[i].passes & passBit) == 0) {
            continue;
        }
        Behaviour* b = active_[i].behaviour;
        Guarded(
            log_, *b, [&] { call(*b); }, [&] { return active_[i].behaviour == b; });
        // The base versions mark the passes a class does not override.
        if (active_[i].behaviour == b && (b->absentPasses_ & passBit) != 0) {
            active_[i].passes = PassesOf(*b);
        }
    }
    --passDepth_;
}

void BehaviourSchedule::RunStarts() {
    // One round: behaviours enabled by a Start wait for the next start pass, so a chain
    // of spawners cannot hold the frame.
    if (pendingStarts_.empty()) {
        return;
    }
    auto pending = std::move(pendingStarts_);
    pendingStarts_.clear();
    ++passDepth_;
    for (const auto& ref : pending) {
        Behaviour* b = ref.get();
        if (b == nullptr) {
            continue;
        }
        b->startPending_ = false;
        if (b->scheduleIndex_ < 0 || b->started_) {
            continue;
        }
        b->started_ = true;
        active_[static_cast<size_t>(b->scheduleIndex_)].passes = PassesOf(*b);
        Guarded(
            log_, *b, [&] { b->Start(); }, [&] { return ref.IsAlive(); });
    }
    --passDepth_;
}

void BehaviourSchedule::RunFixedUpdate() {
    Pass(Behaviour::kFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
}
void BehaviourSchedule::RunUpdate() {
    Pass(Behaviour::kUpdate, [](Behaviour& b) { b.Update(); });
}
void BehaviourSchedule::RunLateUpdate() {
    Pass(Behaviour::kLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
}
void BehaviourSchedule::RunGUI() {
    Pass(Behaviour::kGUI, [](Behaviour& b) { b.OnGUI(); });
}

void BehaviourSchedule::SendPause(bool paused) {
    ++passDepth_;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Behaviour* b = active_[i].behaviour) {
            Guarded(
                log_, *b, [&] { b->OnApplicationPause(paused); }, [&] { return active_[i].behaviour == b; });
        }
    }
    --passDepth_;
}

void BehaviourSchedule::SendQuit() {
    ++passDepth_;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Behaviour* b = active_[i].behaviour) {
            Guarded(
                log_, *b, [&] { b->OnApplicationQuit(); }, [&] { return active_[i].behaviour == b; });
        }
    }
    --passDepth_;
}

}  // namespace Engine
