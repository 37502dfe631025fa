#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "forms/gui_popup_info.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/composite_steps.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {
class GUIFormInfo;
}

namespace Corvel::Brolt {
class IShopItemData;
class ServerRewardData;
class ShopItemBikeBundle;
class RemoteRewardBundleShopItemData;
}  // namespace Corvel::Brolt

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

// Shows the unclaimed results of finished seasons, smallest index first, each in
// `messagePopup` (where it is claimed) until the popup is closed. A result still unclaimed
// is shown again, at most three times a run: then the step warns "Season result {0} not
// claimed" and ends, and the result comes back at the next start. A popup that does not
// open ends the step with "Season result popup did not open".
class AppActionClaimSeasonRewards : public AppActionRoutine {
public:
    static constexpr int32_t kMaxShows = 3;

    Engine::Ref<GUIPopupInfo> messagePopup;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;
};

// Queues every reward the server holds for the player: before its reward popup the reward's
// text (in its own popup, else `messagePopup`), after it the claim. Runs while the reward
// module is showing rewards.
class AppActionClaimServerRewards : public AppActionRoutine {
public:
    Engine::Ref<GUIPopupInfo> messagePopup;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;

private:
    Engine::Routine C_ShowText(std::shared_ptr<ServerRewardData> reward);
    static Engine::Routine C_Claim(std::shared_ptr<ServerRewardData> reward);
};

// Presents each new active shop offer once, in the order of the active items, through the
// first presentation that accepts it. An offer is marked viewed (and the marks saved) once
// its popup reached Ready; an offer whose popup never opened stays new, and so does one no
// presentation accepts.
class AppActionShowNewSpecialOffers : public AppActionRoutine {
public:
    class IShopItemPresentation {
    public:
        virtual ~IShopItemPresentation() = default;
        virtual bool CanPresent(const IShopItemData& item) const = 0;
        // Shows the item until its screen is closed; `ready` runs once the screen is Ready.
        virtual Engine::Routine Present(std::shared_ptr<IShopItemData> item, std::function<void()> ready) = 0;
    };

    template <typename T>
    class GenericBundlePresentation : public IShopItemPresentation {
    public:
        explicit GenericBundlePresentation(Engine::Ref<Forms::GUIFormInfo> screen) : screenInfo(std::move(screen)) {}

        Engine::Ref<Forms::GUIFormInfo> screenInfo;

        bool CanPresent(const IShopItemData& item) const override { return dynamic_cast<const T*>(&item) != nullptr; }
        Engine::Routine Present(std::shared_ptr<IShopItemData> item, std::function<void()> ready) override {
            return C_ShowScreen(screenInfo, std::move(item), std::move(ready));
        }
    };

    Engine::Ref<Forms::GUIFormInfo> bundleDetailsPopup;
    Engine::Ref<Forms::GUIFormInfo> remoteRewardBundlePopup;
    // Built on the first run, from the popups set then.
    std::vector<std::unique_ptr<IShopItemPresentation>> _presentations;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    Engine::Routine C_Action() override;

private:
    // Opens the screen with "item" (a Ready one takes the argument, a Showing one is left
    // alone) and runs until it is Ready and then closed again; without a record it ends.
    static Engine::Routine C_ShowScreen(Engine::Ref<Forms::GUIFormInfo> screen, std::shared_ptr<IShopItemData> item,
                                        std::function<void()> ready);
};

}  // namespace Corvel::Brolt::Actions
