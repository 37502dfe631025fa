#pragma once

#include "economy/rewards/reward_data.h"
#include "engine/core/animator.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The 3D model of the shown case, cloned from the case item's template under `point`, with
// its open animation. A case without a template keeps no model; a model without an animator
// still tracks `opened`, with one warning per model.
class GUIItemViewGameCaseInfoModel : public GUIDBItemView {
public:
    // Editor data.
    Engine::Ref<Engine::Transform> point;
    bool receiveShadows = true;

    Engine::Ref<GameCaseInfo> info() const;
    bool opened() const { return _opened; }
    const Engine::Ref<GameCaseInfo>& currentCaseInfo() const { return _currentCaseInfo; }
    const Engine::Ref<Engine::SceneNode>& currentModel() const { return _currentModel; }
    const Engine::Ref<Engine::Animator>& animator() const { return _animator; }

    // Rebuilds the model only when the shown case changed.
    void CheckModel();
    void RecreateModel();
    void ClearModel();
    void OpenEffect();
    void ResetEffect();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override { CheckModel(); }
    void OnClear() override { CheckModel(); }

private:
    void SetTrigger(const char* name);

    Engine::Ref<GameCaseInfo> _currentCaseInfo;
    Engine::Ref<Engine::SceneNode> _currentModel;
    Engine::Ref<Engine::Animator> _animator;
    bool _opened = false;
    bool _warnedNoAnimator = false;
};

}  // namespace Corvel::Brolt
