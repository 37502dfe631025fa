#include "utility/reflection/corvel_types.h"

#include "app/app_shell_types.h"
#include "app/app_types.h"
#include "app/game/game_types.h"
#include "app/game_data_types.h"
#include "app/localization_types.h"
#include "app/scenes/gui_scene_layer_handler.h"
#include "app/scenes/scene_graphics_types.h"
#include "app/scenes/scenes_types.h"
#include "bike/assembly/assembly_types.h"
#include "bike/bike_types.h"
#include "bike/crash_types.h"
#include "bike/dynamics/bike_dynamics_types.h"
#include "bike/effects/bike_effects_types.h"
#include "bike/icons/icons_types.h"
#include "bike/rider/rider_types.h"
#include "bike/single/single_body_types.h"
#include "binding/binding_registration.h"
#include "binding/delegates/delegate_types.h"
#include "core/debug_settings.h"
#include "core/debuggable_utils.h"
#include "core/event_tool_types.h"
#include "core/game_debug.h"
#include "core/i_debuggable.h"
#include "core/json/json_types.h"
#include "core/pooling/pooling_types.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "online/matchmaking_types.h"
#include "online/online_types.h"
#include "race/race_types.h"
#include "screens/screens_types.h"
#include "server/profile_cosmetics.h"
#include "server/server_types.h"
#include "server/web_types.h"
#include "services/ads/ads_types.h"
#include "services/analytics/analytics_types.h"
#include "services/devtools/devtools_types.h"
#include "social/leaderboards/leaderboard_types.h"
#include "social/platforms/social_platform_types.h"
#include "social/users/user_types.h"
#include "utility/debugging/debug_performance.h"
#include "utility/debugging/engine_debug_utils.h"
#include "utility/debugging/print_utils.h"
#include "utility/debugging/profiler_utils.h"
#include "utility/reflection/reflection_utils.h"
#include "utility/scene/scene_types.h"
#include "widgets/buttons/widget_button_types.h"
#include "widgets/canvas_ui/canvas_ui_types.h"
#include "widgets/lists/widget_lists_types.h"
// Widget placement pass and widget data receivers.
#include "widgets/placement/placement_types.h"
// The game's generic views and small screen components.
#include "widgets/views/game_view_types.h"
// Message, overlay and drag components; local contexts, timed popups, confirmations.
#include "economy/rewards/reward_items.h"
#include "widgets/messages/widget_message_types.h"
// Buying with game currency and converting; the progress and colour components.
#include "economy/battle_pass/battle_pass_feature.h"
#include "economy/binding/date_receiver_ui_widget_color.h"
#include "economy/cases/game_cases.h"
#include "economy/daily_bonus/daily_bonus.h"
#include "economy/purchases/game_purchases.h"
#include "economy/quests/profile_quests.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/seasons/ranked_seasons.h"
#include "economy/shop/game_shop.h"
#include "screens/flow/tutorial/tutorial_steps.h"
#include "screens/views/clans/clan_view_types.h"
#include "screens/views/economy/price_reward_view_types.h"
#include "screens/views/menu/menu_view_types.h"
#include "screens/views/progression/progression_view_types.h"
#include "screens/views/social/social_view_types.h"
#include "services/notifications/notifications_types.h"
#include "social/clans/clan_quests.h"

namespace Corvel {

namespace {

void RegisterCorvelLibrary() {
    Engine::Reflect::Module& utils = Engine::Reflect::Registry::DefineModule("Corvel.Utils");
    Reflection::ReflectionUtils::DescribeType(utils);
    Debugging::PrintUtils::DescribeType(utils);
    Debugging::EngineDebugUtils::DescribeType(utils);
    Debugging::ProfilerUtils::DescribeType(utils);
    Debugging::DebugPerformance::DescribeType(utils);
    DebugSettings::DescribeType(utils);
    IDebuggable::DescribeType(utils);
    DebuggableUtils::DescribeType(utils);
    GameDebug::DescribeType(utils);
}

}  // namespace

void RegisterCorvelTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Engine::Reflect::Registry::RegisterLibrary("corvel", &RegisterCorvelLibrary);
    // The subsystems' own blocks, always in this order, so that look-ups that depend on
    // registration order answer the same in the game and in every test binary.
    Utils::RegisterSceneTypes();
    Json::RegisterJsonTypes();
    Pooling::RegisterPoolingTypes();
    Delegates::RegisterDelegateTypes();
    Binding::RegisterBindingTypes();
    RegisterEventToolTypes();
    DB::RegisterDBTypes();
    DB::RegisterLocalizationTypes();
    Brolt::RegisterAppShellTypes();
    Brolt::RegisterScenesTypes();
    Brolt::RegisterSceneGraphicsTypes();
    Brolt::RegisterGameUtilityTypes();
    Brolt::RegisterProfileTypes();
    RegisterGameDataTypes();
    Server::RegisterServerTypes();
    Brolt::RegisterWebTypes();
    Brolt::RegisterBikeTypes();
    Brolt::RegisterBikeAssemblyTypes();
    Brolt::RegisterBikeIconTypes();
    Brolt::RegisterRiderTypes();
    Brolt::RegisterBikeDynamicsTypes();
    Brolt::RegisterSingleBodyBikeTypes();
    Brolt::RegisterRaceTypes();
    Brolt::RegisterOnlineTypes();
    Brolt::RegisterMatchmakingTypes();
    Brolt::RegisterCrashTypes();
    Brolt::RegisterBikeEffectsTypes();
    Social::RegisterSocialPlatformTypes();
    // User and clan records.
    Brolt::RegisterUserTypes();
    CanvasUI::RegisterCanvasUITypes();
    Brolt::RegisterSceneLayerHandlerTypes();
    // Widget placement pass and widget data receivers.
    Brolt::RegisterPlacementTypes();
    // Widget buttons.
    Brolt::RegisterWidgetButtonTypes();
    // The game screens: the GUI facade's views, game binding components, safe areas, unlocks.
    Brolt::RegisterScreenTypes();
    // Widget lists, scroll focus and depth components.
    Widgets::RegisterWidgetListTypes();
    // The game's generic views and small screen components.
    Brolt::RegisterGameViewTypes();
    // Message, overlay and drag components; local contexts, timed popups, confirmations.
    Brolt::RegisterWidgetMessageTypes();
    // Developer tools: the overlay, the request simulator, the physics test rig.
    RegisterDevToolsTypes();
    // The leaderboards: their module, controllers and views.
    Brolt::RegisterLeaderboardTypes();
    // Buying with game currency and converting; the progress and colour components.
    Brolt::RegisterPurchaseTypes();
    Brolt::RegisterEconomyBindingTypes();
    // Reward item kinds with their serializers and models, reward groups, the reward queue.
    Brolt::RegisterRewardItemTypes();
    // Analytics sinks, the in-house sink and the race's crash points.
    Brolt::Analytics::RegisterAnalyticsTypes();
    // Rank item views and the ranked-season module.
    Brolt::RegisterRankTypes();
    Brolt::RegisterSeasonTypes();
    // The loot-case slots and the daily bonus.
    Brolt::RegisterCaseTypes();
    Brolt::RegisterDailyBonusTypes();
    // The battle pass: its season model, module, screen source and item models.
    Brolt::BattlePass::RegisterBattlePassTypes();
    // Local reminders, push registration and messages, and the game's reminder kinds.
    Notifications::RegisterNotificationTypes();
    // Profile and main quests, tutorial quest groups and the quest screens' sources.
    Brolt::RegisterQuestTypes();
    // Rewarded adverts: providers, targets, the manager and the front.
    Brolt::Ads::RegisterAdsTypes();
    // The shop catalogue, its new-offer marks and its view.
    Brolt::RegisterShopTypes();
    // The clan quests: their records, the slot list's entries and the module.
    Brolt::RegisterClanQuestTypes();
    // The tutorial: its levels, hint counts, the highlight, its views and steps.
    Brolt::RegisterTutorialTypes();
    // The price, reward, daily bonus and race reward item views of the economy's screens.
    Brolt::RegisterPriceAndRewardViewTypes();
    // The level, quest, division, season and rating views.
    Brolt::RegisterProgressionViewTypes();
    // The profile, social and player views.
    Brolt::RegisterSocialViewTypes();
    // The clan screens' views and the rows of clans, members, chat lines and clan quests
    // (after the quest rows they stand on).
    Brolt::RegisterClanViewTypes();
    // The settings and menu views, their menu items and the platform links' buttons.
    Brolt::RegisterMenuViewTypes();
}

}  // namespace Corvel
