/*
 * Walks the loaded scenes through a generator that yields root nodes one at a time. The roots of a
 * scene are gathered in one pooled list and kept as Refs in another while they are handed out.
 */
#include "utility/scene/scene_utils.h"

#include "engine/core/player_context.h"
#include "engine/core/scene_manager.h"

namespace Corvel::SceneManagement {

using Engine::PlayerContext;
using Engine::Ref;
using Engine::SceneNode;

// Without a player there are no scenes to walk.
int32_t SceneUtils::SceneCount() {
    return PlayerContext::Current() != nullptr ? Engine::SceneManager::sceneCount() : 0;
}

Engine::Scene SceneUtils::GetSceneAt(int32_t index) { return Engine::SceneManager::GetSceneAt(index); }

Engine::Enumerable<SceneNode*> SceneUtils::GetRootSceneNodes() {
    return Engine::Enumerable<SceneNode*>::FromGenerator(&WalkRoots);
}

Engine::Generator<SceneNode*> SceneUtils::WalkRoots() {
    auto nodes = Pooling::ListPoolUtils::Get<SceneNode*>();
    auto held = Pooling::ListPoolUtils::Get<Ref<SceneNode>>();
    for (int32_t i = 0; i < SceneCount(); ++i) {
        GetSceneAt(i).GetRootNodes(*nodes);
        // The raw pointers become Refs before the first yield: the consumer's code runs at each
        // co_yield and may destroy nodes still waiting in the list.
        held->assign(nodes->begin(), nodes->end());
        nodes->clear();
        for (const Ref<SceneNode>& root : *held) {
            if (SceneNode* live = root.get()) {
                co_yield live;
            }
        }
    }
}

}  // namespace Corvel::SceneManagement
