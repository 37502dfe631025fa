#pragma once

#include <cstdint>

#include "core/pooling/list_pool_utils.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_node.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/generator.h"

namespace Corvel::SceneManagement {

// Walks the loaded scenes of the current player: their root nodes, and every component
// of a type under them, inactive nodes included. Both sequences are lazy and start over
// from the first scene on each walk; the number of loaded scenes is read again before
// each scene.
//
// Each walk borrows its scratch lists from the list pool and gives them back when it
// ends or is abandoned, so walks may be nested or interleaved and steady-state walks
// allocate nothing for their lists. A node or component destroyed while the walk is
// under way is skipped, never handed out.
class SceneUtils {
public:
    SceneUtils() = delete;

    static Engine::Enumerable<Engine::SceneNode*> GetRootSceneNodes();

    template <typename T>
    static Engine::Enumerable<T*> FindSceneComponents() {
        return Engine::Enumerable<T*>::FromGenerator(&WalkComponents<T>);
    }

private:
    static int32_t SceneCount();
    static Engine::Scene GetSceneAt(int32_t index);
    static Engine::Generator<Engine::SceneNode*> WalkRoots();

    template <typename T>
    static Engine::Generator<T*> WalkComponents() {
        auto found = Pooling::ListPoolUtils::Get<T*>();
        auto held = Pooling::ListPoolUtils::Get<Engine::Ref<T>>();
        auto roots = GetRootSceneNodes().GetEnumerator();
        while (roots.MoveNext()) {
            roots.Current()->template GetComponentsInChildren<T>(true, *found);
            held->assign(found->begin(), found->end());
            found->clear();
            for (const Engine::Ref<T>& component : *held) {
                if (T* live = component.get()) {
                    co_yield live;
                }
            }
        }
    }
};

}  // namespace Corvel::SceneManagement
