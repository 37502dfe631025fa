#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "forms/gui_form.h"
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

// The form of one running effect.
class GUIIndependentEffect : public Forms::GUIForm {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The one module that shows independent effects: Show(effect, options, args) puts a pooled
// instance of the effect under the module, gives its views the arguments, shows them and
// plays the form's appearance; the returned routine ends once the form has shown, and the
// form stays until Hide(form). Hiding by item is not supported.
class GUIIndependentEffects : public Forms::GUIModule<GUIIndependentEffectInfo> {
public:
    static GUIIndependentEffects* instance() {
        return dynamic_cast<GUIIndependentEffects*>(GUIModule<GUIIndependentEffectInfo>::instance());
    }

    using GUIModule<GUIIndependentEffectInfo>::Hide;
    // Hides the views and the form at once and gives the node back to the module's pool.
    void Hide(const Engine::Ref<GUIIndependentEffect>& form);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // None, and no routine, when the effect has no template.
    Engine::RoutineHandle StartShow(const ShowData& data) override;
    // Logs the warning "Doesn't support method" and returns none.
    Engine::RoutineHandle StartHide(const ShowData& data) override;

private:
    static Engine::Routine C_Show(Engine::Ref<GUIIndependentEffect> form);
};

// The registration block of the independent effects (a second call does nothing).
void RegisterIndependentEffectTypes();

}  // namespace Corvel::Brolt
