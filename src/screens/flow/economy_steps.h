#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_popup_info.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/composite_steps.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Actions {

// Running while the reward queue holds requests or is still releasing one (its last popup
// closing); finished at once without the rewards module.
class AppActionWaitForRewardQueue : public AppActionRoutine {
public:
    static bool IsBusy();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Asks the server for the rewards it keeps for the player and runs until the command has
// ended, also when it failed; finished at once without the module.
class AppActionUpdateServerRewards : public AppActionRoutine {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Asks for the shop catalogue and runs until the command has ended, also when it failed;
// finished at once without the shop.
class AppActionUpdateShop : public AppActionRoutine {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Runs `targetAction` (the daily-bonus popup) when some bonus can be taken: no cooldown left
// and its item unlocked.
class AppActionDailyBonus : public AppActionLinkBase {
public:
    Engine::Ref<AppAction> targetAction;

    bool canStart() const override;
    Engine::Ref<AppAction> GetLink() override { return targetAction; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// After a ranked race: the earn popup when the finish rating reached a higher division than
// the start rating, the lose popup for a lower one. Ends without a popup outside a ranked
// race and while the finish rating is unknown (the rewards never arrived).
class RideActionCheckRank : public AppActionRoutine {
public:
    Engine::Ref<GUIPopupInfo> earnDivisionPopupInfo;
    Engine::Ref<GUIPopupInfo> loseDivisionPopupInfo;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;

private:
    // Opens the popup and runs until it is Ready and then closed again.
    static Engine::Routine C_ShowPopup(Engine::Ref<GUIPopupInfo> popup);
};

}  // namespace Corvel::Brolt::Actions
