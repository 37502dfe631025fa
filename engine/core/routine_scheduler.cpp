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

struct RoutineScheduler::Question {
    Question(RoutineScheduler& owner, RoutineState* asked)
        : scheduler(owner), state(asked), outer(std::exchange(owner.asking_, this)) {}
    ~Question() { scheduler.asking_ = outer; }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    RoutineScheduler& scheduler;
    RoutineState* state;
    Question* outer;
    bool ended = false;  // its routine ended inside it
};

void RoutineScheduler::DropAfterQuestion(RoutineState& state) {
    auto instruction = std::move(state.instruction);
    if (!state.stepping) {
        auto dying = std::move(state.stack);
        state.stack.clear();
    }
}

RoutineScheduler::List* RoutineScheduler::ListOf(RoutineState::Wait wait) {
    using Wait = RoutineState::Wait;
    switch (wait) {
        case Wait::NextFrame:
        case Wait::Seconds:
        case Wait::RealSeconds:
        case Wait::Instruction:
        case Wait::Resume:
            return &frame_;
        case Wait::EndOfFrame:
            return &endOfFrame_;
        case Wait::FixedStep:
            return &fixed_;
        case Wait::None:
        case Wait::Handle:
            break;
    }
    return nullptr;
}

void RoutineScheduler::Queue(List& list, std::shared_ptr<RoutineState> state, RoutineState::Wait wait) {
    state->wait = wait;
    state->yieldFrame = time_.frameCount();
    Entry entry;
    if (wait == RoutineState::Wait::Instruction) {
        entry.instruction = state->instruction.get();
    } else {
        entry.until = state->until;
    }
    entry.token = state->waitToken;
    entry.yieldFrame = state->yieldFrame;
    entry.wait = wait;
    entry.state = std::move(state);
    if (!list.passing) {
        list.entries.push_back(std::move(entry));
    } else if (list.kept < list.taken) {
        // Replaces a resumed or stale entry: the state of a stale one has ended, so letting it
        // go runs no routine code.
        list.entries[list.kept++] = std::move(entry);
    } else {
        // No free place before the entries still to be read: they move up by one.
        list.entries.insert(list.entries.begin() + static_cast<std::ptrdiff_t>(list.kept), std::move(entry));
        ++list.kept;
        ++list.taken;
    }
}

void RoutineScheduler::Step(std::shared_ptr<RoutineState> state) {
    using Wait = RoutineState::Wait;
    if (state->status != RoutineState::Status::Running || state->stepping) {
        return;
    }
    if (List* list = ListOf(state->wait)) {
        // Stepped while queued (its pass takes it out first): the entry left there is stale.
        list->stale = true;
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
                bool ended = false;
                try {
                    Question question(*this, state.get());
                    keep = state->instruction->keepWaiting();
                    ended = question.ended;
                } catch (const std::exception& error) {
                    log_.WriteException(error, state->owner != nullptr ? Ref<Object>(state->owner) : Ref<Object>());
                    Finish(state, RoutineState::Status::Failed);
                    return;
                }
                if (ended) {
                    DropAfterQuestion(*state);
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

// Asked for every waiting routine in every frame: kept inline in the pass. The pass asks a wait
// instruction's question itself, marking it (List::asking), so its case here is not reached from
// there; it stays because dropping it makes the pass slower (a different branch layout, ~10%).
[[gnu::always_inline]] inline bool RoutineScheduler::Ready(const Entry& entry, int32_t frame) {
    using Wait = RoutineState::Wait;
    if (entry.wait == Wait::Resume) {
        return true;
    }
    if (frame <= entry.yieldFrame) {
        return false;
    }
    switch (entry.wait) {
        case Wait::NextFrame:
            return true;
        case Wait::Seconds:
            return time_.time() >= entry.until;
        case Wait::RealSeconds:
            return time_.realtimeSinceStartup() >= entry.until;
        case Wait::Instruction:
            return entry.instruction == nullptr || !entry.instruction->keepWaiting();
        default:
            return false;
    }
}

template <bool kCheckReady>
void RoutineScheduler::Resume(List& list) {
    using Status = RoutineState::Status;
    using Wait = RoutineState::Wait;
    if (list.passing) {
        // Frames do not nest, so neither do the passes of one list.
        return;
    }
    list.passing = true;
    list.kept = 0;
    list.taken = 0;
    // Ends the pass however it is left: the free places are dropped, the rest stays in order.
    struct EndPass {
        List& list;
        ~EndPass() {
            list.passing = false;
            // Left by a throw that is not caught here: what a stop held back goes with its state.
            list.asking = false;
            list.heldBack = false;
            list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(list.kept),
                               list.entries.begin() + static_cast<std::ptrdiff_t>(list.taken));
        }
    } endPass{list};
    // Until a routine with an entry here ends, every entry is live and its copied fields hold:
    // the pass need not read the states of the routines that go on waiting.
    bool check = list.stale;
    list.stale = false;
    const auto stale = [](const Entry& entry) {
        return entry.state->status != Status::Running || entry.state->waitToken != entry.token;
    };
    // A frame cannot begin inside another, so the count holds through the pass.
    const int32_t frame = time_.frameCount();
    // The cursor is kept here and handed to the list around each call out, which may queue
    // routines into it (moving entries, or the storage): everything is read again after.
    std::vector<Entry>& entries = list.entries;
    size_t kept = 0;
    size_t taken = 0;
    Entry* data = entries.data();
    const Entry* end = data + entries.size();
    const auto handOver = [&] {
        list.kept = kept;
        list.taken = taken;
    };
    const auto takeBack = [&] {
        kept = list.kept;
        taken = list.taken;
        data = entries.data();
        end = data + entries.size();
    };
    // A routine that ended during a call out may have been the one whose entry is at `taken`.
    const auto droppedAfterCall = [&] {
        if (!list.stale) return false;
        check = true;
        if (!stale(data[taken])) return false;
        ++taken;
        return true;
    };
    // The wait instructions lie apart on the heap: asking for one a few entries ahead hides
    // most of the wait for memory behind the checks before it.
    constexpr size_t kPrefetchAhead = 4;
    while (data + taken < end) {
        if (data + taken + kPrefetchAhead < end && data[taken + kPrefetchAhead].wait == Wait::Instruction) {
            __builtin_prefetch(data[taken + kPrefetchAhead].instruction);
        }
        if (check && stale(data[taken])) {
            ++taken;
            continue;
        }
        if constexpr (kCheckReady) {
            const Entry& entry = data[taken];
            bool ready = false;
            handOver();
            try {
                if (entry.wait == Wait::Instruction) {
                    // The common wait first, asked inline; the instruction may queue or end
                    // routines, this one included.
                    if (frame > entry.yieldFrame) {
                        list.asking = true;
                        ready = entry.instruction == nullptr || !entry.instruction->keepWaiting();
                        list.asking = false;
                        takeBack();
                        if (droppedAfterCall()) {
                            if (list.heldBack) [[unlikely]] {
                                // It ended inside its own question: what it left goes now,
                                // a call out of its own.
                                list.heldBack = false;
                                const std::shared_ptr<RoutineState> ended = std::move(data[taken - 1].state);
                                handOver();
                                DropAfterQuestion(*ended);
                                takeBack();
                            }
                            continue;
                        }
                    }
                } else {
                    ready = Ready(entry, frame);
                }
            } catch (const std::exception& error) {
                // The question is over: Finish drops what a stop inside it left.
                list.asking = false;
                list.heldBack = false;
                takeBack();
                std::shared_ptr<RoutineState> failed = data[taken].state;
                ++taken;
                handOver();
                log_.WriteException(error, failed->owner != nullptr ? Ref<Object>(failed->owner) : Ref<Object>());
                Finish(failed, Status::Failed);
                takeBack();
                check = check || list.stale;
                continue;
            }
            if (!ready) {
                if (kept != taken) {
                    data[kept] = std::move(data[taken]);
                }
                ++kept;
                ++taken;
                continue;
            }
        }
        std::shared_ptr<RoutineState> state = std::move(data[taken].state);
        ++taken;
        state->wait = Wait::None;  // out of the list: a stop no longer makes it stale
        handOver();
        Step(std::move(state));
        takeBack();
        check = check || list.stale;
    }
    handOver();
}

void RoutineScheduler::ResumeFrameWaits() { Resume<true>(frame_); }
void RoutineScheduler::ResumeEndOfFrameWaits() { Resume<false>(endOfFrame_); }
void RoutineScheduler::ResumeFixedStepWaits() { Resume<false>(fixed_); }

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state, RoutineState::Status status) {
    // Keep the state alive through the clean-up even if the owner's list held the last share.
    std::shared_ptr<RoutineState> keep = state;
    if (keep->status == RoutineState::Status::Running) {
        if (List* list = ListOf(keep->wait)) {
            list->stale = true;
        }
    }
    keep->status = status;
    bool asked = false;
    for (Question* question = asking_; question != nullptr; question = question->outer) {
        if (question->state == keep.get()) {
            question->ended = true;
            asked = true;
            break;
        }
    }
    // The frame pass asks the entry at its cursor; it drops the rest once the question is over.
    if (!asked && frame_.asking && frame_.taken < frame_.entries.size() && frame_.entries[frame_.taken].state == keep) {
        frame_.heldBack = true;
        asked = true;
    }
    if (!asked) DropAfterQuestion(*keep);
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
