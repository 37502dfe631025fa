#pragma once

namespace Engine {

// The record of a load that runs across frames (a scene, a resource), shared by the
// loader and whoever waits on it. The loader moves the progress and marks it done.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    // 0 to 1; 1 once done.
    float progress() const { return done_ ? 1.0f : progress_; }

    void set_progress(float value) { progress_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    void MarkDone() { done_ = true; }

private:
    float progress_ = 0.0f;
    bool done_ = false;
};

}  // namespace Engine
