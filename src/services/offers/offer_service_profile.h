#pragma once

#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/device/analytics_services.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Offers {

// Where the profile mirror sends its values; found as a module.
class OfferServiceProfileChangeSender : public Engine::Behaviour {
public:
    virtual void SendProfile(const Json::Hash& profile) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Sends the mirror to the device's offer service, with the player's consent only.
class OfferServiceProfileSender : public OfferServiceProfileChangeSender {
public:
    void SendProfile(const Json::Hash& profile) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Mirrors chosen server-profile values and sends the whole mirror when one of them changes.
// Values are copies compared by type and value (5 and 5.0 differ); a key missing from the
// profile reads as null. The mirror is kept up to date without consent or sender too.
class OfferServiceProfileManager : public Engine::Behaviour {
public:
    struct ProfileKeyData {
        std::string key;
        // The name towards the service; empty means `key`.
        std::string customName;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    std::vector<ProfileKeyData> profileKeys;
    Engine::Ref<OfferServiceProfileChangeSender> _sender;
    Json::HashPtr _profile = std::make_shared<Json::Hash>();

    const Json::Hash& profile() const { return *_profile; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnProfileChanged();
};

// Reports the reaction to each push message the offer service delivers. It listens only when
// the service is present at the moment it is enabled.
class OfferServicePushHandler : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPushDelivered(const Engine::OfferService::Push& push);

    Engine::OfferService* _service = nullptr;
    Engine::Event<const Engine::OfferService::Push&>::Handler _handler;
};

}  // namespace Corvel::Brolt::Offers
