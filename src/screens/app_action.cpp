/*
 * Runs the start protocol shared by the steps of a flow. A start initialises the step, passes the
 * checks, raises its events and then hands over to the subclass through OnStartAction.
 * Initialisation finds the flow's root among the parents and builds the path that the log messages
 * show. Event handlers and Init may destroy the step, so a reference to itself is tested after
 * each of them before members are touched again.
 */
#include "screens/app_action.h"

#include <vector>

#include "core/debuggable_utils.h"
#include "core/jobs/common_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/member_flags.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"

namespace Corvel::Brolt {

bool AppAction::StartAction() {
    // A true result also means that the step outlived the actionPreStart handlers, so ForseStart
    // may be called on it.
    if (!CheckStart(true)) return false;
    ForseStart();
    return true;
}

bool AppAction::CheckStart(bool log) {
    // Comes first so that the root and path used by the messages below are set, even for a step
    // that has not woken yet.
    CheckInitialization();
    // Tests the step's own node alone: a step that is on under a switched-off parent passes, and a
    // subclass that needs an active hierarchy has to test that itself.
    if (!sceneNode().activeSelf()) {
        if (log) LogStep(Engine::LogType::Log, "Action {0}/{1} disabled");
        return false;
    }
    if (!canRestart() && executing()) {
        if (log) LogStep(Engine::LogType::Warning, "Action {0}/{1} is already executed");
        return false;
    }
    // Handlers of actionPreStart may change what canStart returns, or destroy the step; the second
    // case counts as a refusal.
    const Engine::Ref<AppAction> self(this);
    Utils::CommonUtils::SafeInvoke(actionPreStart);
    if (!self) return false;
    if (canStart()) return true;
    LogStep(Engine::LogType::Log, "Cant start action {0}/{1}");
    return false;
}

void AppAction::ForseStart() {
    LogStep(Engine::LogType::Log, "Start action {0}/{1}");
    const Engine::Ref<AppAction> self(this);
    Utils::CommonUtils::SafeInvoke(actionStart);
    if (!self) return;
    OnStartAction();
}

void AppAction::SetDebug(IDebuggable* debug) {
    _debug = debug;
    // The interface pointer alone cannot tell whether its object still lives. When the gate is an
    // engine object, a reference to it is kept beside the pointer, and debug() consults that
    // first; for another kind of gate the caller must keep it alive or replace it.
    auto* object = dynamic_cast<Engine::Object*>(debug);
    _debugIsObject = object != nullptr;
    _debugObject = Engine::Ref<Engine::Object>(object);
    // An already initialised step without a root can now report that, since it has a gate to
    // report through.
    CheckInitialization();
}

IDebuggable* AppAction::debug() const {
    if (_debugIsObject && !_debugObject) return nullptr;
    return _debug;
}

DebugSettings AppAction::debugSettings() const {
    const IDebuggable* gate = debug();
    // A step that is its own gate must answer from its own field, or this call would recurse
    // without end.
    return gate != nullptr && gate != this ? gate->debugSettings() : _debugSettings;
}

void AppAction::CheckInitialization() {
    if (!_initialized) {
        // Set before Init, so a call back into CheckInitialization from there does not repeat the
        // work. It stays set when no root was found, and the search is not made again.
        _initialized = true;
        if (AppActionRoot* found = sceneNode().GetComponentInParent<AppActionRoot>(true)) {
            _root = Engine::Ref<AppActionRoot>(found);
            const Engine::SceneNode& rootNode = found->sceneNode();
            if (&rootNode == &sceneNode()) {
                _path = rootNode.name();
            } else {
                std::vector<const Engine::SceneNode*> chain;
                for (const Engine::SceneNode* node = &sceneNode(); node != nullptr && node != &rootNode;
                     node = node->parentNode()) {
                    chain.push_back(node);
                }
                // The chain was gathered from the step upwards, so it is read backwards, and the
                // root's name is left out. A step on node B under A under the root Flow gets
                // "A/B", while a step on the root node itself gets "Flow".
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                    if (!_path.empty()) _path += '/';
                    _path += (*it)->name();
                }
            }
            const Engine::Ref<AppAction> self(this);
            Init();
            if (!self) return;
        }
    }
    if (!_root && !_noRootReported && debug() != nullptr) {
        _noRootReported = true;
        DebuggableUtils::LogError(*debug(), "No root", Engine::Ref<Engine::Object>(this));
    }
}

Engine::Ref<AppActionInfo> AppAction::info() const {
    const AppActionRoot* root = _root.get();
    return root != nullptr ? root->info : Engine::Ref<AppActionInfo>();
}

void AppAction::LogStep(Engine::LogType type, std::string_view format) const {
    const IDebuggable* gate = debug();
    if (gate == nullptr) return;
    const Engine::Ref<AppActionInfo> item = info();
    // A step without a root or item logs an empty name, so the message reads "Start action /"
    // followed by the path.
    const std::string itemName = item ? item->name() : std::string();
    const Engine::Ref<Engine::Object> context(const_cast<AppAction*>(this));
    switch (type) {
        case Engine::LogType::Warning:
            DebuggableUtils::LogWarningFormat(*gate, context, format, itemName, _path);
            break;
        case Engine::LogType::Error:
            DebuggableUtils::LogErrorFormat(*gate, context, format, itemName, _path);
            break;
        default:
            DebuggableUtils::LogFormat(*gate, context, format, itemName, _path);
            break;
    }
}

void AppAction::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppAction>(module, "Corvel.Brolt.AppAction")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("_debugSettings", &AppAction::_debugSettings, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("executing", &AppAction::executing)
        .Property("canRestart", &AppAction::canRestart)
        .Property("canStart", &AppAction::canStart)
        .Property("path", &AppAction::path)
        .Event("actionPreStart", &AppAction::actionPreStart)
        .Event("actionStart", &AppAction::actionStart)
        .Method("StartAction", &AppAction::StartAction)
        .Method("ForseStart", &AppAction::ForseStart);
}

}  // namespace Corvel::Brolt
