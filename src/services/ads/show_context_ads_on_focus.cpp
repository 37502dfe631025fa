/*
 * Times how long the app stayed paused and starts showAdsAction on return if that was long enough.
 * OnAppPaused stores a deadline and OnAppUnpaused compares the current time with it, so both
 * handlers must read the same real-time clock.
 */
#include "services/ads/show_context_ads_on_focus.h"

#include "app/app.h"
#include "engine/core/component_factory.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/app_actions_manager.h"

namespace Corvel::Brolt::Ads {

void ShowContextAdsOnFocus::OnEnable() {
    App::appPaused.Add(this, &ShowContextAdsOnFocus::OnAppPaused);
    App::appUnpaused.Add(this, &ShowContextAdsOnFocus::OnAppUnpaused);
}

void ShowContextAdsOnFocus::OnDisable() {
    App::appPaused.Remove(this, &ShowContextAdsOnFocus::OnAppPaused);
    App::appUnpaused.Remove(this, &ShowContextAdsOnFocus::OnAppUnpaused);
}

void ShowContextAdsOnFocus::OnAppPaused() {
    _paused = true;
    // With focusCooldown 30, a pause at 100 s sets 130: a return at 125 starts nothing, one at 130
    // does. Another pause sets the deadline anew.
    _nextShowAt = Engine::Time::realtimeSinceStartup() + focusCooldown;
}

void ShowContextAdsOnFocus::OnAppUnpaused() {
    // _nextShowAt begins at 0, so without _paused an unpause with no pause seen before it would
    // count as due.
    const bool due = _paused && Engine::Time::realtimeSinceStartup() >= _nextShowAt;
    // Cleared first: the action may pause the game again.
    _paused = false;
    if (!due || !showAdsAction) return;
    if (AppActionsManager* manager = AppActionsManager::instance()) manager->StartAction(showAdsAction.get(), false);
}

void ShowContextAdsOnFocus::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ShowContextAdsOnFocus>(module, "Corvel.Brolt.Ads.ShowContextAdsOnFocus")
        .Base<Engine::Behaviour>()
        .Field("focusCooldown", &ShowContextAdsOnFocus::focusCooldown)
        .Field("showAdsAction", &ShowContextAdsOnFocus::showAdsAction)
        .Field("_nextShowAt", &ShowContextAdsOnFocus::_nextShowAt)
        .Field("_paused", &ShowContextAdsOnFocus::_paused);
}

}  // namespace Corvel::Brolt::Ads
