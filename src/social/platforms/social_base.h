#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/errors.h"
#include "engine/lang/event.h"
#include "social/platforms/social_platform_info.h"

namespace Engine {
class Texture2D;
}

namespace Corvel::Social {

class SocialComponent;

// Raised where an operation needs a signed-in user and there is none.
class UserNotLoggedInException : public Engine::Exception {
public:
    UserNotLoggedInException() : Engine::Exception("User is not logged in") {}
};

// The platform object of a platform node: the adapter of one outside sign-in service. It
// finds its item and its feature components in Awake, makes its start-up sign-in attempt
// in Start and announces state changes through the four process-wide events. Operations an
// adapter does not override raise NotImplementedException.
class SocialBase : public Engine::Behaviour {
public:
    using PlatformEvent = Engine::Event<Engine::Ref<SocialPlatformInfo>>;
    using TextureCompleted = std::function<void(const Engine::Ref<Engine::Texture2D>& texture)>;
    using FriendsCompleted = std::function<void(const std::vector<std::string>& ids)>;

    static inline PlatformEvent loggedIn;
    static inline PlatformEvent loggedOut;
    static inline PlatformEvent loginFailed;
    // Once per platform object, when its start-up sign-in attempt has ended.
    static inline PlatformEvent initialized;
    // Forgets every handler of the four events (tests).
    static void ResetEvents();

    std::vector<Engine::Ref<SocialComponent>> _components;
    Engine::Ref<SocialPlatformInfo> info;

    bool isInitialized() const { return isInitialized_; }

    virtual bool isLoggedIn() const { throw Engine::NotImplementedException(); }
    virtual std::string playerName() const { throw Engine::NotImplementedException(); }
    virtual std::string playerId() const { throw Engine::NotImplementedException(); }
    virtual void Initialize() {}
    virtual void OnInitialized();
    // `settings` is the platform item's settings object.
    virtual void OnSaveData(const std::shared_ptr<Json::Hash>& settings) { (void)settings; }
    virtual void OnLoadData(const std::shared_ptr<Json::Hash>& settings) { (void)settings; }
    virtual void OnLoggedIn();
    virtual void OnLoginFailed();
    virtual void OnLoggedOut();
    virtual void Login() { throw Engine::NotImplementedException(); }
    virtual void Logout() { throw Engine::NotImplementedException(); }
    virtual void GetAvatar(TextureCompleted completed) {
        (void)completed;
        throw Engine::NotImplementedException();
    }
    virtual void GetAvatar(const std::string& socialId, TextureCompleted completed) {
        (void)socialId;
        (void)completed;
        throw Engine::NotImplementedException();
    }
    virtual void GetFriends(FriendsCompleted completed);
    // A new object holding only "id".
    virtual Json::HashPtr GetFriendData(const std::string& id);

    // Raises UserNotLoggedInException when no user is signed in.
    void CheckLogin() const;
    void SaveData();
    void LoadData();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override { Initialize(); }

private:
    bool isInitialized_ = false;
};

}  // namespace Corvel::Social
