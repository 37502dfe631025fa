/*
 * Combines steps into flows: some run their children together or in turn, others pick, guard or
 * wait for a step or a whole other flow. The routine-based ones share one pattern: start a step
 * through its handle, check that they themselves survived the start, then yield each frame while
 * IsExecuting holds for it. Other flows are found by item through AppActionsManager::FindAction.
 * AppActionLink and AppActionWithBoolProperty have no routine and answer `executing` straight from
 * their target.
 */
#include "screens/flow/composite_steps.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/debuggable_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "screens/flow/app_actions_manager.h"
#include "utility/values/string_utils.h"

namespace Corvel::Brolt::Actions {

namespace {

// A start of a child may destroy anything; every loop holds the step's liveness and reads
// its children by index through handles.
bool IsExecuting(const Engine::Ref<AppAction>& action) {
    // A destroyed step gives null here and counts as finished, so a wait on it ends instead of
    // hanging.
    const AppAction* live = action.get();
    return live != nullptr && live->executing();
}

// Logs under the step's own gate, which the manager sets on the steps of its clones. A step
// without a gate logs nothing.
void LogThrough(const AppAction& step, std::string_view message, bool warning) {
    const IDebuggable* gate = step.debug();
    if (gate == nullptr) return;
    const Engine::Ref<Engine::Object> context(const_cast<AppAction*>(&step));
    if (warning) {
        DebuggableUtils::LogWarning(*gate, message, context);
    } else {
        DebuggableUtils::Log(*gate, message, context);
    }
}

}  // namespace

std::vector<Engine::Ref<AppAction>> ChildActions::Collect(const AppAction& step) {
    struct Child {
        const Engine::SceneNode* node;
        AppAction* action;
    };
    std::vector<Child> children;
    const Engine::SceneNode& node = step.sceneNode();
    for (int32_t i = 0; i < node.childCount(); ++i) {
        const Engine::SceneNode& child = node.GetChildNode(i);
        // A child node without a step is passed over, and nodes deeper down are not searched: a
        // nested composite collects its own children.
        if (AppAction* action = child.GetComponent<AppAction>()) children.push_back({&child, action});
    }
    // The invariant culture: the order the templates were authored in, the same on every
    // device; stable, so equal names keep their hierarchy order.
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        return Utils::StringUtils::CompareCulture(a.node->name(), b.node->name()) < 0;
    });
    std::vector<Engine::Ref<AppAction>> actions;
    actions.reserve(children.size());
    for (const Child& child : children) actions.emplace_back(child.action);
    return actions;
}

// Two passes: the first starts all children, the second waits for them in turn. Children that need
// 3 and 5 frames end the group after 5, not 8, because the second has been running during the wait
// for the first. A child once seen idle is not looked at again, even if something restarts it.
Engine::Routine ActionsGroup::C_Action() {
    const Engine::Ref<AppAction> self(this);
    for (size_t i = 0; i < _actions.size(); ++i) {
        const Engine::Ref<AppAction> child = _actions[i];
        if (AppAction* live = child.get()) live->StartAction();
        // `_actions` belongs to this step, so the loop must not go on reading it once a child's
        // start has destroyed the step.
        if (!self) co_return;
    }
    for (size_t i = 0; i < _actions.size(); ++i) {
        const Engine::Ref<AppAction> child = _actions[i];
        while (IsExecuting(child)) co_yield nullptr;
    }
}

void ActionsGroup::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ActionsGroup>(module, "Corvel.Brolt.Actions.ActionsGroup")
        .Base<AppActionRoutine>()
        .Field("_actions", &ActionsGroup::_actions, Engine::Reflect::Private);
}

// Start and wait share one loop, so a child starts only after the one before it is idle. Children
// that need 3 and 5 frames take 8 here. The next child starts in the same frame in which the
// previous one is seen idle.
Engine::Routine ActionsQueue::C_Action() {
    const Engine::Ref<AppAction> self(this);
    for (size_t i = 0; i < _actions.size(); ++i) {
        const Engine::Ref<AppAction> child = _actions[i];
        if (AppAction* live = child.get()) live->StartAction();
        if (!self) co_return;
        while (IsExecuting(child)) co_yield nullptr;
    }
}

void ActionsQueue::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ActionsQueue>(module, "Corvel.Brolt.Actions.ActionsQueue")
        .Base<AppActionRoutine>()
        .Field("_actions", &ActionsQueue::_actions, Engine::Reflect::Private);
}

bool AppActionTable::AppActionElement::active() const {
    bool value = false;
    try {
        property.TryGetValue<bool>(value, false);
    } catch (const std::exception&) {
        value = false;
    }
    // Active when the value differs from `inverse`: true with inverse false runs, true with
    // inverse true does not. An unreadable property counts as false, so with inverse true its
    // element does run.
    return value != inverse;
}

void AppActionTable::AppActionElement::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<AppActionElement>("Corvel.Brolt.Actions.AppActionTable+AppActionElement")
        .Field("inverse", &AppActionElement::inverse)
        .Field("property", &AppActionElement::property)
        .Field("action", &AppActionElement::action);
}

void AppActionTable::Init() {
    // Prepares each property to be read as bool, the type `active` asks for.
    for (AppActionElement& element : elements) element.property.Initialize<bool>();
}

Engine::Routine AppActionTable::C_Action() {
    const Engine::Ref<AppAction> self(this);
    // The list holds only this run's actions, so the wait below covers what was started and needs
    // no second look at the conditions.
    _executedActions.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        // Read just before the element's own turn, so an action started earlier in the loop can
        // still change the outcome for a later one.
        if (!elements[i].active()) continue;
        const Engine::Ref<AppAction> action = elements[i].action;
        _executedActions.push_back(action);
        if (AppAction* live = action.get()) live->StartAction();
        if (!self) co_return;
    }
    for (size_t i = 0; i < _executedActions.size(); ++i) {
        const Engine::Ref<AppAction> action = _executedActions[i];
        while (IsExecuting(action)) co_yield nullptr;
    }
}

void AppActionTable::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionTable>(module, "Corvel.Brolt.Actions.AppActionTable")
        .Base<AppActionRoutine>()
        .Field("elements", &AppActionTable::elements)
        .Field("_executedActions", &AppActionTable::_executedActions, Engine::Reflect::Private);
}

// The other flows are checked once, before the start; one that begins later does not stop
// `action`. An item without a root counts as not running.
Engine::Routine AppActionCheckOther::C_Action() {
    for (size_t i = 0; i < others.size(); ++i) {
        const Engine::Ref<AppActionRoot> root = AppActionsManager::FindAction(others[i].get());
        if (root && root->executing()) {
            LogThrough(*this, "Some other action executing", false);
            // Ends without starting `action`, so a queue above simply moves on to its next child.
            co_return;
        }
    }
    const Engine::Ref<AppAction> target = action;
    if (AppAction* live = target.get()) live->StartAction();
    while (IsExecuting(target)) co_yield nullptr;
}

void AppActionCheckOther::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionCheckOther>(module, "Corvel.Brolt.Actions.AppActionCheckOther")
        .Base<AppActionRoutine>()
        .Field("others", &AppActionCheckOther::others)
        .Field("action", &AppActionCheckOther::action);
}

// The const queries use this lookup, which leaves `_action` as it is; only targetAction stores the
// root it finds.
Engine::Ref<AppActionRoot> AppActionLink::FindTarget() const {
    if (_action) return _action;
    return AppActionsManager::FindAction(targetActionInfo.get());
}

Engine::Ref<AppActionRoot> AppActionLink::targetAction() {
    // An empty result is looked up again on the next call, so a link asked before its target flow
    // exists can still find it later.
    if (!_action) _action = AppActionsManager::FindAction(targetActionInfo.get());
    return _action;
}

bool AppActionLink::executing() const {
    const Engine::Ref<AppActionRoot> target = FindTarget();
    return target && target->executing();
}

bool AppActionLink::canStart() const {
    const Engine::Ref<AppActionRoot> target = FindTarget();
    return target && target->canStart();
}

void AppActionLink::OnStartAction() {
    if (const Engine::Ref<AppActionRoot> target = targetAction()) target->StartAction(silent);
}

void AppActionLink::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionLink>(module, "Corvel.Brolt.Actions.AppActionLink")
        .Base<AppAction>()
        .Field("targetActionInfo", &AppActionLink::targetActionInfo)
        .Field("silent", &AppActionLink::silent)
        .Field("_action", &AppActionLink::_action, Engine::Reflect::Private);
}

// The order is OnLinkStart, GetLink, canStart, CheckStart, ForseStart, wait, OnLinkFinish. The
// hooks are virtual and may destroy this step, hence the check of `self` after each of the first
// two. A false from OnLinkStart, a missing link or a false from canStart ends the run without
// OnLinkFinish.
Engine::Routine AppActionLinkBase::C_Action() {
    const Engine::Ref<AppAction> self(this);
    if (!OnLinkStart() || !self) co_return;
    const Engine::Ref<AppAction> link = GetLink();
    if (!self) co_return;
    if (!link) {
        LogThrough(*this, "No link action", true);
        co_return;
    }
    if (!link->canStart()) co_return;
    // Asked apart from the start, so that a refusal is seen here and OnLinkFinish still runs. With
    // `silent` false the argument is true.
    if (!link->CheckStart(!silent)) {
        if (self) OnLinkFinish();
        co_return;
    }
    // Fetched from the handle again, since the check above may have destroyed the link.
    if (AppAction* live = link.get()) live->ForseStart();
    if (!self) co_return;
    while (IsExecuting(link)) co_yield nullptr;
    // Reached when the link is idle or destroyed, and also when it finished within its own start.
    OnLinkFinish();
}

void AppActionLinkBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionLinkBase>(module, "Corvel.Brolt.Actions.AppActionLinkBase")
        .Base<AppActionRoutine>()
        .Field("silent", &AppActionLinkBase::silent);
}

// The plain form of AppActionLinkBase: no hooks and no separate check. A link that refuses its
// start reads as idle, so the step ends in the same frame.
Engine::Routine AppActionLinkExecuter::C_Action() {
    const Engine::Ref<AppAction> link = GetActionLink();
    if (!link) {
        LogThrough(*this, "No action link", false);
        co_return;
    }
    if (AppAction* live = link.get()) live->StartAction();
    while (IsExecuting(link)) co_yield nullptr;
}

void AppActionLinkExecuter::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionLinkExecuter>(module, "Corvel.Brolt.Actions.AppActionLinkExecuter")
        .Base<AppActionRoutine>();
}

Engine::Routine AppActionWhile::C_Action() {
    while (wait()) co_yield nullptr;
}

void AppActionWhile::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWhile>(module, "Corvel.Brolt.Actions.AppActionWhile").Base<AppActionRoutine>();
}

bool AppActionWhileOtherExecuted::wait() {
    // The root is kept once found. If it is destroyed during the wait, it is looked up anew, and
    // with no root left the wait ends.
    if (!_link) _link = AppActionsManager::FindAction(linkInfo.get());
    const AppActionRoot* root = _link.get();
    return root != nullptr && root->executing();
}

void AppActionWhileOtherExecuted::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWhileOtherExecuted>(module, "Corvel.Brolt.Actions.AppActionWhileOtherExecuted")
        .Base<AppActionWhile>()
        .Field("linkInfo", &AppActionWhileOtherExecuted::linkInfo)
        .Field("_link", &AppActionWhileOtherExecuted::_link, Engine::Reflect::Private);
}

// A property that throws while being read counts as false, which keeps the guard shut.
bool AppActionWithBoolProperty::propertyValue() const {
    bool value = false;
    try {
        property.TryGetValue<bool>(value, false);
    } catch (const std::exception&) {
        value = false;
    }
    return value;
}

void AppActionWithBoolProperty::Init() { property.Initialize<bool>(); }

bool AppActionWithBoolProperty::canStart() const {
    const AppAction* target = targetAction.get();
    return propertyValue() && target != nullptr && target->canStart();
}

// The property is left out on purpose of the rule here: it gates canStart only, so a restart
// depends on the target alone.
bool AppActionWithBoolProperty::canRestart() const {
    const AppAction* target = targetAction.get();
    return target != nullptr && target->canRestart();
}

// Follows the target alone: the property turning false mid-run does not end the step.
bool AppActionWithBoolProperty::executing() const { return IsExecuting(targetAction); }

// The property is not read again here; canStart is where it is tested.
void AppActionWithBoolProperty::OnStartAction() {
    if (AppAction* target = targetAction.get()) target->StartAction();
}

void AppActionWithBoolProperty::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionWithBoolProperty>(module, "Corvel.Brolt.Actions.AppActionWithBoolProperty")
        .Base<AppAction>()
        .Field("property", &AppActionWithBoolProperty::property)
        .Field("targetAction", &AppActionWithBoolProperty::targetAction)
        .Property("propertyValue", &AppActionWithBoolProperty::propertyValue);
}

}  // namespace Corvel::Brolt::Actions
