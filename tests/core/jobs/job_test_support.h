#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/async_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace JobTest {

// A behaviour that only hosts routines.
class Host : public Engine::Behaviour {};

// A job finished by hand, with a settable answer to StartJob and active progress.
class ManualJob : public Corvel::Jobs::AsyncJob {
public:
    bool accept = true;
    float active = 0.5f;
    bool finishInsideStart = false;
    int starts = 0;

    void Finish() { OnCompleted(); }

protected:
    bool StartJob() override {
        ++starts;
        if (finishInsideStart) OnCompleted();
        return accept;
    }
    float GetActiveProgress() const override { return active; }
};

// A typed job finished by hand with a value.
class ManualValueJob : public Corvel::AsyncJob<int> {
public:
    int value = 0;
    float active = 0.5f;

    void Finish(int v) {
        value = v;
        OnCompleted();
    }
    int result() const override { return value; }

protected:
    bool StartJob() override { return true; }
    float GetActiveProgress() const override { return active; }
};

// Yields nothing `frames` times, noting each step's frame in `log` under `name`.
inline Engine::Routine Frames(int frames, std::shared_ptr<std::vector<std::string>> log = nullptr,
                              std::string name = {}) {
    for (int i = 0; i < frames; ++i) {
        if (log) log->push_back(name + "@" + std::to_string(Engine::Time::frameCount()));
        co_yield nullptr;
    }
    if (log) log->push_back(name + " end@" + std::to_string(Engine::Time::frameCount()));
}

}  // namespace JobTest
