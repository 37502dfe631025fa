#include "engine/core/destroy_queue.h"

#include <algorithm>

#include "engine/core/scene_runtime.h"

namespace Engine {

namespace {

// Destruction callbacks that keep asking for more destruction get this many rounds in
// one frame; what is left waits for the next frame.
constexpr int kMaxRounds = 64;

}  // namespace

void DestroyQueue::Request(Object& object, double atTime) {
    if (atTime < 0.0) {
        pending_.emplace_back(&object);
    } else {
        timed_.emplace_back(atTime, Ref<Object>(&object));
    }
}

void DestroyQueue::RunDue(double now) {
    if (!timed_.empty()) {
        // Stable: requests due together go in the order they were made.
        std::vector<std::pair<double, Ref<Object>>> keep;
        for (auto& [at, ref] : timed_) {
            if (at <= now) {
                pending_.push_back(std::move(ref));
            } else {
                keep.emplace_back(at, std::move(ref));
            }
        }
        timed_ = std::move(keep);
    }
    for (int round = 0; round < kMaxRounds && !pending_.empty(); ++round) {
        auto batch = std::move(pending_);
        pending_.clear();
        for (const auto& ref : batch) {
            if (Object* target = ref.get()) {
                target->destroyRequested_ = false;
                SceneRuntime::DestroyNow(*target);
            }
        }
    }
}

}  // namespace Engine
