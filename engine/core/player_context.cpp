/*
 * Builds, drives and tears down one player. The constructor makes the parts and takes over the
 * atomic current pointer; the destructor destroys the scenes while the context is current, then
 * hands the pointer back, and the wall clock follows it. RunFrame takes input and platform updates
 * first, then fixed steps, update, late update, render hooks, the GUI pass and deferred
 * destruction. Subsystems join through hook lists kept per phase.
 */
#include "engine/core/player_context.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/audio/audio_world.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/application_state.h"
#include "engine/core/behaviour_schedule.h"
#include "engine/core/destroy_queue.h"
#include "engine/core/frame_time.h"
#include "engine/core/input_state.h"
#include "engine/core/logger.h"
#include "engine/core/physics_link.h"
#include "engine/core/random_source.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/core/scheduled_calls.h"
#include "engine/core/time_source.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/device/device_services.h"
#include "engine/device/games_service.h"
#include "engine/device/notification_center.h"
#include "engine/device/push_service.h"
#include "engine/lang/clock.h"
#include "engine/lang/errors.h"
#include "engine/particles/particle_world.h"
#include "engine/render/render_world.h"
#include "engine/resources/resource_store.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

namespace {

// Atomic because loggers on other threads reach the current player through it.
std::atomic<PlayerContext*> g_current = nullptr;

// DateTime's "now" reads the current player's time source, so a manual clock drives it.
void InstallWallClock(PlayerContext* context) {
    if (context == nullptr) {
        Clock::ResetUtcNowSource();
        return;
    }
    // The closure keeps a bare pointer into the context, so it must be replaced before that time
    // source is freed; the destructor does this as its last step.
    const TimeSource* source = &context->timeSource();
    Clock::SetUtcNowSource([source] { return source->UtcTicks(); });
}

}  // namespace

// Members are built in the header's declaration order, not this list's, so a part handed to
// another, such as the logger to the schedule, must be declared before it.
PlayerContext::PlayerContext(std::unique_ptr<TimeSource> timeSource, int32_t seed)
    : previous_(g_current),
      timeSource_(timeSource ? std::move(timeSource) : std::make_unique<SystemTimeSource>()),
      time_(std::make_unique<FrameTime>(*timeSource_)),
      input_(std::make_unique<InputState>()),
      logger_(std::make_unique<Logger>()),
      random_(std::make_unique<RandomSource>(seed)),
      application_(std::make_unique<ApplicationState>()),
      device_(std::make_unique<DeviceServices>()),
      schedule_(std::make_unique<BehaviourSchedule>(*logger_)),
      routines_(std::make_unique<RoutineScheduler>(*time_, *logger_)),
      scheduledCalls_(std::make_unique<ScheduledCalls>(*time_, *logger_)),
      destroyQueue_(std::make_unique<DestroyQueue>()),
      scenes_(std::make_unique<SceneRegistry>()) {
    // previous_ already holds the replaced context. The objects below take the whole context, so
    // they are made only once every part in the list above exists.
    g_current = this;
    InstallWallClock(this);
    particles_ = std::make_unique<ParticleWorld>(*this);
    audio_ = std::make_unique<AudioWorld>(*this);
    render_ = std::make_unique<RenderWorld>(*this);
    debugGui_ = std::make_unique<DebugGuiContext>(*this);
}

void PlayerContext::set_device(std::unique_ptr<DeviceServices> device) {
    if (device == nullptr) throw ArgumentNullException("device");
    device_ = std::move(device);
}

PlayerContext::~PlayerContext() {
    // Tear down while this context is current, so the destruction callbacks still reach it.
    PlayerContext* outer = g_current;
    g_current = this;
    // Roots go last first; a root whose destruction was refused ends the loop for its list.
    auto destroyAll = [](std::vector<std::unique_ptr<SceneNode>>* roots) {
        while (roots != nullptr && !roots->empty()) {
            SceneNode* last = roots->back().get();
            SceneRuntime::DestroyNode(*last);
            // Another pass would pick the same root again without end. With roots A, B and C, a C
            // that stays means this loop never reaches A and B.
            if (!roots->empty() && roots->back().get() == last) {
                break;
            }
        }
    };
    for (const Scene& scene : scenes_->loadedScenes()) {
        destroyAll(scenes_->Roots(scene.handle()));
    }
    if (scenes_->hasKeptScene()) {
        destroyAll(scenes_->Roots(scenes_->keptScene().handle()));
    }
    destroyAll(scenes_->Roots(0));
    // The order is spelled out because member destruction runs against declaration order and would
    // free physics_ before scenes_, while components still have to leave it.
    resources_.reset();
    owned_.clear();
    scenes_.reset();
    physics_.reset();
    // If B was made while A was current, destroying B brings A back; destroying A while B is
    // current leaves B current.
    g_current = outer == this ? previous_ : outer;
    InstallWallClock(g_current);
}

PlayerContext* PlayerContext::Current() { return g_current; }

void PlayerContext::set_physicsLink(std::unique_ptr<PhysicsLink> link) { physics_ = std::move(link); }

CanvasWorld& PlayerContext::canvas() {
    if (canvas_ == nullptr) {
        // canvas_ is set only after this constructor returns, so code the constructor runs must
        // not call canvas(), or it would begin another one.
        canvas_ = std::make_unique<CanvasWorld>(*this);
    }
    return *canvas_;
}

ResourceStore& PlayerContext::resources() {
    if (resources_ == nullptr) {
        resources_ = std::make_unique<ResourceStore>(*this);
    }
    return *resources_;
}

WidgetWorld& PlayerContext::widgets() {
    if (widgets_ == nullptr) {
        widgets_ = std::make_unique<WidgetWorld>(*this);
    }
    return *widgets_;
}

PlayerContext& PlayerContext::Require() {
    if (g_current == nullptr) {
        throw InvalidOperationException("No player is running: create a PlayerContext (or a TestPlayer) first");
    }
    return *g_current.load();
}

void PlayerContext::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    if (hook) {
        // The phase is the index into hooks_, whose four lists match the four FramePhase values,
        // so a new phase needs a longer array. Calling an empty function would throw.
        hooks_[static_cast<size_t>(phase)].push_back(std::move(hook));
    }
}

void PlayerContext::RunHooks(FramePhase phase) {
    // By index and on a copy: a hook may add hooks (the first web request adds the network
    // worker's), which may move the vector.
    auto& hooks = hooks_[static_cast<size_t>(phase)];
    // The size is read again on each turn, which is how a hook added to this phase during the pass
    // still runs in it. One hook's std::exception does not stop the next.
    for (size_t i = 0; i < hooks.size(); ++i) {
        try {
            const std::function<void()> hook = hooks[i];
            hook();
        } catch (const std::exception& error) {
            logger_->WriteException(error);
        }
    }
}

void PlayerContext::Own(std::unique_ptr<Object> object) {
    if (object != nullptr) {
        owned_.push_back(std::move(object));
    }
}

bool PlayerContext::ReleaseOwned(Object& object) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == owned_.end()) {
        return false;
    }
    // Moved out first, so the object is destroyed on return, when the list is whole again. The
    // caller's reference is dead once this returns true.
    std::unique_ptr<Object> released = std::move(*it);
    owned_.erase(it);
    return true;
}

void PlayerContext::RunFrame() {
    if (inFrame_) {
        throw InvalidOperationException("A frame cannot run inside another frame");
    }
    inFrame_ = true;
    // Clears the flag on an exception too, so a failed frame does not block later ones. It comes
    // after the nesting check, so a refused inner call leaves the outer frame's flag set.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inFrame_};

    time_->BeginFrame();
    input_->BeginFrame();
    device_->ReportScreenChange();
    device_->gamesService().OnEarlyUpdate();
    device_->OnEarlyUpdate(time_->realtimeSinceStartup());
    device_->notifications().OnEarlyUpdate();
    device_->push().OnEarlyUpdate();
    RunHooks(FramePhase::EarlyUpdate);
    schedule_->RunStarts();

    while (time_->NextFixedStep()) {
        time_->set_inFixedStep(true);
        schedule_->RunFixedUpdate();
        RunHooks(FramePhase::FixedStep);
        routines_->ResumeFixedStepWaits();
        time_->set_inFixedStep(false);
        schedule_->Compact();
    }
    RunHooks(FramePhase::AfterFixedSteps);

    schedule_->RunStarts();
    schedule_->RunUpdate();
    routines_->ResumeFrameWaits();
    scheduledCalls_->RunDue();
    schedule_->RunLateUpdate();
    RunHooks(FramePhase::Render);
    debugGui_->BeginPass();
    schedule_->RunGUI();
    debugGui_->EndPass();
    routines_->ResumeEndOfFrameWaits();
    destroyQueue_->RunDue(time_->frameTime());
    schedule_->Compact();
}

void PlayerContext::SetPaused(bool paused) {
    if (application_->isPaused() == paused) {
        return;
    }
    // Set before the callbacks go out, so they read the new state and a nested call with the same
    // value returns at once.
    application_->set_isPaused(paused);
    schedule_->SendPause(paused);
    schedule_->Compact();
}

void PlayerContext::SendQuit() {
    if (quitSent_) {
        return;
    }
    quitSent_ = true;
    schedule_->SendQuit();
    schedule_->Compact();
    // After the quit callbacks, which may still schedule.
    device_->notifications().OnQuit();
}

}  // namespace Engine
