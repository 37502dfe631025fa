#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class Behaviour;
class Logger;

// The behaviours of one player that are active and enabled, in the order they became so,
// and those still waiting for Start. A pass calls one callback on each; behaviours that
// join during a pass wait for the next one, and those that leave are skipped (their slot
// is emptied and the list closed up after the pass). An exception from a callback is
// logged with the behaviour as context and the pass goes on.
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
    template <typename Call>
    void Pass(uint8_t passBit, Call&& call);

    // The passes an entry takes part in sit beside its pointer, so a pass reads one
    // contiguous list and touches only the behaviours it calls.
    struct Entry {
        Behaviour* behaviour;
        uint8_t passes;  // none until started; then every pass the class overrides
    };
    static uint8_t PassesOf(const Behaviour& behaviour);

    Logger& log_;
    std::vector<Entry> active_;
    std::vector<Ref<Behaviour>> pendingStarts_;
    size_t live_ = 0;
    size_t holes_ = 0;
    int32_t passDepth_ = 0;
};

}  // namespace Engine
