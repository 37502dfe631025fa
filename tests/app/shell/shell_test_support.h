#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_test_support.h"
#include "app/i_app_module_post_initializer.h"
#include "app/platform_enter_point.h"
#include "app/providers/i_app_init_provider.h"
#include "core/jobs/async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/time_source.h"

namespace ShellTests {

// What the test components saw, in order: a label and the frame it happened in.
struct Event {
    std::string label;
    int32_t frame = 0;
};
std::vector<Event>& Events();
std::vector<std::string> Labels();

// A module whose creation costs `cost` seconds of the test clock.
class TimedModule : public Engine::Behaviour {
public:
    std::string label;
    float cost = 0.0f;

    static inline Engine::ManualTimeSource* clock = nullptr;

protected:
    void Awake() override;
};

// A post-initialiser module; `destroyOnPostInit` is destroyed at once when it runs.
class PostInitModule : public Engine::Behaviour, public Corvel::Brolt::IAppModulePostInitializer {
public:
    std::string label;
    Engine::Ref<Engine::SceneNode> destroyOnPostInit;
    void PostInitialize() override;
};

// A platform start-up component that is done two frames after Init.
class TwoFramePlatformStart : public Corvel::Brolt::PlatformEnterPoint {
public:
    bool done() const override;

protected:
    void OnInit() override;

private:
    int32_t initFrame_ = 0;
};

// A job the test drives: its progress is the provider's `progressNow`; Finish ends it.
// An immediate one ends inside Start, failed when given a failure.
class ScriptedJob : public Corvel::Jobs::AsyncJob, public virtual Corvel::Jobs::IFailableJob {
public:
    ScriptedJob(const float* progressNow, bool immediate, std::string immediateFailure)
        : progressNow_(progressNow), immediate_(immediate), immediateFailure_(std::move(immediateFailure)) {}
    void Finish(std::string failure = {}) {
        failure_ = std::move(failure);
        OnCompleted();
    }
    bool failed() const override { return !failure_.empty(); }
    std::string failureReason() const override { return failure_; }

protected:
    bool StartJob() override {
        if (immediate_) Finish(immediateFailure_);
        return true;
    }
    float GetActiveProgress() const override { return *progressNow_; }

private:
    const float* progressNow_;
    bool immediate_;
    std::string immediateFailure_;
    std::string failure_;
};

// A provider whose job ends when the test says, or at once (`immediate`), or which throws.
class ScriptedProvider : public Engine::Behaviour, public virtual Corvel::Brolt::IAppInitProvider {
public:
    bool immediate = true;
    std::string immediateFailure;
    std::string throwText;
    float progressNow = 0.0f;
    std::shared_ptr<ScriptedJob> job;

    std::shared_ptr<Corvel::Jobs::IAsyncJob> CreateInitJob() override;
};

// The item-data fixture with the shell's statics reset and the test types registered.
class ShellTest : public AppTests::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames until `done` answers true (at most `limit`); the frames it took.
    template <typename F>
    int32_t FramesUntil(F done, int32_t limit = 200) {
        int32_t frames = 0;
        while (!done() && frames < limit) {
            player.Step();
            ++frames;
        }
        return frames;
    }

    // Item files and the loader listing every item written through AddItem.
    void AddItem(std::string_view path, std::string_view type, std::string_view name, std::string_view fields = "{}");
    void WriteListedLoader();
    // A module item of package `package` with a TimedModule template labelled `label`
    // (no template when `label` is empty); `fields` are further item fields.
    void AddModule(std::string_view name, std::string_view package, int32_t priority, std::string_view label,
                   float cost = 0.0f, std::string_view fields = "");

    std::vector<std::string> listed_;
};

}  // namespace ShellTests
