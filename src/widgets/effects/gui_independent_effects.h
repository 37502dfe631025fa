#pragma once

#include "engine/core/routine_handle.h"
#include "forms/gui_form_info.h"
#include "forms/gui_module.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The form info of an effect shown outside the screens (a currency flying to its counter).
class GUIIndependentEffectInfo : public Forms::GUIFormInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The one module that shows independent effects: Show(effect, options, args) returns the
// running show, which callers need not wait for. Playing an effect form (its instance,
// views and appearance) is the derived module's StartShow; hiding by item is not
// supported.
class GUIIndependentEffects : public Forms::GUIModule<GUIIndependentEffectInfo> {
public:
    static GUIIndependentEffects* instance() {
        return dynamic_cast<GUIIndependentEffects*>(GUIModule<GUIIndependentEffectInfo>::instance());
    }

protected:
    // Logs the warning "Doesn't support method" and returns none.
    Engine::RoutineHandle StartHide(const ShowData& data) override;
};

// The registration block of the independent effects (a second call does nothing).
void RegisterIndependentEffectTypes();

}  // namespace Corvel::Brolt
