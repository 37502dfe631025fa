/*
 * Keeps one cloned model of the shown case in step with the view's item. Item updates and clears
 * both arrive at CheckModel, which compares the item with the case last built and leaves a
 * difference to RecreateModel; that tears the old clone down through ClearModel before building
 * the next. OpenEffect and ResetEffect drive the clone's animator and the opened flag, which
 * ClearModel also resets, so a rebuilt model starts with opened false.
 */
#include "screens/views/economy/gui_item_view_game_case_info_model.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/render/renderer.h"
#include "utility/scene/engine_object_utils.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

Engine::Ref<GameCaseInfo> GUIItemViewGameCaseInfoModel::info() const {
    Engine::Ref<GameCaseInfo> shown;
    item().TryGet(shown);
    return shown;
}

// Serves OnClear as well as OnUpdateItem: the model goes away on a clear because info() then
// differs from the remembered case, not through a direct ClearModel call.
void GUIItemViewGameCaseInfoModel::CheckModel() {
    const Engine::Ref<GameCaseInfo> shown = info();
    if (shown.get() == _currentCaseInfo.get()) return;
    _currentCaseInfo = shown;
    RecreateModel();
}

void GUIItemViewGameCaseInfoModel::RecreateModel() {
    // Copied first because ClearModel empties _currentCaseInfo. It is put back before the early
    // returns, so a case that yields no clone still counts as handled and CheckModel does not
    // retry it on every update.
    const Engine::Ref<GameCaseInfo> shown = _currentCaseInfo;
    ClearModel();
    _currentCaseInfo = shown;
    if (!shown) return;
    Engine::Transform* parent = point.get();
    // The loader logs its own error for a case without a template.
    const Engine::Ref<Engine::SceneNode> clone = DB::DBUtils::InstantiateTemplate(shown.get(), parent);
    if (!clone) return;
    Engine::Transform& pose = clone->transform();
    pose.SetLocalPositionAndRotation(Engine::Vector3(0, 0, 0), Engine::Quaternion::identity);
    pose.set_localScale(Engine::Vector3(1, 1, 1));
    // The flag can only switch shadows off: a renderer whose template has them off stays off with
    // receiveShadows true.
    for (Engine::Renderer* renderer : clone->GetComponentsInChildren<Engine::Renderer>(true))
        renderer->set_receiveShadows(renderer->receiveShadows() && receiveShadows);
    if (parent != nullptr) Utils::SceneNodeUtils::SetLayerInHierarchy(*clone, parent->sceneNode().layer());
    _currentModel = clone;
    _animator = Engine::Ref<Engine::Animator>(clone->GetComponentInChildren<Engine::Animator>(true));
}

// Only the destroy depends on a model being there; the handles and flags are reset either way.
// Resetting _warnedNoAnimator lets the next model log its own warning.
void GUIItemViewGameCaseInfoModel::ClearModel() {
    if (_currentModel) Utils::EngineObjectUtils::DestroySelf(_currentModel);
    _currentModel = {};
    _currentCaseInfo = {};
    _animator = {};
    _opened = false;
    _warnedNoAnimator = false;
}

void GUIItemViewGameCaseInfoModel::SetTrigger(const char* name) {
    if (Engine::Animator* animator = _animator.get()) {
        animator->SetTrigger(name);
        return;
    }
    // Having no model is a normal state and stays silent.
    if (!_currentModel || _warnedNoAnimator) return;
    _warnedNoAnimator = true;
    Engine::Log::Warning(Engine::Format("No animator on case model {0}", _currentModel->name()));
}

void GUIItemViewGameCaseInfoModel::OpenEffect() {
    SetTrigger("Open");
    // Set even when no animator took the trigger, so opened tells that opening was asked for, not
    // how far the animation got.
    _opened = true;
}

void GUIItemViewGameCaseInfoModel::ResetEffect() {
    _opened = false;
    SetTrigger("Reset");
}

void GUIItemViewGameCaseInfoModel::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewGameCaseInfoModel;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewGameCaseInfoModel")
        .template Base<GUIDBItemView>()
        .Field("point", &T::point)
        .Field("receiveShadows", &T::receiveShadows)
        .Property("info", &T::info)
        .Property("opened", &T::opened)
        .Property("_currentCaseInfo", &T::currentCaseInfo)
        .Property("_currentModel", &T::currentModel)
        .Property("_animator", &T::animator)
        .Method("CheckModel", &T::CheckModel)
        .Method("RecreateModel", &T::RecreateModel)
        .Method("ClearModel", &T::ClearModel)
        .Method("OpenEffect", &T::OpenEffect)
        .Method("ResetEffect", &T::ResetEffect);
}

}  // namespace Corvel::Brolt
