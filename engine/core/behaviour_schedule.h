#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class Behaviour;
class Logger;

// The behaviours of one player that are active and enabled, in the order they became so,
// and those still waiting for Start. Each frame pass (FixedUpdate, Update, LateUpdate,
// OnGUI) has its own dense list of the started behaviours whose class overrides it, in
// that same order, so a pass reads only the behaviours it calls. Behaviours that join
// during a pass wait for the next one, and those that leave are skipped (their slot is
// emptied and the lists closed up after the pass). An exception from a callback is logged
// with the behaviour as context and the pass goes on.
class BehaviourSchedule {
public:
    explicit BehaviourSchedule(Logger& log) : log_(log) {}

    void Add(Behaviour& behaviour);
    void Remove(Behaviour& behaviour);

    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunGUI();
    void SendPause(bool paused);
    void SendQuit();

    // Closes up the emptied slots; the frame loop calls it between passes.
    void Compact();
    size_t activeCount() const { return live_; }

private:
    static constexpr size_t kPasses = 4;

    // One pass's members, with beside them (apart, so the pass reads only pointers) the
    // order each became active and enabled: the lists stay sorted by it.
    struct PassList {
        std::vector<Behaviour*> members;
        std::vector<uint64_t> orders;
        size_t holes = 0;
    };

    template <typename Call>
    void Pass(size_t pass, Call&& call);
    // Puts a started behaviour on the lists of the passes its class overrides.
    void JoinPasses(Behaviour& behaviour);
    void LeavePass(PassList& list, size_t slot);

    Logger& log_;
    std::vector<Behaviour*> active_;  // every pass member and every behaviour still to start
    PassList passes_[kPasses];
    std::vector<Ref<Behaviour>> pendingStarts_;
    uint64_t nextOrder_ = 0;
    size_t live_ = 0;
    size_t holes_ = 0;
    int32_t passDepth_ = 0;
};

}  // namespace Engine
