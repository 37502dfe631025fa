#pragma once

#include <memory>
#include <string>

namespace Engine {

class RoutineState;

// A started routine, as its starter sees it. Yield it from another routine to wait
// until it ends; pass it to Behaviour::StopRoutine to stop it. An empty handle (a start
// that was refused) counts as ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

    explicit operator bool() const { return state_ != nullptr; }
    // True while the routine can still run.
    bool isRunning() const;
    // True once it has ended in any way (finished, stopped, failed), and for an empty handle.
    bool isDone() const { return !isRunning(); }
    // The name it was started under; empty for a routine started by object.
    const std::string& name() const;

    const std::shared_ptr<RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace Engine
