#pragma once

#include <memory>

#include "economy/cases/game_cases.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One case slot with its state, timer and price. Every value is read from the slot's entry
// in the live cases module on each read, so a timer bound once a frame counts down; without
// the module or an entry the slot reads empty.
class GUIItemViewGameCaseSlotInfo : public GUIDBItemView {
public:
    Engine::Ref<GameCaseSlotInfo> info() const;
    // None without the cases module.
    std::shared_ptr<GameCaseSlotEntry> entry() const;
    Engine::Ref<GameCaseInfo> caseInfo() const;
    std::shared_ptr<const GameCaseData> gameCaseData() const;
    bool hasCase() const;
    bool unlocking() const;
    float unlockProgress() const;
    float unlockTimeLeft() const;
    bool unlocked() const;
    // Count 0 and no currency without a case or a price.
    PaymentData unlockPrice() const;
    // 0 without a case or a balance record.
    float freeUnlockTimer() const;
    bool canStartUnlock() const;

    void StartUnlockSlot();
    void PayAndUnlockSlot();
    void ClaimSlotReward();
    void UseSkipTimerAds();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
