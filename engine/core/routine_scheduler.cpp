#include "engine/core/routine_scheduler.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/frame_time.h"
#include "engine/core/logger.h"
#include "engine/core/yield.h"

namespace Engine {

namespace {

// A wait of s float seconds is met within the float's own rounding, so that 0.3 s is
// over after three frames of 0.1 s.
double Tolerance(double seconds) { return 1e-6 + std::fabs(seconds) * 1.2e-7; }

}  // namespace

bool RoutineHandle::isRunning() const { return state_ != nullptr && state_->status == RoutineState::Status::Running; }

const std::string& RoutineHandle::name() const {
    static const std::string none;
    return state_ != nullptr ? state_->name : none;
}

void RoutineScheduler::Start(const std::shared_ptr<RoutineState>& state) { Step(state); }

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (state != nullptr && state->status == RoutineState::Status::Running) {
        Finish(state, RoutineState::Status::Stopped);
    }
}

void RoutineScheduler::Queue(std::vector<Entry>& list, std::shared_ptr<RoutineState> state, RoutineState::Wait wait) {
    state->wait = wait;
    state->yieldFrame = time_.frameCount();
    const uint32_t token = state->waitToken;
    list.emplace_back(std::move(state), token);
}

void RoutineScheduler::Step(std::shared_ptr<RoutineState> state) {
    using Wait = RoutineState::Wait;
    if (state->status != RoutineState::Status::Running || state->stepping) {
        return;
    }
    ++state->waitToken;
    state->wait = Wait::None;
    state->instruction.reset();
    state->awaited.reset();
    for (;;) {
        if (state->stack.empty()) {
            Finish(state, RoutineState::Status::Finished);
            return;
        }
        bool more = false;
        state->stepping = true;
        try {
            more = state->stack.back().MoveNext();
        } catch (const std::exception& error) {
            state->stepping = false;
            if (state->status == RoutineState::Status::Running) {
                log_.WriteException(error, state->owner != nullptr ? Ref<Object>(state->owner) : Ref<Object>());
                Finish(state, RoutineState::Status::Failed);
            }
            return;
        } catch (...) {
            state->stepping = false;
            if (state->status == RoutineState::Status::Running) {
                log_.Write(LogType::Exception, "A routine step threw a non-standard exception",
                           state->owner != nullptr ? Ref<Object>(state->owner) : Ref<Object>());
                Finish(state, RoutineState::Status::Failed);
            }
            return;
        }
        state->stepping = false;
        if (state->status != RoutineState::Status::Running) {
            // Stopped from inside its own step: the stack could not be dropped then.
            auto dying = std::move(state->stack);
            state->stack.clear();
            return;
        }
        if (!more) {
            state->stack.pop_back();
            continue;
        }
        // The step is read where the routine keeps it: only a yielded routine is moved out
        // (to be run); every other kind is read in place and dropped at the next yield.
        const Yield& step = state->stack.back().Current();
        switch (step.kind()) {
            case Yield::Kind::Next:
                Queue(frame_, std::move(state), Wait::NextFrame);
                return;
            case Yield::Kind::Routine: {
                Routine inner = state->stack.back().TakeCurrent().TakeRoutine();
                if (inner.IsOpen()) {
                    state->stack.push_back(std::move(inner));
                }
                continue;
            }
            case Yield::Kind::Handle: {
                const auto& other = step.handle().state();
                if (other == nullptr || other->status != RoutineState::Status::Running) {
                    continue;
                }
                if (other == state) {
                    log_.Write(LogType::Error, "A routine cannot wait for itself",
                               state->owner != nullptr ? Ref<Object>(state->owner) : Ref<Object>());
                    Queue(frame_, state, Wait::NextFrame);
                    return;
                }
                state->wait = Wait::Handle;
                state->awaited = other;
                other->waiters.emplace_back(state, state->waitToken);
                return;
            }
            case Yield::Kind::Instruction: {
                state->instruction = step.instruction();
                bool keep = false;
                try {
                    keep = state->instruction->keepWaiting();
                } catch (const std::exception& error) {
                    log_.WriteException(error, state->owner != nullptr ? Ref<Object>(state->owner) : Ref<Object>());
                    Finish(state, RoutineState::Status::Failed);
                    return;
                }
                if (state->status != RoutineState::Status::Running) {
                    return;
                }
                if (!keep) {
                    state->instruction.reset();
                    continue;
                }
                Queue(frame_, state, Wait::Instruction);
                return;
            }
            case Yield::Kind::Seconds:
                state->until = time_.time() + step.seconds() - Tolerance(step.seconds());
                Queue(frame_, state, Wait::Seconds);
                return;
            case Yield::Kind::RealSeconds:
                state->until = time_.realtimeSinceStartup() + step.seconds() - Tolerance(step.seconds());
                Queue(frame_, state, Wait::RealSeconds);
                return;
            case Yield::Kind::EndOfFrame:
                Queue(endOfFrame_, std::move(state), Wait::EndOfFrame);
                return;
            case Yield::Kind::FixedStep:
                Queue(fixed_, std::move(state), Wait::FixedStep);
                return;
        }
    }
}

// Asked for every waiting routine in every frame: kept inline in the pass.
[[gnu::always_inline]] inline bool RoutineScheduler::Ready(RoutineState& state) {
    using Wait = RoutineState::Wait;
    if (state.wait == Wait::Resume) {
        return true;
    }
    if (time_.frameCount() <= state.yieldFrame) {
        return false;
    }
    switch (state.wait) {
        case Wait::NextFrame:
            return true;
        case Wait::Seconds:
            return time_.time() >= state.until;
        case Wait::RealSeconds:
            return time_.realtimeSinceStartup() >= state.until;
        case Wait::Instruction:
            return state.instruction == nullptr || !state.instruction->keepWaiting();
        default:
            return false;
    }
}

void RoutineScheduler::Resume(std::vector<Entry>& list, bool checkReady) {
    std::vector<Entry> pending = std::move(list);
    list = std::move(spare_);
    list.clear();
    // The states lie apart on the heap and the pass reads each one once: asking for a state
    // a few entries ahead hides most of the wait for memory behind the steps before it.
    constexpr size_t kPrefetchAhead = 4;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (i + kPrefetchAhead < pending.size()) __builtin_prefetch(pending[i + kPrefetchAhead].first.get());
        Entry& entry = pending[i];
        const std::shared_ptr<RoutineState>& state = entry.first;
        if (state->status != RoutineState::Status::Running || state->waitToken != entry.second) {
            continue;
        }
        if (checkReady) {
            bool ready = false;
            try {
                ready = Ready(*state);
            } catch (const std::exception& error) {
                log_.WriteException(error, state->owner != nullptr ? Ref<Object>(state->owner) : Ref<Object>());
                Finish(state, RoutineState::Status::Failed);
                continue;
            }
            if (state->status != RoutineState::Status::Running || state->waitToken != entry.second) {
                continue;
            }
            if (!ready) {
                list.push_back(std::move(entry));
                continue;
            }
        }
        Step(std::move(entry.first));
    }
    pending.clear();
    spare_ = std::move(pending);
}

void RoutineScheduler::ResumeFrameWaits() { Resume(frame_, true); }
void RoutineScheduler::ResumeEndOfFrameWaits() { Resume(endOfFrame_, false); }
void RoutineScheduler::ResumeFixedStepWaits() { Resume(fixed_, false); }

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state, RoutineState::Status status) {
    // Keep the state alive through the clean-up even if the owner's list held the last share.
    std::shared_ptr<RoutineState> keep = state;
    keep->status = status;
    if (!keep->stepping) {
        auto dying = std::move(keep->stack);
        keep->stack.clear();
    }
    keep->instruction.reset();
    keep->awaited.reset();
    if (Behaviour* owner = keep->owner) {
        keep->owner = nullptr;
        auto& list = owner->routines_;
        const auto index = static_cast<size_t>(keep->ownerIndex);
        if (index < list.size() && list[index] == keep) {
            if (index + 1 != list.size()) {
                list[index] = std::move(list.back());
                list[index]->ownerIndex = static_cast<int32_t>(index);
            }
            list.pop_back();
        }
        keep->ownerIndex = -1;
    }
    auto waiters = std::move(keep->waiters);
    keep->waiters.clear();
    for (auto& [weak, token] : waiters) {
        auto waiter = weak.lock();
        if (waiter == nullptr || waiter->status != RoutineState::Status::Running ||
            waiter->wait != RoutineState::Wait::Handle || waiter->waitToken != token) {
            continue;
        }
        if (status == RoutineState::Status::Finished) {
            Step(std::move(waiter));
        } else {
            Queue(frame_, std::move(waiter), RoutineState::Wait::Resume);
        }
    }
}

}  // namespace Engine
