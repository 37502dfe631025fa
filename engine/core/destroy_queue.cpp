/*
 * Collects destruction requests and carries them out when RunDue is called with the current game
 * time. Immediate requests wait in one list and timed ones in another, from which RunDue moves
 * those that are due. A separate stack of nodes under construction answers whether destroying an
 * object now would be too early.
 */
#include "engine/core/destroy_queue.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_runtime.h"

namespace Engine {

namespace {

// Destruction callbacks that keep asking for more destruction get this many rounds in
// one frame; what is left waits for the next frame.
constexpr int kMaxRounds = 64;

}  // namespace

void DestroyQueue::Request(Object& object, double atTime) {
    // Any negative time means no delay; zero is still a timed request.
    if (atTime < 0.0) {
        pending_.emplace_back(&object);
    } else {
        timed_.emplace_back(atTime, Ref<Object>(&object));
    }
}

bool DestroyQueue::IsUnderConstruction(const Object& object) const {
    if (constructing_.empty()) {
        return false;
    }
    if (const auto* component = dynamic_cast<const Component*>(&object)) {
        // A component counts only if its own node is held, whereas a node also counts as an
        // ancestor of a held one.
        const SceneNode* node = &component->sceneNode();
        return std::any_of(constructing_.begin(), constructing_.end(),
                           [&](const Ref<SceneNode>& held) { return held.get() == node; });
    }
    const auto* node = dynamic_cast<const SceneNode*>(&object);
    if (node == nullptr) {
        return false;
    }
    for (const Ref<SceneNode>& held : constructing_) {
        for (const SceneNode* n = held.get(); n != nullptr; n = n->parentNode()) {
            if (n == node) {
                return true;
            }
        }
    }
    return false;
}

DestroyQueue::ConstructionScope::ConstructionScope(SceneNode& node) : queue_(node.context().destroyQueue()) {
    queue_.constructing_.emplace_back(&node);
}

// Pops the last entry without looking at it, so scopes must end in the reverse order of their
// creation.
DestroyQueue::ConstructionScope::~ConstructionScope() { queue_.constructing_.pop_back(); }

void DestroyQueue::RunDue(double now) {
    if (!timed_.empty()) {
        // Stable: requests due together go in the order they were made.
        std::vector<std::pair<double, Ref<Object>>> keep;
        // With now at 2.0, a request for 1.5 moves to pending and one for 3.0 is kept.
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
        // Callbacks may append to pending_ during the loop, so the batch is moved out first; their
        // requests form the next round.
        auto batch = std::move(pending_);
        pending_.clear();
        for (const auto& ref : batch) {
            // An earlier entry of the batch may have taken this object with it, leaving the handle
            // null.
            if (Object* target = ref.get()) {
                target->destroyRequested_ = false;
                SceneRuntime::DestroyNow(*target);
            }
        }
    }
}

}  // namespace Engine
