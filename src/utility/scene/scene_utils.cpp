#include "utility/scene/scene_utils.h"

#include <vector>

#include "engine/core/player_context.h"
#include "engine/core/scene_registry.h"

namespace Corvel::SceneManagement {

using Engine::PlayerContext;
using Engine::Ref;
using Engine::SceneNode;

int32_t SceneUtils::SceneCount() {
    PlayerContext* context = PlayerContext::Current();
    return context != nullptr ? static_cast<int32_t>(context->scenes().loadedScenes().size()) : 0;
}

Engine::Scene SceneUtils::GetSceneAt(int32_t index) {
    PlayerContext* context = PlayerContext::Current();
    if (context == nullptr) {
        return Engine::Scene();
    }
    const std::vector<Engine::Scene> scenes = context->scenes().loadedScenes();
    return index >= 0 && index < static_cast<int32_t>(scenes.size()) ? scenes[static_cast<size_t>(index)]
                                                                     : Engine::Scene();
}

Engine::Enumerable<SceneNode*> SceneUtils::GetRootSceneNodes() {
    return Engine::Enumerable<SceneNode*>::FromGenerator(&WalkRoots);
}

Engine::Generator<SceneNode*> SceneUtils::WalkRoots() {
    auto nodes = Pooling::ListPoolUtils::Get<SceneNode*>();
    auto held = Pooling::ListPoolUtils::Get<Ref<SceneNode>>();
    for (int32_t i = 0; i < SceneCount(); ++i) {
        GetSceneAt(i).GetRootNodes(*nodes);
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
