/*
 * Creates, shows and hides the one form nested in a view. OnShow and OnEnable both go through
 * CheckInstance, which replaces the instance when the form info differs, and then ShowInstance, so
 * the later of showing and enabling does the work. CreateInstance clones the template through the
 * pool and InitInstance places the result, while ClearCurrentInstance hides it and gives it back.
 * Calls into forms and pools may destroy the view or the form, so the methods hold local handles
 * and test them before going on.
 */
#include "forms/reference/gui_view_form_reference.h"

#include <vector>

#include "app/db/db_resources.h"
#include "core/pooling/list_pool_utils.h"
#include "core/pooling/pool_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "forms/gui_form_utils.h"
#include "forms/reference/gui_form_reference_info.h"
#include "utility/scene/hierarchy_utils.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms::FormReference {

Engine::Ref<IGUIFormInfo> GUIViewFormReference::currentGUIFormInfo() const {
    return DB::DBItemReferenceUtils::Get<IGUIFormInfo>(const_cast<DB::DBItemReference*>(&formReference));
}

void GUIViewFormReference::set_currentGUIFormInfo(const Engine::Ref<IGUIFormInfo>& value) {
    formReference = DB::DBItemReference::Create(value.get());
}

void GUIViewFormReference::Init(const Engine::Ref<IGUIFormInfo>& formInfo, bool clearArgs) {
    // Stored first because CheckInstance creates nothing while the view is inactive; OnShow or
    // OnEnable later reads the info back from here. An active view that is not shown gets its
    // instance now, but it stays unshown.
    set_currentGUIFormInfo(formInfo);
    if (clearArgs) contextArgs = nullptr;
    const Engine::Ref<GUIViewFormReference> self(this);
    CheckInstance(formInfo);
    if (self && showed()) ShowInstance();
}

void GUIViewFormReference::SetContextParams(const GUIFormArgArrayPtr& argArray) {
    // Kept as well as passed on, so that an instance created later receives the arguments in
    // ShowInstance.
    contextArgs = argArray;
    if (const Engine::Ref<GUIForm> form = instance_) GUIFormUtils::SetViewsParams(*form, contextArgs);
}

void GUIViewFormReference::OnParams(const GUIFormArgArrayPtr& argArray) {
    if (useFormArgs) SetContextParams(argArray);
}

void GUIViewFormReference::RestartAppearance() {
    // The same instance is hidden and shown again, not recreated, and contextArgs is not sent
    // again. One that is not shown is left alone.
    const Engine::Ref<GUIForm> form = instance_;
    if (!form || !form->showed()) return;
    form->Hide(true);
    if (form) GUIFormUtils::HideViews(*form);
    if (form) form->Show(true);
    if (form) GUIFormUtils::ShowViews(*form);
}

void GUIViewFormReference::CheckInstance(const Engine::Ref<IGUIFormInfo>& formInfo) {
    // This is what lets an instance survive hides. A destroyed instance fails the first test and
    // is replaced even when the info is the same.
    if (instance_ && instance_->formInfo.get() == formInfo.get()) return;
    const Engine::Ref<GUIViewFormReference> self(this);
    ClearCurrentInstance();
    // With a null info or an inactive view the old instance is gone by now and none takes its
    // place.
    if (self && formInfo && isActiveAndEnabled()) CreateInstance(formInfo);
}

void GUIViewFormReference::ShowInstance() {
    const Engine::Ref<GUIForm> form = instance_;
    if (!form || form->showed()) return;
    // The arguments go in before the views are shown, so the views already have them at that
    // point.
    GUIFormUtils::SetViewsParams(*form, contextArgs);
    if (form) GUIFormUtils::ShowViews(*form);
    if (form) form->Show(true);
}

void GUIViewFormReference::HideInstance() {
    const Engine::Ref<GUIForm> form = instance_;
    if (!form || form->hided()) return;
    form->Hide(true);
    if (form) GUIFormUtils::HideViews(*form);
}

bool GUIViewFormReference::EnclosedBy(const IGUIFormInfo& formInfo) const {
    for (const GUIForm* form : sceneNode().GetComponentsInParent<GUIForm>(true)) {
        if (form->formInfo.get() == &formInfo) return true;
    }
    return false;
}

void GUIViewFormReference::CreateInstance(const Engine::Ref<IGUIFormInfo>& formInfo) {
    CheckPool();
    if (!formInfo) return;
    // Stops endless nesting. If form A nests B and a view in B refers to A, that inner view finds
    // A above it and creates nothing; otherwise each new A would bring another B.
    if (EnclosedBy(*formInfo)) {
        Engine::Log::Error(Engine::Format("Form {0} nested in itself", formInfo->name()),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<Engine::SceneNode> prototype = DB::DBUtils::LoadTemplate(formInfo.get());
    // Without a template there is nothing to clone; the next show tries again.
    if (!prototype) {
        Engine::Log::Error(Engine::Format("No template for form {0}", formInfo->name()),
                           Engine::Ref<Engine::Object>(this));
        return;
    }
    const Engine::Ref<GUIViewFormReference> self(this);
    // Pooling needs both the view's hasPool and the form info's own setting; if either is false,
    // the last argument is false.
    Engine::SceneNode& node = poolManager->PoolClone(*prototype, &transform(), hasPool && formInfo->pool());
    const Engine::Ref<Engine::SceneNode> instance(&node);
    if (!self || !instance) return;
    GUIForm* form = node.GetComponent<GUIForm>();
    // A template may come without a form component; adding one gives the view something to show
    // and hide.
    if (form == nullptr) form = &node.AddComponent<GUIForm>();
    node.set_name(formInfo->name());
    // No close handler: a nested form cannot close itself through a layer.
    form->formInfo = formInfo;
    // Set before InitInstance, because the initializers called there may ask the view for its
    // instance.
    instance_ = Engine::Ref<GUIForm>(form);
    InitInstance(*form);
}

void GUIViewFormReference::ClearCurrentInstance() {
    CheckPool();
    const Engine::Ref<GUIForm> form = instance_;
    if (!form) {
        instance_ = {};
        return;
    }
    const Engine::Ref<GUIViewFormReference> self(this);
    HideInstance();
    if (form) {
        Engine::SceneNode& node = form->sceneNode();
        // A node without a pool is destroyed only at the end of the frame: deactivate it
        // now, so that it takes no part in anything meanwhile.
        if (!Pooling::PoolUtils::Recycle(node)) node.SetActive(false);
    }
    // Hiding or recycling may already have led to a new instance being stored, which must not be
    // dropped here. If the old form has died, both sides are null and the handle is reset.
    if (self && instance_.get() == form.get()) instance_ = {};
}

void GUIViewFormReference::InitInstance(GUIForm& form) { GUIViewFormReferenceUtils::InitInstance(*this, form); }

void GUIViewFormReference::OnShow() {
    if (!isActiveAndEnabled()) return;
    const Engine::Ref<GUIViewFormReference> self(this);
    CheckInstance(currentGUIFormInfo());
    if (self) ShowInstance();
}

void GUIViewFormReference::OnHide() {
    // The arguments are dropped even when there is no instance to hide. The instance itself stays
    // for the next OnShow.
    contextArgs = nullptr;
    const Engine::Ref<GUIForm> form = instance_;
    if (!form || form->hided()) return;
    GUIFormUtils::HideViews(*form);
    if (form) form->Hide(false);
}

void GUIViewFormReference::OnEnable() {
    if (!showed()) return;
    const Engine::Ref<GUIViewFormReference> self(this);
    CheckInstance(currentGUIFormInfo());
    if (self) ShowInstance();
}

void GUIViewFormReference::CheckPool() {
    if (poolManager == nullptr) poolManager = std::make_unique<Pooling::SceneNodePoolManager>(transform());
}

void GUIViewFormReferenceUtils::InitInstance(GUIViewFormReference& view, GUIForm& form) {
    const Engine::Ref<GUIViewFormReference> liveView(&view);
    const Engine::Ref<GUIForm> liveForm(&form);
    Utils::TransformUtils::ResetPRS(form.transform(), &view.transform());
    if (form.sceneNode().layer() != view.sceneNode().layer()) {
        Utils::SceneNodeUtils::SetLayerInHierarchy(form.sceneNode(), view.sceneNode().layer());
    }
    Utils::HierarchyUtils::SendHierarchyChange(view.sceneNode());
    if (!liveView) return;
    // Handles are gathered before the first call because InitForm may destroy components of the
    // view's node. A dead initializer is then skipped, and the loop ends once the form itself is
    // gone.
    auto initializers = Pooling::ListPoolUtils::Get<Engine::Ref<IFormReferenceInitializer>>();
    for (IFormReferenceInitializer* initializer : view.sceneNode().GetComponents<IFormReferenceInitializer>()) {
        initializers->emplace_back(initializer);
    }
    for (const Engine::Ref<IFormReferenceInitializer>& initializer : *initializers) {
        if (!liveForm) break;
        if (IFormReferenceInitializer* live = initializer.get()) live->InitForm(liveForm->sceneNode());
    }
    initializers->clear();
}

}  // namespace Corvel::Forms::FormReference
