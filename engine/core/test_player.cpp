/*
 * Drives a player context by hand: each step advances the manual clock, pumps the input backend if
 * one is set, then runs the frame, so the frame sees the new time and input.
 */
#include "engine/core/test_player.h"

#include "engine/core/application_state.h"
#include "engine/core/input_backend.h"
#include "engine/core/log_sink.h"
#include "engine/core/logger.h"
#include "engine/core/time_source.h"

namespace Engine {

TestPlayer::TestPlayer(int32_t seed) : log_(std::make_shared<CaptureLogSink>()) {
    auto clock = std::make_unique<ManualTimeSource>();
    // Kept as a plain pointer because the context takes ownership of the clock.
    clock_ = clock.get();
    context_ = std::make_unique<PlayerContext>(std::move(clock), seed);
    context_->logger().set_sink(log_);
}

TestPlayer::~TestPlayer() = default;

InputState& TestPlayer::input() { return context_->input(); }

void TestPlayer::Step(float delta) {
    clock_->Advance(delta);
    if (inputBackend_) inputBackend_->Pump(context_->input());
    context_->RunFrame();
    if (context_->application().quitRequested()) {
        context_->SendQuit();
    }
}

void TestPlayer::Frames(int32_t count, float delta) {
    for (int32_t i = 0; i < count; ++i) {
        Step(delta);
    }
}

}  // namespace Engine
