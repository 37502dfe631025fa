/*
 * Reads one case slot's state for the screen and passes the player's actions on to the cases
 * module. The item names the slot, entry() looks up its record in GameCases, and the state readers
 * fetch that record anew, falling back to an empty value when there is none. The actions skip the
 * entry and hand the slot itself to the module.
 */
#include "screens/views/economy/gui_item_view_game_case_slot_info.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// Looked up only inside the game: a screen opened without the module registry reads empty.
template <typename T>
T* Module() {
    return AppModules::instance() != nullptr ? AppModules::GetInstance<T>() : nullptr;
}

}  // namespace

Engine::Ref<GameCaseSlotInfo> GUIItemViewGameCaseSlotInfo::info() const {
    Engine::Ref<GameCaseSlotInfo> slot;
    item().TryGet(slot);
    return slot;
}

std::shared_ptr<GameCaseSlotEntry> GUIItemViewGameCaseSlotInfo::entry() const {
    const GameCases* cases = Module<GameCases>();
    const Engine::Ref<GameCaseSlotInfo> slot = info();
    // Groups as (cases and slot) ? lookup : null, so GetSlotEntry runs only when both are present.
    return cases != nullptr && slot ? cases->GetSlotEntry(slot.get()) : nullptr;
}

Engine::Ref<GameCaseInfo> GUIItemViewGameCaseSlotInfo::caseInfo() const {
    // The shared pointer keeps the entry alive for the length of the read, even if the module
    // drops it meanwhile.
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr ? slot->gameCaseInfo : Engine::Ref<GameCaseInfo>();
}

std::shared_ptr<const GameCaseData> GUIItemViewGameCaseSlotInfo::gameCaseData() const {
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr ? slot->GetCaseData() : nullptr;
}

bool GUIItemViewGameCaseSlotInfo::hasCase() const {
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr && slot->hasCase();
}

bool GUIItemViewGameCaseSlotInfo::unlocking() const {
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr && slot->unlocking;
}

// Also 0 without an entry, so the value alone does not tell an empty slot from a timer that has
// just begun. Each getter does its own lookup; code that needs several values to agree should take
// entry() once and read them from it.
float GUIItemViewGameCaseSlotInfo::unlockProgress() const {
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr ? slot->unlockProgress() : 0.0f;
}

// A slot without an entry reads 0 here too, so use unlocked() rather than a zero time to decide
// that the case can be opened.
float GUIItemViewGameCaseSlotInfo::unlockTimeLeft() const {
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr ? slot->unlockTimeLeft() : 0.0f;
}

bool GUIItemViewGameCaseSlotInfo::unlocked() const {
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    return slot != nullptr && slot->caseUnlocked();
}

PaymentData GUIItemViewGameCaseSlotInfo::unlockPrice() const {
    const std::shared_ptr<GameCaseSlotEntry> slot = entry();
    return slot != nullptr ? slot->unlockPrice() : PaymentData();
}

float GUIItemViewGameCaseSlotInfo::freeUnlockTimer() const {
    // hasCase() is asked first, so the data of a slot without a case is not consulted. A missing
    // balance record then gives null data and ends in the same 0.
    const std::shared_ptr<const GameCaseData> data = hasCase() ? gameCaseData() : nullptr;
    return data != nullptr ? data->freeUnlockTimer : 0.0f;
}

bool GUIItemViewGameCaseSlotInfo::canStartUnlock() const {
    const GameCases* cases = Module<GameCases>();
    const std::shared_ptr<const GameCaseSlotEntry> slot = entry();
    // The slot's own tests come first; canStartUnlockSlot takes no slot, so it answers for the
    // module as a whole. A filled slot that is not unlocking therefore still reads false while the
    // module refuses a new start.
    return cases != nullptr && slot != nullptr && slot->hasCase() && !slot->unlocking && cases->canStartUnlockSlot();
}

// Like the other actions, does nothing without the module and does not consult canStartUnlock; a
// button that should respect it has to bind to it separately.
void GUIItemViewGameCaseSlotInfo::StartUnlockSlot() {
    if (GameCases* cases = Module<GameCases>()) cases->StartUnlockSlot(info());
}

// The price is not tested here, unlike in PayOrResolve: payment is left to the module.
void GUIItemViewGameCaseSlotInfo::PayAndUnlockSlot() {
    if (GameCases* cases = Module<GameCases>()) cases->PayAndUnlockSlot(info());
}

void GUIItemViewGameCaseSlotInfo::ClaimSlotReward() {
    if (GameCases* cases = Module<GameCases>()) cases->ClaimCaseSlotReward(info());
}

void GUIItemViewGameCaseSlotInfo::UseSkipTimerAds() {
    if (GameCases* cases = Module<GameCases>()) cases->UseSkipTimerAds(info());
}

void GUIItemViewGameCaseSlotInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewGameCaseSlotInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewGameCaseSlotInfo")
        .template Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("entry", &T::entry)
        .Property("caseInfo", &T::caseInfo)
        .Property("gameCaseData", &T::gameCaseData)
        .Property("hasCase", &T::hasCase)
        .Property("unlocking", &T::unlocking)
        .Property("unlockProgress", &T::unlockProgress)
        .Property("unlockTimeLeft", &T::unlockTimeLeft)
        .Property("unlocked", &T::unlocked)
        .Property("unlockPrice", &T::unlockPrice)
        .Property("freeUnlockTimer", &T::freeUnlockTimer)
        .Property("canStartUnlock", &T::canStartUnlock)
        .Method("StartUnlockSlot", &T::StartUnlockSlot)
        .Method("PayAndUnlockSlot", &T::PayAndUnlockSlot)
        .Method("ClaimSlotReward", &T::ClaimSlotReward)
        .Method("UseSkipTimerAds", &T::UseSkipTimerAds);
}

}  // namespace Corvel::Brolt
