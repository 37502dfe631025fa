#pragma once

#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

// Deferred destruction: requests made during a frame are carried out at its end, timed
// ones at the end of the first frame whose game time has reached their time. Until then
// the objects live on as before.
class DestroyQueue {
public:
    void Request(Object& object, double atTime);
    // Carries out the requests that are due at game time `now`, including those made by
    // the destruction callbacks themselves.
    void RunDue(double now);
    size_t pendingCount() const { return pending_.size() + timed_.size(); }

private:
    std::vector<Ref<Object>> pending_;
    std::vector<std::pair<double, Ref<Object>>> timed_;
};

}  // namespace Engine
