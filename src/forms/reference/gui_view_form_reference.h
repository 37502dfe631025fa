#pragma once

#include <memory>

#include "app/db/db_item.h"
#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/ref.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::FormReference {

// A view that shows another form nested inside it, without a layer. The nested instance
// comes from a pool the view owns (rooted at the view's node), is shown and hidden with
// the view, and is kept across hides until the referenced form changes. Arguments given to
// it live only while the view is shown.
//
// A view never nests a form that already encloses it (its own form or one above it):
// such a form would nest itself again at every level.
class GUIViewFormReference : public GUIView, public virtual IGUIViewParamsHandler {
public:
    // Set from scene data.
    DB::DBItemReference formReference;
    bool useFormArgs = false;
    bool hasPool = false;
    // Previews outside play mode; there is no editor, so it has no effect.
    bool previewInEditor = false;

    std::unique_ptr<Pooling::SceneNodePoolManager> poolManager;
    GUIFormArgArrayPtr contextArgs;

    Engine::Ref<GUIForm> instance() const { return instance_; }
    Engine::Ref<IGUIFormInfo> currentGUIFormInfo() const;
    void set_currentGUIFormInfo(const Engine::Ref<IGUIFormInfo>& value);

    void Init(const Engine::Ref<IGUIFormInfo>& formInfo, bool clearArgs);
    void SetContextParams(const GUIFormArgArrayPtr& argArray);
    void OnParams(const GUIFormArgArrayPtr& argArray) override;
    void RestartAppearance();

    void CheckInstance(const Engine::Ref<IGUIFormInfo>& formInfo);
    void ShowInstance();
    void HideInstance();
    void CreateInstance(const Engine::Ref<IGUIFormInfo>& formInfo);
    void ClearCurrentInstance();
    void InitInstance(GUIForm& form);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnHide() override;
    void OnEnable() override;

private:
    void CheckPool();
    // The info is this view's own form or one of the forms above it.
    bool EnclosedBy(const IGUIFormInfo& formInfo) const;

    Engine::Ref<GUIForm> instance_;
};

class GUIViewFormReferenceUtils {
public:
    GUIViewFormReferenceUtils() = delete;
    // Places the nested form under the view: reset pose, the view's render layer, a
    // hierarchy change from the view, then the view node's initializers.
    static void InitInstance(GUIViewFormReference& view, GUIForm& form);
};

}  // namespace Corvel::Forms::FormReference
