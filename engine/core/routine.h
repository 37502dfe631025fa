#pragma once

#include "engine/lang/generator.h"

namespace Engine {

class Yield;

// A routine: a coroutine whose steps `co_yield` what the frame loop should wait for
// (see Yield). Write routine methods as `Engine::Routine C_Run(...)` taking their
// parameters by value. A behaviour runs it (Behaviour::StartRoutine), or code steps it
// by hand with MoveNext and Current, as budgeted loops do.
class Routine {
public:
    using promise_type = Generator<Yield>::promise_type;

    Routine() = default;
    Routine(Generator<Yield>&& body) noexcept : body_(std::move(body)) {}  // NOLINT: coroutine return

    // Runs the body to its next yield: true with Current() set, false once it has ended.
    // An exception from the body comes out here.
    bool MoveNext() { return body_.MoveNext(); }
    const Yield& Current() const { return body_.Current(); }
    // Moves the current step out (a yielded routine must be moved to be run).
    Yield TakeCurrent();
    // True until the body has ended or been closed.
    bool IsOpen() const noexcept { return body_.IsOpen(); }
    void Close() noexcept { body_.Close(); }

private:
    Generator<Yield> body_;
};

}  // namespace Engine

// Yield completes Routine (TakeCurrent is defined beside it).
#include "engine/core/yield.h"
