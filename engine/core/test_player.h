#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/player_context.h"

namespace Engine {

class CaptureLogSink;
class InputBackend;
class InputState;
class ManualTimeSource;

// A player for tests: its own context on a manual clock, a log that is captured (not
// printed), and frames run one at a time with a chosen delta. Making one makes its
// context current; destroying it tears everything down.
class TestPlayer {
public:
    static constexpr float kDefaultDelta = 1.0f / 60.0f;

    explicit TestPlayer(int32_t seed = 0);
    ~TestPlayer();
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    PlayerContext& context() { return *context_; }
    ManualTimeSource& clock() { return *clock_; }
    CaptureLogSink& log() { return *log_; }
    InputState& input();

    // A feeder pumped before each frame (a scripted one, say); none by default.
    void set_inputBackend(std::shared_ptr<InputBackend> backend) { inputBackend_ = std::move(backend); }

    // Moves the clock by `delta` seconds and runs one frame. A quit requested during the
    // frame sends the quit callbacks after it.
    void Step(float delta = kDefaultDelta);
    void Frames(int32_t count, float delta = kDefaultDelta);
    void Pause(bool paused) { context_->SetPaused(paused); }
    void Quit() { context_->SendQuit(); }

private:
    ManualTimeSource* clock_;
    std::shared_ptr<CaptureLogSink> log_;
    std::unique_ptr<PlayerContext> context_;
    std::shared_ptr<InputBackend> inputBackend_;
};

}  // namespace Engine
