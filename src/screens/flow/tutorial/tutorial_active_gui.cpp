/*
 * Lifts chosen screen elements out of their own parents into the tutorial popup and puts them back
 * when the highlight ends. TutorialActiveGUI owns the list of highlighted elements, and the views
 * ask it for the current state instead of keeping copies. A new highlight returns the old
 * elements, opens the popup, finds the receiving node in it, records each element's pose and only
 * then reparents it. From there each element's LateUpdate holds it where its old parent would
 * place it. The static elementsChanged event tells the views to refresh. The menu view and the
 * flags at the end read the level state from Tutorial.
 */
#include "screens/flow/tutorial/tutorial_active_gui.h"

#include <algorithm>
#include <utility>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/settings/setting_info.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_tools.h"
#include "forms/gui_form.h"
#include "forms/gui_form_manager_utils.h"
#include "screens/flow/tutorial/tutorial.h"
#include "screens/gui_game.h"

namespace Corvel::Brolt {

namespace {

// The Part's tolerances: closer than this is the same place, the same turn.
constexpr float kSamePositionSqr = 1e-10f;
constexpr float kSameRotationDot = 0.999999f;

// Looked up at each call and null when the registry has no such module, so callers have to check
// the result.
TutorialActiveGUI* Module() { return AppModules::GetInstance<TutorialActiveGUI>(); }

// Has to follow each SetParent, on the way into the popup as well as on the way back.
void Notify(Engine::Transform& node) { Engine::WidgetTools::NotifyParentChanged(node.sceneNode()); }

}  // namespace

// ---- the highlight

std::vector<Views::GUIViewTutorialElement*> TutorialActiveGUI::currentElements() const {
    // References to destroyed elements are skipped but stay in the stored list. The raw pointers
    // returned are meant for immediate use, not for keeping.
    std::vector<Views::GUIViewTutorialElement*> live;
    for (const ElementRef& element : _currentElements) {
        if (Views::GUIViewTutorialElement* view = element.get()) live.push_back(view);
    }
    return live;
}

// Ends the highlight on the elements' side alone: it neither raises the event nor touches the
// popup, which is left to the callers.
void TutorialActiveGUI::ReturnElements() {
    // The member list is emptied before any node moves. Code that runs during the moves already
    // sees no highlight, and a nested call finds nothing to return twice.
    std::vector<ElementRef> elements = std::exchange(_currentElements, {});
    for (const ElementRef& element : elements) {
        Views::GUIViewTutorialElement* view = element.get();
        // Its screen went with it.
        if (view == nullptr) continue;
        const Engine::Ref<Engine::Transform> node = view->root();
        if (!node) continue;
        if (Engine::Transform* parent = view->parentTransform().get()) {
            node->SetParent(parent, true);
            Notify(*node);
        } else {
            // The screen it belonged to is gone: it has nowhere to go back to.
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(&node->sceneNode()));
        }
    }
}

// Replaces the whole highlight; nothing is added to an existing one. An empty list, or one holding
// only empty references, closes the popup and leaves nothing highlighted.
void TutorialActiveGUI::SetActiveElements(const std::vector<ElementRef>& elements, bool blockInput,
                                          bool closeByAnyTap) {
    // Changing the popup's state may run code that destroys this module. The reference makes that
    // visible afterwards, before any member is touched again.
    const Engine::Ref<TutorialActiveGUI> self(this);
    // The old elements go home first. An element that is in both the old and the new highlight is
    // then under its own parent again, which TakePose requires.
    ReturnElements();
    std::vector<ElementRef> live;
    for (const ElementRef& element : elements) {
        // Empty references and repeats are dropped while the order is kept: A, empty, A, B becomes
        // A, B. A repeat would otherwise be listed, and moved, twice.
        if (element && std::find(live.begin(), live.end(), element) == live.end()) live.push_back(element);
    }
    // The popup has to be open before its form is looked up below, since the receiving node lives
    // inside that form.
    GUIGame::SetPopupState(tutorialElementsPopupInfo, !live.empty(), true);
    if (!self) return;
    if (!live.empty()) {
        const Engine::Ref<Forms::GUIForm> form =
            Forms::GUIFormManagerUtils::FindFormInstance(Engine::Ref<Forms::IGUIFormInfo>(tutorialElementsPopupInfo));
        Views::GUIViewTutorialActiveElement* target =
            form ? form->sceneNode().GetComponentInChildren<Views::GUIViewTutorialActiveElement>(true) : nullptr;
        Engine::Transform* root = target != nullptr ? target->root.get() : nullptr;
        if (root == nullptr) Engine::Log::Warning("No tutorial active element root");
        for (const ElementRef& element : live) {
            Views::GUIViewTutorialElement* view = element.get();
            // Checked again because an element may have died while the popup was opening.
            if (view == nullptr || !view->root()) continue;
            _currentElements.push_back(element);
            // Without a receiving node the element still counts as highlighted but stays under its
            // own parent, where LateUpdate leaves it alone.
            if (root == nullptr) continue;
            // The pose is relative to the element's own parent, so it must be read before the next
            // line changes that parent.
            view->TakePose();
            view->root()->SetParent(root, true);
            Notify(*view->root());
        }
        // Stored before the event so that listeners read the new options. With an empty highlight
        // the old values remain, but the getters report false as long as nothing is highlighted.
        _blockInput = blockInput;
        _closeByAnyTap = closeByAnyTap;
    }
    elementsChanged.Invoke();
}

void TutorialActiveGUI::SetActiveElement(Views::GUIViewTutorialElement* element, bool blockInput, bool closeByAnyTap) {
    std::vector<ElementRef> elements;
    // A null element gives an empty list, so passing null ends the highlight.
    if (element != nullptr) elements.emplace_back(element);
    SetActiveElements(elements, blockInput, closeByAnyTap);
}

void TutorialActiveGUI::ClearElements() {
    const Engine::Ref<TutorialActiveGUI> self(this);
    // Elements leave the popup before it closes; while they are still its children, they would
    // share whatever happens to its nodes.
    ReturnElements();
    elementsChanged.Invoke();
    // A listener may have destroyed the module during the event, and the next line reads a member.
    if (!self) return;
    GUIGame::SetPopupState(tutorialElementsPopupInfo, false, true);
}

void TutorialActiveGUI::OnGlobalClick(Engine::SceneNode& node) {
    if (!hasActiveElement()) return;
    if (_blockInput || node.GetComponentInParent<Views::GUIViewTutorialActiveElement>(true) != nullptr) ClearElements();
}

void TutorialActiveGUI::DescribeType(Engine::Reflect::Module& module) {
    using T = TutorialActiveGUI;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.TutorialActiveGUI")
        .Base<Engine::Behaviour>()
        .Field("tutorialElementsPopupInfo", &T::tutorialElementsPopupInfo)
        .Field("_closeByAnyTap", &T::_closeByAnyTap, Engine::Reflect::Private)
        .Field("_blockInput", &T::_blockInput, Engine::Reflect::Private)
        .Property("closeByAnyTap", &T::closeByAnyTap)
        .Property("blockInput", &T::blockInput)
        .Property("hasActiveElement", &T::hasActiveElement)
        .Method("ClearElements", &T::ClearElements)
        .Event("elementsChanged", &T::elementsChanged);
}

namespace Views {

// ---- the pointed-at element

void GUIViewTutorialElement::Awake() {
    GUIViewDataSource::Awake();
    // The node that moves can be another one than the view's own, so that a larger or smaller part
    // of the screen is lifted.
    _transform = _customRoot ? _customRoot : Engine::Ref<Engine::Transform>(&transform());
    // Read once, at creation, while the node still sits in its own place. Reading it during a
    // highlight would give the popup's node, and the element would never go home.
    if (Engine::Transform* node = _transform.get()) _parent = Engine::Ref<Engine::Transform>(node->parent());
}

void GUIViewTutorialElement::OnEnable() {
    GUIViewDataSource::OnEnable();
    // Appending is what gives FindElements its enabling order; an element disabled and enabled
    // again moves to the end.
    _elements.emplace_back(this);
    TutorialActiveGUI::elementsChanged.Add(this, &GUIViewTutorialElement::OnElementsChanged);
}

void GUIViewTutorialElement::OnDisable() {
    TutorialActiveGUI::elementsChanged.Remove(this, &GUIViewTutorialElement::OnElementsChanged);
    // Entries whose element has been destroyed are cleared out in the same pass, so the static
    // list does not keep collecting them.
    std::erase_if(_elements, [this](const Engine::Ref<GUIViewTutorialElement>& element) {
        return !element || element.get() == this;
    });
    GUIViewDataSource::OnDisable();
}

std::string GUIViewTutorialElement::key() const {
    // Reading the bound value needs a mutable delegate, so the constness of this getter is cast
    // away for the call.
    auto& property = const_cast<Delegates::PropertyDelegate&>(_keyProperty);
    return Delegates::PropertyDelegateUtils::GetOrDefault<std::string>(property, std::string());
}

bool GUIViewTutorialElement::isActiveElement() const {
    const TutorialActiveGUI* module = Module();
    if (module == nullptr) return false;
    const std::vector<GUIViewTutorialElement*> current = module->currentElements();
    // Compared by identity: another element with the same key does not make this one active.
    return std::find(current.begin(), current.end(), this) != current.end();
}

void GUIViewTutorialElement::SetAsActive() {
    TutorialActiveGUI* module = Module();
    if (module == nullptr) {
        Engine::Log::Warning("No tutorial active element view");
        return;
    }
    module->SetActiveElement(this, false, false);
}

std::vector<Engine::Ref<GUIViewTutorialElement>> GUIViewTutorialElement::FindElements(std::string_view key,
                                                                                      bool softSearch) {
    std::vector<Engine::Ref<GUIViewTutorialElement>> found;
    // A key read may run binding code: walk a copy.
    const std::vector<Engine::Ref<GUIViewTutorialElement>> elements = _elements;
    for (const Engine::Ref<GUIViewTutorialElement>& element : elements) {
        // Elements of the copy can die while an earlier key is being read, so each one is checked
        // as its turn comes.
        const GUIViewTutorialElement* view = element.get();
        if (view == nullptr) continue;
        const std::string elementKey = view->key();
        // For the key "shop", an element keyed "shop_buy" matches the soft search but not the
        // exact one. An empty key matches every element in a soft search, and in an exact one
        // those whose own key reads as empty.
        const bool match = softSearch ? std::string_view(elementKey).starts_with(key) : elementKey == key;
        if (match) found.push_back(element);
    }
    return found;
}

void GUIViewTutorialElement::TakePose() {
    const Engine::Transform* node = _transform.get();
    const Engine::Transform* parent = _parent.get();
    // While the node sits anywhere else, its local values are relative to that other node. The
    // pose taken earlier is then kept instead of being overwritten with one that means nothing
    // under the own parent.
    if (node == nullptr || parent == nullptr || node->parent() != parent) return;
    _localPosition = node->localPosition();
    _localRotation = node->localRotation();
}

// Repeats the placement each frame because the old parent may go on moving, for instance with a
// scrolling or animated screen, while the element is no longer its child.
void GUIViewTutorialElement::LateUpdate() {
    Engine::Transform* node = _transform.get();
    const Engine::Transform* parent = _parent.get();
    // Works only while the node is away from its parent and highlighted. The highlight test comes
    // last because it builds a list, which elements still in place need not pay for.
    if (node == nullptr || parent == nullptr || node->parent() == parent || !isActiveElement()) return;
    // With an unrotated, unscaled parent at x = 100 and a kept local x of 10, the target is x =
    // 110; when the parent moves to 150, the target becomes 160.
    const Engine::Vector3 position = parent->TransformPoint(_localPosition);
    const Engine::Quaternion rotation = parent->rotation() * _localRotation;
    // Skips writes that would change nothing visible. A gap of 0.001 squares to 1e-6 and is
    // corrected, while one of 1e-6 squares to 1e-12 and is left.
    if ((node->position() - position).sqrMagnitude() >= kSamePositionSqr) node->set_position(position);
    if (Engine::Quaternion::Dot(node->rotation(), rotation) <= kSameRotationDot) node->set_rotation(rotation);
}

void GUIViewTutorialElement::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewTutorialElement;
    constexpr auto kStored = Engine::Reflect::Private | Engine::Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIViewTutorialElement")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_keyProperty", &T::_keyProperty, kStored)
        .Field("_customRoot", &T::_customRoot, kStored)
        .Property("key", &T::key)
        .Property("root", &T::root)
        .Property("parentTransform", &T::parentTransform)
        .Property("isActiveElement", &T::isActiveElement)
        .Method("SetAsActive", &T::SetAsActive)
        .Method("ClearIfActive", &T::ClearIfActive);
}

// ---- the popup's view

void GUIViewTutorialActiveElement::OnEnable() {
    // The base is enabled before subscribing, and OnDisable goes in the opposite order, so a
    // change event does not reach this view while its base is disabled.
    GUIViewDataSource::OnEnable();
    TutorialActiveGUI::elementsChanged.Add(this, &GUIViewTutorialActiveElement::OnElementsChanged);
}

void GUIViewTutorialActiveElement::OnDisable() {
    TutorialActiveGUI::elementsChanged.Remove(this, &GUIViewTutorialActiveElement::OnElementsChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewTutorialActiveElement::OnShow() {
    // Taken before the base handles the show, so whatever that triggers already reads this module.
    // Until the first show the reference is empty and the getters below answer false.
    _module = Engine::Ref<TutorialActiveGUI>(Module());
    GUIViewDataSource::OnShow();
}

bool GUIViewTutorialActiveElement::hasActiveElement() const {
    const TutorialActiveGUI* module = _module.get();
    return module != nullptr && module->hasActiveElement();
}

bool GUIViewTutorialActiveElement::closeByAnyTap() const {
    const TutorialActiveGUI* module = _module.get();
    return module != nullptr && module->closeByAnyTap();
}

bool GUIViewTutorialActiveElement::blockInput() const {
    const TutorialActiveGUI* module = _module.get();
    return module != nullptr && module->blockInput();
}

void GUIViewTutorialActiveElement::ClearElement() {
    // Goes through the kept reference, so a control pressed after the module is gone does nothing.
    if (TutorialActiveGUI* module = _module.get()) module->ClearElements();
}

void GUIViewTutorialActiveElement::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewTutorialActiveElement;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIViewTutorialActiveElement")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("root", &T::root)
        .Field("_module", &T::_module, Engine::Reflect::Private)
        .Property("hasActiveElement", &T::hasActiveElement)
        .Property("closeByAnyTap", &T::closeByAnyTap)
        .Property("blockInput", &T::blockInput)
        .Method("ClearElement", &T::ClearElement);
}

// ---- the state view

void GUIViewTutorialState::OnEnable() {
    GUIViewDataSource::OnEnable();
    TutorialActiveGUI::elementsChanged.Add(this, &GUIViewTutorialState::OnElementsChanged);
}

void GUIViewTutorialState::OnDisable() {
    TutorialActiveGUI::elementsChanged.Remove(this, &GUIViewTutorialState::OnElementsChanged);
    GUIViewDataSource::OnDisable();
}

bool GUIViewTutorialState::hasElements() const {
    const TutorialActiveGUI* module = Module();
    if (module == nullptr) return false;
    // No keys means that any highlight counts, including elements whose own key is empty.
    if (keys.empty()) return module->hasActiveElement();
    for (const GUIViewTutorialElement* element : module->currentElements()) {
        const std::string key = element->key();
        // One match is enough, and it has to be exact: with keys "play" and "shop", a highlighted
        // "shop" gives true and "shop_buy" does not.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
    }
    return false;
}

void GUIViewTutorialState::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewTutorialState;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIViewTutorialState")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("keys", &T::keys)
        .Property("hasElements", &T::hasElements);
}

}  // namespace Views

// ---- the levels for the menu

// The live module, also where screens are shown without the module registry.
bool GUIViewTutorial::allLevelsCompleted() const {
    const Tutorial* tutorial = Tutorial::instance();
    // A missing module reads as completed, so the menu is not told of levels that StartNextLevel
    // could not start.
    return tutorial == nullptr || tutorial->allLevelsCompleted();
}

void GUIViewTutorial::StartNextLevel() {
    // The outcome is not reported back: without a module or a current level the call simply has no
    // effect.
    if (Tutorial* tutorial = Tutorial::instance()) tutorial->StartNextTutorialLevel();
}

void GUIViewTutorial::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewTutorial>(module, "Corvel.Brolt.GUIViewTutorial")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("allLevelsCompleted", &GUIViewTutorial::allLevelsCompleted)
        .Method("StartNextLevel", &GUIViewTutorial::StartNextLevel);
}

// ---- the flags

void TutorialDataStates::Start() {
    // Set before the change is announced, because sourceEnabled returns this flag and readers
    // woken by the next line would otherwise still find the source disabled.
    started = true;
    MarkAsChanged();
}

bool TutorialDataStates::isMainMenu() const { return App::isMainMenu(); }

bool TutorialDataStates::termsOfUseAccepted() const {
    const App* application = AppModules::GetInstance<App>();
    // A missing app or a missing setting counts as not accepted, so true needs the setting itself
    // to say so.
    return application != nullptr && application->termsOfUseInfo && application->termsOfUseInfo->boolean();
}

bool TutorialDataStates::hasUncompletedTutorialLevels() const {
    const Tutorial* tutorial = Tutorial::instance();
    // Asks through the virtual currentTutorialLevel, so a tutorial that overrides it decides here
    // too. A missing module gives false, in line with allLevelsCompleted above giving true: both
    // say there is nothing left to play.
    return tutorial != nullptr && tutorial->currentTutorialLevel() != nullptr;
}

void TutorialDataStates::DescribeType(Engine::Reflect::Module& module) {
    using T = TutorialDataStates;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.TutorialDataStates")
        .Base<Binding::DataSource>()
        .Field("started", &T::started)
        .Property("sourceEnabled", &T::sourceEnabled)
        .Property("isMainMenu", &T::isMainMenu)
        .Property("termsOfUseAccepted", &T::termsOfUseAccepted)
        .Property("hasUncompletedTutorialLevels", &T::hasUncompletedTutorialLevels)
        .Method("UpdateData", &T::UpdateData);
}

}  // namespace Corvel::Brolt
