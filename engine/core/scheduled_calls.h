#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Behaviour;
class FrameTime;
class Logger;

// The delayed and repeating calls behaviours make of their own registered methods by name
// (Behaviour::Schedule and the like), for one player. Calls fall due on scaled game time
// and are made in the frame's routine pass, earliest due first (ties in the order they
// were scheduled). A call scheduled during the pass waits for the next one, so a repeating
// call is made at most once a frame: repetitions missed by a long frame are dropped and
// the next one keeps the call's phase. A call that falls due while its behaviour is not
// active and enabled (or is being destroyed) is used up without being made; a repeating
// one goes on. A behaviour's calls end with it.
class ScheduledCalls {
public:
    ScheduledCalls(const FrameTime& time, Logger& log) : time_(time), log_(log) {}

    // `rate` > 0 repeats the call every `rate` seconds after the first; otherwise once.
    // The caller has checked the name.
    void Add(Behaviour& owner, std::string_view name, double delay, double rate);
    // Cancels the owner's calls, all of them or those of one name.
    void Cancel(const Behaviour& owner);
    void Cancel(const Behaviour& owner, std::string_view name);
    bool IsScheduled(const Behaviour& owner, std::string_view name) const;

    // The routine pass's share: makes the calls due by now.
    void RunDue();

    size_t pendingCount() const { return live_; }

private:
    struct Entry {
        Behaviour* owner;  // cleared when cancelled
        std::string name;
        double due;
        double rate;
        uint64_t order;
    };

    void Drop(Entry& entry);
    void Compact();

    const FrameTime& time_;
    Logger& log_;
    std::vector<Entry> entries_;
    std::vector<size_t> due_;  // this pass's entries, kept between passes
    std::string calling_;      // the name being called, kept between passes
    uint64_t nextOrder_ = 0;
    size_t live_ = 0;
    size_t dead_ = 0;
    bool running_ = false;
};

}  // namespace Engine
