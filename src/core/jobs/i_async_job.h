#pragma once

#include "engine/lang/event.h"

namespace Corvel::Jobs {

// A unit of work that may last several frames. It is started once; then it tells whether
// it has started and whether it is done, and gives a progress from 0 to 1 (exactly 1 when
// done). Users subscribe to `completed` or poll `done` once per frame; jobs that only
// report through `done` never raise `completed`. Jobs are main-thread objects: start,
// complete and read them on the main thread only.
class IAsyncJob {
public:
    virtual ~IAsyncJob() = default;

    virtual Engine::Event<>& completed() = 0;
    virtual bool started() const = 0;
    virtual bool done() const = 0;
    virtual float progress() const = 0;
    // True when the job began its work; false when it refused (already started, or could not begin).
    virtual bool Start() = 0;
};

}  // namespace Corvel::Jobs

namespace Corvel {

// A job that produces a value, readable once it is done.
template <typename T>
class IAsyncJob : public virtual Jobs::IAsyncJob {
public:
    virtual T result() const = 0;
};

}  // namespace Corvel
