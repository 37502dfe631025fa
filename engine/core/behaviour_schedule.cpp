/*
 * Keeps the active and enabled behaviours in the order they became so and runs their callbacks.
 * Add lists a behaviour and queues it for Start; RunStarts, or Add itself for one already started,
 * enters it in the list of each pass it may override. Removal empties a slot instead of shifting
 * the rest, so a walk in progress keeps its indices, and Compact closes the holes once no walk is
 * running. Each pass list stays sorted by scheduleOrder_, which Remove relies on for its binary
 * search.
 */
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

void BehaviourSchedule::Add(Behaviour& behaviour) {
    if (behaviour.scheduleIndex_ >= 0) {
        return;
    }
    behaviour.scheduleIndex_ = static_cast<int32_t>(active_.size());
    // A fresh number on every entry, so a behaviour that is disabled and enabled again moves
    // behind those that stayed active.
    behaviour.scheduleOrder_ = ++nextOrder_;
    active_.push_back(&behaviour);
    ++live_;
    if (behaviour.started_) {
        JoinPasses(behaviour);
    } else if (!behaviour.startPending_) {
        // The flag keeps one queue entry for a behaviour that is disabled and enabled again before
        // its Start.
        behaviour.startPending_ = true;
        pendingStarts_.emplace_back(&behaviour);
    }
}

void BehaviourSchedule::JoinPasses(Behaviour& behaviour) {
    // Pass i's list is for the callback whose bit is 1 << i.
    static_assert(Behaviour::kFixedUpdate == 1 && Behaviour::kUpdate == 2 && Behaviour::kLateUpdate == 4 &&
                  Behaviour::kGUI == 8 && kPasses == 4);
    const uint64_t order = behaviour.scheduleOrder_;
    for (size_t pass = 0; pass < kPasses; ++pass) {
        if ((behaviour.absentPasses_ & (1u << pass)) != 0) {
            continue;
        }
        PassList& list = passes_[pass];
        if (list.orders.empty() || list.orders.back() < order) {
            list.members.push_back(&behaviour);
            list.orders.push_back(order);
            continue;
        }
        // Started later than a behaviour that became active after it: its place is
        // further up. Only the start pass gets here, never during a frame pass.
        const auto at = std::lower_bound(list.orders.begin(), list.orders.end(), order);
        // Members and orders are parallel, so both take the new entry at the same offset: order 5
        // into orders 3 and 7 goes in at offset 1, giving 3, 5, 7. The offset is taken first
        // because the insert invalidates the iterator.
        const auto offset = at - list.orders.begin();
        list.orders.insert(at, order);
        list.members.insert(list.members.begin() + offset, &behaviour);
    }
}

// The order number stays behind in the emptied slot, so the list remains sorted and searchable.
void BehaviourSchedule::LeavePass(PassList& list, size_t slot) {
    list.members[slot] = nullptr;
    ++list.holes;
}

void BehaviourSchedule::Remove(Behaviour& behaviour) {
    const int32_t index = behaviour.scheduleIndex_;
    if (index < 0) {
        return;
    }
    active_[static_cast<size_t>(index)] = nullptr;
    behaviour.scheduleIndex_ = -1;
    --live_;
    ++holes_;
    // Not started means in no pass list. Its entry in the start queue stays, and RunStarts passes
    // over it while the behaviour is inactive.
    if (!behaviour.started_) {
        return;
    }
    for (PassList& list : passes_) {
        const auto at = std::lower_bound(list.orders.begin(), list.orders.end(), behaviour.scheduleOrder_);
        const auto slot = static_cast<size_t>(at - list.orders.begin());
        // A matching order can belong to a slot that Pass has already emptied; checking the
        // pointer too keeps that hole from being counted twice.
        if (at != list.orders.end() && *at == behaviour.scheduleOrder_ && list.members[slot] == &behaviour) {
            LeavePass(list, slot);
        }
    }
}

void BehaviourSchedule::Compact() {
    // Moving slots under a running walk would make it skip or repeat behaviours, so the holes wait
    // for a later call.
    if (passDepth_ > 0) {
        return;
    }
    for (PassList& list : passes_) {
        if (list.holes == 0) {
            continue;
        }
        size_t kept = 0;
        for (size_t i = 0; i < list.members.size(); ++i) {
            if (list.members[i] != nullptr) {
                // Packs in place and keeps the order: the slots A, null, B become A, B. As `kept`
                // never passes `i`, no unread slot is overwritten.
                list.members[kept] = list.members[i];
                list.orders[kept] = list.orders[i];
                ++kept;
            }
        }
        list.members.resize(kept);
        list.orders.resize(kept);
        list.holes = 0;
    }
    if (holes_ == 0) {
        return;
    }
    std::erase(active_, nullptr);
    // Remove uses scheduleIndex_ to find the slot, so the indices must follow the shift.
    for (size_t i = 0; i < active_.size(); ++i) {
        active_[i]->scheduleIndex_ = static_cast<int32_t>(i);
    }
    holes_ = 0;
}

template <typename Call>
void BehaviourSchedule::Pass(size_t pass, Call&& call) {
    // A depth and not a flag, so a walk begun inside another leaves Compact blocked until the
    // outer one ends.
    ++passDepth_;
    PassList& list = passes_[pass];
    const auto bit = static_cast<uint8_t>(1u << pass);
    // Joiners are appended past `count`; a callback may grow the list, so each slot is
    // read afresh after every call.
    const size_t count = list.members.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list.members[i];
        if (b == nullptr) {
            continue;
        }
        Guarded(
            log_, *b, [&] { call(*b); }, [&] { return list.members[i] == b; });
        // The base versions mark the passes a class does not override.
        if (list.members[i] == b && (b->absentPasses_ & bit) != 0) {
            LeavePass(list, i);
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
    // The queue is taken out whole, so behaviours added by a Start go into the emptied member and
    // not into the list being walked.
    auto pending = std::move(pendingStarts_);
    pendingStarts_.clear();
    ++passDepth_;
    for (const auto& ref : pending) {
        Behaviour* b = ref.get();
        if (b == nullptr) {
            continue;
        }
        // Cleared even if Start is not run now, so that a behaviour disabled while waiting is
        // queued again by its next Add.
        b->startPending_ = false;
        if (b->scheduleIndex_ < 0 || b->started_) {
            continue;
        }
        // Marked and joined before the call: a Start that disables its own behaviour then has
        // Remove take it out of the passes, and one that throws is not run again.
        b->started_ = true;
        JoinPasses(*b);
        Guarded(
            log_, *b, [&] { b->Start(); }, [&] { return ref.IsAlive(); });
    }
    --passDepth_;
}

void BehaviourSchedule::RunFixedUpdate() {
    // The number picks the list and the bit of Behaviour::Pass: 0 gives 1 << 0 = 1, kFixedUpdate,
    // and 3 gives 1 << 3 = 8, kGUI.
    Pass(0, [](Behaviour& b) { b.FixedUpdate(); });
}
void BehaviourSchedule::RunUpdate() {
    Pass(1, [](Behaviour& b) { b.Update(); });
}
void BehaviourSchedule::RunLateUpdate() {
    Pass(2, [](Behaviour& b) { b.LateUpdate(); });
}
void BehaviourSchedule::RunGUI() {
    Pass(3, [](Behaviour& b) { b.OnGUI(); });
}

// Walks the active list, not a pass list, so behaviours still waiting for Start are told too.
// Those added by a callback lie past `count` and are left out.
void BehaviourSchedule::SendPause(bool paused) {
    ++passDepth_;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Behaviour* b = active_[i]) {
            Guarded(
                log_, *b, [&] { b->OnApplicationPause(paused); }, [&] { return active_[i] == b; });
        }
    }
    --passDepth_;
}

void BehaviourSchedule::SendQuit() {
    ++passDepth_;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        // A behaviour disabled or destroyed by an earlier quit callback has an empty slot by now
        // and is passed over.
        if (Behaviour* b = active_[i]) {
            Guarded(
                log_, *b, [&] { b->OnApplicationQuit(); }, [&] { return active_[i] == b; });
        }
    }
    --passDepth_;
}

}  // namespace Engine
