/*
 * Carries the shared life of a platform object: it collects its item and feature components, then
 * passes each sign-in result on. OnLoggedIn, OnLoginFailed and OnLoggedOut tell the node's
 * components first and raise the process-wide event last. An adapter that overrides one of them
 * without calling the base version silences both. Settings travel through SaveData and LoadData to
 * the OnSaveData and OnLoadData overrides, and nothing happens there without an item or a settings
 * object.
 */
#include "social/platforms/social_base.h"

#include "app/stores/db_store.h"
#include "core/extra/object_referenceable.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "social/platforms/social_component.h"

namespace Corvel::Social {

void SocialBase::ResetEvents() {
    loggedIn.Clear();
    loggedOut.Clear();
    loginFailed.Clear();
    initialized.Clear();
}

// The component list is a snapshot: a component added to the node later is not picked up here.
void SocialBase::Awake() {
    info = DBExtraUtils::GetDBItemWithImplementation<SocialPlatformInfo>(&sceneNode());
    _components.clear();
    for (SocialComponent* component : sceneNode().GetComponents<SocialComponent>())
        _components.push_back(Engine::Ref<SocialComponent>(component));
}

void SocialBase::OnInitialized() {
    if (isInitialized_) return;
    // Set before the event, so a handler that calls OnInitialized again returns at once.
    isInitialized_ = true;
    initialized.Invoke(info);
}

// The components' handlers may destroy anything: the list is copied and each handle asked.
void SocialBase::OnLoggedIn() {
    // isLoggedIn() must already be true here: SocialAchievementable::OnLogin checks it and throws
    // otherwise, which would skip the remaining components and the event.
    const auto components = _components;
    for (const auto& component : components)
        if (component) component->OnLogin();
    loggedIn.Invoke(info);
}

void SocialBase::OnLoginFailed() {
    const auto components = _components;
    for (const auto& component : components)
        if (component) component->OnLoginFailed();
    loginFailed.Invoke(info);
}

void SocialBase::OnLoggedOut() {
    const auto components = _components;
    for (const auto& component : components)
        if (component) component->OnLogout();
    loggedOut.Invoke(info);
}

void SocialBase::GetFriends(FriendsCompleted completed) {
    // Throws before `completed` is called; with a user signed in, the answer is an empty list,
    // given before this method returns.
    CheckLogin();
    if (completed) completed({});
}

Json::HashPtr SocialBase::GetFriendData(const std::string& id) {
    auto hash = std::make_shared<Json::Hash>();
    hash->SetValue("id", Engine::Any(id));
    return hash;
}

void SocialBase::CheckLogin() const {
    if (!isLoggedIn()) throw UserNotLoggedInException();
}

void SocialBase::SaveData() {
    if (!info) return;
    DB::DBSettingsUtils::SaveSettings(info.get(), false, [this](const std::shared_ptr<Json::Hash>& settings) {
        if (settings) OnSaveData(settings);
    });
}

void SocialBase::LoadData() {
    if (!info) return;
    DB::DBSettingsUtils::LoadSettings(info.get(), [this](const std::shared_ptr<Json::Hash>& settings) {
        if (settings) OnLoadData(settings);
    });
}

void SocialBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SocialBase>(module, "Corvel.Social.SocialBase")
        .Base<Engine::Behaviour>()
        .Property("isInitialized", &SocialBase::isInitialized)
        .Property("isLoggedIn", &SocialBase::isLoggedIn)
        .Method("Login", &SocialBase::Login)
        .Method("Logout", &SocialBase::Logout);
}

}  // namespace Corvel::Social
