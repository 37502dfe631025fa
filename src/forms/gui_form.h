#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"
#include "forms/gui_form_info.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

class GUIForm;

// The form's own appearance state. Showing and Hiding are one value: a form only knows
// that it is in transition, not in which direction.
enum class GUIFormState : int32_t { None = 0, Showed = 1, Hided = 2, Showing = 3, Hiding = 3 };

class IGUIForm {
public:
    virtual ~IGUIForm() = default;
    // A copy of the view list, so a view's call may change the form's views meanwhile.
    virtual std::vector<Engine::Ref<IGUIView>> GetViews() = 0;
};

// Something that animates a form in and out.
class IFormAppearance {
public:
    virtual ~IFormAppearance() = default;
    virtual Engine::SceneNode& sceneNode() const = 0;
    // The current show or hide has finished.
    virtual bool isReady() const = 0;
    virtual void Show(bool immediate) = 0;
    virtual void Hide(bool immediate) = 0;
};

// What closing a form means; set by the layer that made the instance.
class IGUIFormClose {
public:
    virtual ~IGUIFormClose() = default;
    virtual void Close(const Engine::Ref<GUIForm>& form) = 0;
};

// A form's view group: the views on its node and below, nested forms' views excluded.
class BaseGUIForm : public Engine::Behaviour, public virtual IGUIForm {
public:
    bool dynamicGroup = false;
    bool inited = false;
    std::vector<Engine::Ref<IGUIView>> views;

    BaseGUIForm() { views.reserve(5); }

    std::vector<Engine::Ref<IGUIView>> GetViews() override;
    // Collects the views unless they were collected before (and the group is not dynamic,
    // and `force` is false). Equal priorities keep their hierarchy order.
    void InitGroup(bool force);
    // The nearest form at or above the node (inactive nodes included) is this one.
    bool IsParent(const IGUIView& view) const;
    bool IsParent(const Engine::SceneNode& node) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Runs after each collection.
    virtual void Init() {}
};

// A form: the component at the top of a screen's node tree.
class GUIForm : public BaseGUIForm {
public:
    Engine::Event<> stateChanged;
    Engine::Ref<IGUIFormInfo> formInfo;
    std::shared_ptr<IGUIFormClose> formClose;
    GUIFormState state_ = GUIFormState::None;
    std::vector<Engine::Ref<IFormAppearance>> appearanceComponents;
    bool hasAppearanceComponents = false;

    GUIForm() { appearanceComponents.reserve(5); }

    // Both return true; the form is Showed (Hided) when they return unless an appearance
    // is still playing, and then at the frame that finds every appearance ready.
    bool Show(bool immediate);
    bool Hide(bool immediate);
    // Asks the close handler; nothing without one.
    void Close();

    GUIFormState state() const { return state_; }
    // Stores the state, calls OnStateChanged, then raises stateChanged.
    void set_state(GUIFormState value);
    bool showed() const { return state_ == GUIFormState::Showed; }
    bool hided() const { return state_ == GUIFormState::Hided; }
    bool showing() const { return state_ == GUIFormState::Showing; }
    bool hiding() const { return state_ == GUIFormState::Hiding; }

    void InitAppearanceComponents();
    // Stops an earlier show or hide that still waits, plays every appearance, and calls
    // `onFinish` once all are ready (a destroyed appearance counts as ready).
    void ChangeAppearance(bool show, bool immediate, std::function<void()> onFinish);
    void PreShow();
    void PostShow();
    void PreHide();
    void PostHide();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnStateChanged() {}

private:
    bool AllAppearancesReady() const;
    Engine::Routine C_WaitAppearance(std::function<void()> onFinish);
};

}  // namespace Corvel::Forms
