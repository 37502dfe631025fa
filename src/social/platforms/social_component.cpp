/*
 * Keeps a feature's initialised state in step with its platform and, for achievements, a cache of
 * progress by id. On sign-in ReloadAchievementsProgress empties the cache and uninitialises the
 * component, and the answer of the load fills the cache and initialises it again. Achievements are
 * therefore ready only once the load has answered, while a plain component is ready at the sign-in
 * itself. The static helpers convert between counts, progress and percentages.
 */
#include "social/platforms/social_component.h"

#include <algorithm>

#include "core/extra/object_referenceable.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "social/platforms/social_base.h"

namespace Corvel::Social {

void SocialComponent::ResetEvents() {
    initialized.Clear();
    uninitialized.Clear();
}

void SocialComponent::Awake() {
    info = DBExtraUtils::GetDBItemWithImplementation<SocialPlatformInfo>(&sceneNode());
    social = Engine::Ref<SocialBase>(GetComponent<SocialBase>());
}

void SocialComponent::OnInitialized() {
    if (isInitialized_) return;
    isInitialized_ = true;
    initialized.Invoke(Engine::Ref<SocialComponent>(this));
}

void SocialComponent::OnUninitialized() {
    // A sign-out while the component is not initialised raises no event, so each `uninitialized`
    // follows an `initialized`.
    if (!isInitialized_) return;
    isInitialized_ = false;
    uninitialized.Invoke(Engine::Ref<SocialComponent>(this));
}

void SocialComponent::CheckLogin() const {
    // A node without a platform object counts as signed out.
    if (!social || !social->isLoggedIn()) throw UserNotLoggedInException();
}

void SocialAchievementable::ReloadAchievementsProgress() {
    // Checked before clearing, so a refused reload leaves the cached progress as it was.
    CheckLogin();
    ClearAchievementsLoadedProgress();
    // The answer may come after this component is destroyed, so the callback holds a handle and
    // tests it instead of using `this`.
    Engine::Ref<SocialAchievementable> self(this);
    LoadAchievementsProgress([self](bool loaded, const std::vector<AchievementProgressData>& progress) {
        if (self) self->OnLoadAchievementsProgress(loaded, progress);
    });
}

void SocialAchievementable::ClearAchievementsLoadedProgress() {
    achievementsProgressLoaded = false;
    _loadedProgress.Clear();
    // Comes last, so handlers of `uninitialized` already find the cache empty and the flag false.
    OnUninitialized();
}

void SocialAchievementable::OnLoadAchievementsProgress(bool loaded,
                                                       const std::vector<AchievementProgressData>& progress) {
    achievementsProgressLoaded = loaded;
    for (const AchievementProgressData& entry : progress) _loadedProgress.Set(entry.id, entry);
    // Runs after a failed load too; achievementsProgressLoaded is what tells the two results
    // apart.
    OnInitialized();
}

float SocialAchievementable::GetLoadedProgress(const std::string& id) const {
    AchievementProgressData entry;
    return _loadedProgress.TryGetValue(id, entry) ? entry.progress : 0.0f;
}

// Changes the cache only: nothing is reported to the platform and achievementsProgressLoaded keeps
// its value.
void SocialAchievementable::SetLoadedProgress(const std::string& id, float progress) {
    _loadedProgress.Set(id, AchievementProgressData{id, progress});
}

float SocialAchievementable::GetRatio(int32_t currentValue, int32_t maxValue) {
    // 0 / 0 would give NaN, which passes both limits below. Otherwise 3 of 4 gives 0.75, 5 of 4 is
    // cut from 1.25 to 1, and -1 of 4 gives 0.
    if (maxValue == 0) return 0.0f;
    const float quotient = static_cast<float>(currentValue) / static_cast<float>(maxValue);
    if (quotient < 0.0f) return 0.0f;
    return std::min(quotient, 1.0f);
}

double SocialAchievementable::GetPercent(int32_t currentValue, int32_t maxValue) {
    // Multiplied in float and widened afterwards: 1 of 3 gives about 33.3333359, not the double
    // 33.3333333.
    const float percent = GetRatio(currentValue, maxValue) * 100.0f;
    return static_cast<double>(percent);
}

// Nothing is clamped here: 50 gives 0.5 and 150 gives 1.5.
float SocialAchievementable::FromPercent(double percent) { return static_cast<float>(percent) * 0.01f; }

void SocialComponent::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SocialComponent>(module, "Corvel.Social.SocialComponent")
        .Base<Engine::Behaviour>()
        .Property("isInitialized", &SocialComponent::isInitialized);
}

void SocialAchievementable::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SocialAchievementable>(module, "Corvel.Social.SocialAchievementable")
        .Base<SocialComponent>()
        .Method("ShowAchievements", &SocialAchievementable::ShowAchievements);
}

void SocialScorable::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SocialScorable>(module, "Corvel.Social.SocialScorable")
        .Base<SocialComponent>()
        .Method("ShowLeaderboards", &SocialScorable::ShowLeaderboards);
}

void SocialFirends::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SocialFirends>(module, "Corvel.Social.SocialFirends")
        .Base<SocialComponent>()
        .Method("InviteFriends", &SocialFirends::InviteFriends);
}

}  // namespace Corvel::Social
