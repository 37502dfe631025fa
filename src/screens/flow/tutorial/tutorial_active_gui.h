#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_popup_info.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

namespace Views {
class GUIViewTutorialElement;
}

// The highlight: the pointed-at screen elements move into the tutorial popup, drawn above
// its dimmer, until a step, a tap or a bound control clears them or a new highlight replaces
// them. Main thread only.
class TutorialActiveGUI : public Engine::Behaviour {
public:
    using ElementRef = Engine::Ref<Views::GUIViewTutorialElement>;

    // Set on the module's template.
    Engine::Ref<GUIPopupInfo> tutorialElementsPopupInfo;
    bool _closeByAnyTap = false;
    bool _blockInput = false;
    std::vector<ElementRef> _currentElements;

    // Raised whenever the highlight is set or cleared.
    static inline Engine::Event<> elementsChanged;

    // The options of the current highlight; false while nothing is highlighted.
    bool closeByAnyTap() const { return hasActiveElement() && _closeByAnyTap; }
    bool blockInput() const { return hasActiveElement() && _blockInput; }
    // The highlighted elements still alive.
    std::vector<Views::GUIViewTutorialElement*> currentElements() const;
    bool hasActiveElement() const { return !currentElements().empty(); }

    void SetActiveElements(const std::vector<ElementRef>& elements, bool blockInput, bool closeByAnyTap);
    void SetActiveElement(Views::GUIViewTutorialElement* element, bool blockInput, bool closeByAnyTap);
    void ClearElements();

    // The widget package's global click hook.
    void OnGlobalClick(Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override { _clicks.Subscribe(*this); }
    void OnDisable() override { _clicks.Unsubscribe(); }

private:
    // Every highlighted element goes back under the node it was created under; one whose
    // node is gone is dropped, one whose parent is gone is destroyed with its screen.
    void ReturnElements();

    GlobalClickListener _clicks;
};

namespace Views {

// A screen element a hint can point at, found by its bound key. While enabled it is listed
// (in enabling order) and follows the highlight's changes; while highlighted it keeps the
// world pose it would have under its own parent, so it stays where it was on screen.
class GUIViewTutorialElement : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _keyProperty;
    Engine::Ref<Engine::Transform> _customRoot;
    // Computed when created.
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Transform> _parent;

    // The bound key text; empty when it cannot be read.
    std::string key() const;
    const Engine::Ref<Engine::Transform>& root() const { return _transform; }
    const Engine::Ref<Engine::Transform>& parentTransform() const { return _parent; }
    bool isActiveElement() const;

    // Highlights this element alone, both options off.
    void SetAsActive();
    // Kept for screen data; does nothing.
    void ClearIfActive() {}

    // The enabled elements whose key starts with `key` (soft) or equals it, ordinal, in the
    // order they were enabled.
    static std::vector<Engine::Ref<GUIViewTutorialElement>> FindElements(std::string_view key, bool softSearch);
    // Forgets the enabled list (tests).
    static void ResetState() { _elements.clear(); }

    // The pose to keep, taken from the element's place under its parent as it moves away.
    void TakePose();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnElementsChanged() { MarkAsChanged(); }

    Engine::Vector3 _localPosition;
    Engine::Quaternion _localRotation = Engine::Quaternion::identity;

    static inline std::vector<Engine::Ref<GUIViewTutorialElement>> _elements;
};

// Inside the tutorial popup: the node that receives the highlighted elements, and the
// highlight's state for the popup's controls.
class GUIViewTutorialActiveElement : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    Engine::Ref<Engine::Transform> root;
    // Taken when shown.
    Engine::Ref<TutorialActiveGUI> _module;

    bool hasActiveElement() const;
    bool closeByAnyTap() const;
    bool blockInput() const;
    void ClearElement();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnShow() override;

private:
    void OnElementsChanged() { MarkAsChanged(); }
};

// Whether one of `keys` (exactly), or with no keys anything, is highlighted.
class GUIViewTutorialState : public Forms::Binding::GUIViewDataSource {
public:
    std::vector<std::string> keys;

    bool hasElements() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnElementsChanged() { MarkAsChanged(); }
};

}  // namespace Views

// The tutorial levels for the menu.
class GUIViewTutorial : public Forms::Binding::GUIViewDataSource {
public:
    // Every unlocked tutorial level is completed; true without the module.
    bool allLevelsCompleted() const;
    void StartNextLevel();

    static void DescribeType(Engine::Reflect::Module& module);
};

// The flags the tutorial's screen data and flows read.
class TutorialDataStates : public Binding::DataSource {
public:
    bool started = false;

    bool sourceEnabled() const override { return started; }
    bool isMainMenu() const;
    bool termsOfUseAccepted() const;
    bool hasUncompletedTutorialLevels() const;
    void UpdateData() { MarkAsChanged(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The first frame: the flags are readable from here on.
    void Start() override;
};

}  // namespace Corvel::Brolt
