#pragma once

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_action_root.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The flows' module. When created it clones every flow item's template under its own node,
// in ascending priority (equal priorities in registry order), each clone named after its
// item, and sets itself as the logging gate of every step of each clone. The flows live as
// long as the module; the table of roots never changes after creation.
class AppActionsManager : public Engine::Behaviour, public IDebuggable {
public:
    DebugSettings _debugSettings = DebugSettings::CreateDefault();
    // One root per item whose template cloned, in creation order.
    Engine::Dictionary<Engine::Ref<AppActionInfo>, Engine::Ref<AppActionRoot>> _actions;

    DebugSettings debugSettings() const override { return _debugSettings; }

    // The live manager, or none.
    static AppActionsManager* instance() { return _instance.get(); }

    // The item's root, or none.
    Engine::Ref<AppActionRoot> GetAction(const AppActionInfo* info) const;
    // Nothing when the item has no root.
    void StartAction(const AppActionInfo* info, bool silent);
    // The item's root through the live manager; none without one.
    static Engine::Ref<AppActionRoot> FindAction(const AppActionInfo* info);

    // Forgets the live manager (tests; a new player context).
    static void Reset() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreateActions();

    static inline Engine::Ref<AppActionsManager> _instance;
};

}  // namespace Corvel::Brolt
