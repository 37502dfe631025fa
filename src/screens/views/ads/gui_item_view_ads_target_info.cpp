/*
 * Resolves the held item to an advert target, looks up that target's entry in the advert manager
 * and derives the bindable values from both. OnUpdateItem must have run first, since it fetches
 * the manager that the readiness and cooldown getters depend on. ShowAds builds the server command
 * for the target and passes the two together to GameAds.
 */
#include "screens/views/ads/gui_item_view_ads_target_info.h"

#include <memory>

#include "app/app_modules.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "services/ads/ads_manager.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"

namespace Corvel::Brolt::Views {

Engine::Ref<Ads::AdsTargetInfo> GUIItemViewAdsTargetInfo::targetInfo() const {
    const Engine::Any held = item();
    if (held.IsNull()) return {};
    Engine::Ref<Ads::AdsTargetInfo> target;
    // The exact type is tried first. An item boxed as IDBItem is then cast down, which gives none
    // when it is some other kind of data item.
    if (held.TryGet(target)) return target;
    // Screens hand items as data items of any kind.
    Engine::Ref<DB::IDBItem> dbItem;
    if (held.TryGet(dbItem)) return Engine::Ref<Ads::AdsTargetInfo>(dynamic_cast<Ads::AdsTargetInfo*>(dbItem.get()));
    return {};
}

void GUIItemViewAdsTargetInfo::OnUpdateItem() {
    _manager = Engine::Ref<Ads::AdsManager>(AppModules::GetInstance<Ads::AdsManager>());
}

Ads::AdsTargetEntry* GUIItemViewAdsTargetInfo::targetEntry() const {
    const Ads::AdsManager* manager = _manager.get();
    // The pointer is borrowed from the manager and looked up again on each call, so callers use it
    // at once and do not keep it.
    return manager != nullptr ? manager->GetTargetEnrty(targetInfo().get()) : nullptr;
}

bool GUIItemViewAdsTargetInfo::attemptReady() const {
    const Ads::AdsTargetEntry* entry = targetEntry();
    return entry != nullptr && entry->canUseAttempt();
}

bool GUIItemViewAdsTargetInfo::hasAdsModule() const {
    const Ads::AdsManager* manager = _manager.get();
    // Does not depend on the target, but stays false until an item has been set, because _manager
    // is filled only then.
    return manager != nullptr && manager->hasRewardedAdsModule();
}

bool GUIItemViewAdsTargetInfo::isReady() const {
    const Ads::AdsManager* manager = _manager.get();
    const Engine::Ref<Ads::AdsTargetInfo> target = targetInfo();
    return manager != nullptr && target && manager->IsReady(target.get());
}

bool GUIItemViewAdsTargetInfo::canUse() const { return attemptReady() && isReady(); }

float GUIItemViewAdsTargetInfo::cooldownLeft() const {
    const Ads::AdsTargetEntry* entry = targetEntry();
    // 0 is also the answer without an entry, so it does not by itself mean that an attempt is
    // available; attemptReady tells that.
    return entry != nullptr ? entry->cooldownLeft() : 0.0f;
}

Engine::Ref<DB::DBItem> GUIItemViewAdsTargetInfo::rewardInfo() const {
    const Engine::Ref<Ads::AdsTargetInfo> target = targetInfo();
    // Read straight from the target, so the reward can be shown even without an advert manager.
    return target ? target->rewardInfo : Engine::Ref<DB::DBItem>();
}

void GUIItemViewAdsTargetInfo::ShowAds() {
    const Engine::Ref<Ads::AdsTargetInfo> target = targetInfo();
    if (!target) return;
    Ads::GameAds* ads = Ads::GameAds::instance();
    // The manager is only tested here; the advert itself goes through GameAds, so both must be
    // present.
    if (!_manager || ads == nullptr) {
        Engine::Log::Error("No ads manager");
        return;
    }
    GameServer* server = GameServer::instance();
    if (server == nullptr || !target->commandInfo) {
        // The server is tested first, so when both are missing the log names the server.
        Engine::Log::Error(server == nullptr ? "No game server for the ads target"
                                             : "No command item for " + target->name());
        return;
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*target->commandInfo);
    command->data->SetValue("item", Engine::Any(target->name()));
    // Read when the command is built: changing the field afterwards does not affect a command
    // already handed over.
    if (!dontShowRewardsOnClaim) {
        // The command owns its callback, so capturing the shared pointer would make the command
        // keep itself alive. The weak one is locked when the callback runs, and no reward is shown
        // if the command is gone by then.
        std::weak_ptr<Server::ServerCommand> weak = command;
        command->callback = [weak] {
            const Server::ServerCommandPtr finished = weak.lock();
            Rewards* rewards = Rewards::instance();
            if (finished != nullptr && rewards != nullptr) rewards->ShowRewardDataFromCommand(finished);
        };
    }
    ads->ShowAds(target, command);
}

void GUIItemViewAdsTargetInfo::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewAdsTargetInfo;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.Views.GUIItemViewAdsTargetInfo")
        .Base<Binding::ItemModel>()
        .Field("dontShowRewardsOnClaim", &View::dontShowRewardsOnClaim)
        .Property("targetInfo", &View::targetInfo)
        .Property("attemptReady", &View::attemptReady)
        .Property("hasAdsModule", &View::hasAdsModule)
        .Property("isReady", &View::isReady)
        .Property("canUse", &View::canUse)
        .Property("cooldownLeft", &View::cooldownLeft)
        .Property("rewardInfo", &View::rewardInfo)
        .Property("hasReward", &View::hasReward)
        .Method("ShowAds", &View::ShowAds);
}

}  // namespace Corvel::Brolt::Views
