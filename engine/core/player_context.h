#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class ApplicationState;
class AudioWorld;
class BehaviourSchedule;
class DebugGuiContext;
class DestroyQueue;
class DeviceServices;
class FrameTime;
class InputState;
class Logger;
class Object;
class ParticleWorld;
class PhysicsLink;
class RandomSource;
class CanvasWorld;
class RenderWorld;
class ResourceStore;
class RoutineScheduler;
class SceneRegistry;
class ScheduledCalls;
class TimeSource;
class WidgetWorld;

// Points in a frame where engine subsystems (physics, rendering, platform pumps) hook in.
enum class FramePhase {
    EarlyUpdate,      // after input, before the first Start pass
    FixedStep,        // in each fixed step, after FixedUpdate and before the fixed-step waits
    AfterFixedSteps,  // once a frame, after the frame's fixed steps (none run or several)
    Render,           // after LateUpdate, before the GUI pass
};

// Everything one running player holds: clocks, input, log, random source, application
// stand-in, scenes and their objects, the frame passes and the routines. A test makes
// one, runs frames on it and tears it down; game code reaches the current one through
// the static facades (Engine::Time, Engine::Input, ...). Making a context makes it
// current; destroying it destroys every scene (with their callbacks) and restores the
// context that was current before.
class PlayerContext {
public:
    // The machine's clocks unless a source is given; the random source starts from `seed`.
    explicit PlayerContext(std::unique_ptr<TimeSource> timeSource = nullptr, int32_t seed = 0);
    ~PlayerContext();
    PlayerContext(const PlayerContext&) = delete;
    PlayerContext& operator=(const PlayerContext&) = delete;

    // The current context, or null.
    static PlayerContext* Current();
    // The current context; InvalidOperationException when there is none.
    static PlayerContext& Require();

    TimeSource& timeSource() { return *timeSource_; }
    FrameTime& time() { return *time_; }
    InputState& input() { return *input_; }
    Logger& logger() { return *logger_; }
    RandomSource& random() { return *random_; }
    ApplicationState& application() { return *application_; }
    SceneRegistry& scenes() { return *scenes_; }
    BehaviourSchedule& schedule() { return *schedule_; }
    RoutineScheduler& routines() { return *routines_; }
    ScheduledCalls& scheduledCalls() { return *scheduledCalls_; }
    DestroyQueue& destroyQueue() { return *destroyQueue_; }
    // Preferences, data folder, key store and device information (stand-ins by default).
    DeviceServices& device() { return *device_; }
    void set_device(std::unique_ptr<DeviceServices> device);
    // The player's resources, made on first use.
    ResourceStore& resources();
    // Rendering, audio and particle state with their backends; their hooks run in the
    // render phase: particles, then audio, then drawing.
    RenderWorld& render() { return *render_; }
    AudioWorld& audio() { return *audio_; }
    ParticleWorld& particles() { return *particles_; }
    // The debug GUI (off until switched on); its pass is the GUI pass.
    DebugGuiContext& debugGui() { return *debugGui_; }
    // The canvas UI's state, made on first use.
    CanvasWorld& canvas();
    // The widget package's roots, panels and cameras, made on first use.
    WidgetWorld& widgets();

    // Runs one frame of the loop (docs/frame_loop.md gives the order).
    void RunFrame();
    // Tells active and enabled behaviours the application paused or resumed; sets the flag.
    void SetPaused(bool paused);
    // Sends the quit callbacks once (later calls do nothing).
    void SendQuit();
    bool quitSent() const { return quitSent_; }

    // A hook may add hooks; one added during a pass runs in that pass.
    void AddPhaseHook(FramePhase phase, std::function<void()> hook);

    // The physics world's link to the scene graph; null until the first physics component.
    // It is destroyed after the scenes, so that components always leave it first.
    PhysicsLink* physicsLink() const { return physics_.get(); }
    void set_physicsLink(std::unique_ptr<PhysicsLink> link);

    // Takes ownership of a free object (an asset made at run time) until it is destroyed.
    void Own(std::unique_ptr<Object> object);
    // Releases an owned object's memory; false when the context does not own it.
    bool ReleaseOwned(Object& object);

private:
    void RunHooks(FramePhase phase);

    PlayerContext* previous_;
    std::unique_ptr<TimeSource> timeSource_;
    std::unique_ptr<FrameTime> time_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<Logger> logger_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<ApplicationState> application_;
    // Before the scenes, so it outlives them: destruction callbacks may still save.
    std::unique_ptr<DeviceServices> device_;
    // Before the scenes too: components leave them as their nodes go.
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<AudioWorld> audio_;
    std::unique_ptr<ParticleWorld> particles_;
    std::unique_ptr<DebugGuiContext> debugGui_;
    std::unique_ptr<CanvasWorld> canvas_;  // after the render world, which it adds to
    std::unique_ptr<WidgetWorld> widgets_;
    std::unique_ptr<BehaviourSchedule> schedule_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<ScheduledCalls> scheduledCalls_;
    std::unique_ptr<DestroyQueue> destroyQueue_;
    std::unique_ptr<SceneRegistry> scenes_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<PhysicsLink> physics_;
    std::vector<std::function<void()>> hooks_[4];
    std::vector<std::unique_ptr<Object>> owned_;
    bool quitSent_ = false;
    bool inFrame_ = false;
};

}  // namespace Engine
