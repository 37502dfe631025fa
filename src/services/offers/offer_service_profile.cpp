/*
 * Keeps a mirror of chosen server-profile values and passes it to the device's offer service, and
 * answers the pushes that service delivers. A profile change event makes the manager compare each
 * configured key with the mirror, and one difference is enough to hand the whole mirror to the
 * sender. Consent is tested at the moment of sending, after the mirror has been updated. The push
 * handler works apart from this, tied to the service it found when enabled.
 */
#include "services/offers/offer_service_profile.h"

#include "app/app_modules.h"
#include "core/json/json_convert_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"
#include "services/analytics/data_consent_utils.h"

namespace Corvel::Brolt::Offers {

void OfferServiceProfileChangeSender::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OfferServiceProfileChangeSender>(module,
                                                            "Corvel.Brolt.Offers.OfferServiceProfileChangeSender")
        .Base<Engine::Behaviour>();
}

void OfferServiceProfileSender::SendProfile(const Json::Hash& profile) {
    // A profile refused here is not kept for later. The manager's mirror already holds the values,
    // so they go out with the next change that comes after consent.
    if (!DataConsentUtils::granted()) return;
    if (Engine::OfferService* service = Engine::Device::offers()) service->Profile(profile.ToString());
}

void OfferServiceProfileSender::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OfferServiceProfileSender>(module, "Corvel.Brolt.Offers.OfferServiceProfileSender")
        .Base<OfferServiceProfileChangeSender>();
}

void OfferServiceProfileManager::Start() {
    _sender = Engine::Ref<OfferServiceProfileChangeSender>(AppModules::GetInstance<OfferServiceProfileChangeSender>());
}

void OfferServiceProfileManager::OnEnable() {
    ServerProfile::profileChanged.Add(this, &OfferServiceProfileManager::OnProfileChanged);
}

// The event is static and so outlives this component; the removal must name the same object and
// method as the Add in OnEnable.
void OfferServiceProfileManager::OnDisable() {
    ServerProfile::profileChanged.Remove(this, &OfferServiceProfileManager::OnProfileChanged);
}

void OfferServiceProfileManager::OnProfileChanged() {
    if (profileKeys.empty()) return;
    ServerProfile* serverProfile = AppModules::GetInstance<ServerProfile>();
    if (serverProfile == nullptr) return;
    const Json::Hash& data = serverProfile->profileData().data();
    bool changed = false;
    for (const ProfileKeyData& entry : profileKeys) {
        // Mirror names must be distinct: two entries sharing one name with different values would
        // overwrite each other and count as a change on every event.
        const std::string& name = entry.customName.empty() ? entry.key : entry.customName;
        const Engine::Any* found = data.Get(entry.key);
        // A missing key becomes an empty value, so a key absent on both sides is no change, while
        // one that disappears later is mirrored as null and sent.
        const Engine::Any value = found != nullptr ? *found : Engine::Any();
        const Engine::Any* mirrored = _profile->Get(name);
        const Engine::Any previous = mirrored != nullptr ? *mirrored : Engine::Any();
        if (value.Equals(previous)) continue;
        // A copy: the profile may change its objects in place.
        _profile->SetValue(name, Json::JsonConvertUtils::CopyValue(value));
        changed = true;
    }
    // With coins going from 5 to 8 and level staying at 3, only coins is rewritten, but both are
    // sent.
    if (!changed) return;
    if (!_sender) {
        Engine::Log::Info(Engine::Format("Offer service profile: {0}", _profile->ToString()));
        return;
    }
    // The sender may destroy this component: hold both for the call.
    const Engine::Ref<OfferServiceProfileChangeSender> sender = _sender;
    const Json::HashPtr mirror = _profile;
    sender->SendProfile(*mirror);
}

void OfferServiceProfileManager::ProfileKeyData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<ProfileKeyData>("Corvel.Brolt.Offers.OfferServiceProfileManager+ProfileKeyData")
        .Field("key", &ProfileKeyData::key)
        .Field("customName", &ProfileKeyData::customName);
}

void OfferServiceProfileManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OfferServiceProfileManager>(module, "Corvel.Brolt.Offers.OfferServiceProfileManager")
        .Base<Engine::Behaviour>()
        .Field("profileKeys", &OfferServiceProfileManager::profileKeys)
        .Field("_sender", &OfferServiceProfileManager::_sender, Engine::Reflect::Private);
}

void OfferServicePushHandler::OnEnable() {
    _service = Engine::Device::offers();
    if (_service == nullptr) return;
    _handler = _service->pushDelivered.Add(this, &OfferServicePushHandler::OnPushDelivered);
}

void OfferServicePushHandler::OnDisable() {
    // Only from the service it listened to, and only while the device still holds it.
    if (_service != nullptr && _handler && Engine::Device::offers() == _service)
        _service->pushDelivered.Remove(_handler);
    // Cleared so that a later disable, after an enable that found no service, does not remove a
    // stale handler.
    _service = nullptr;
    _handler = {};
}

// Asks the device for its service again instead of using _service, and drops the reaction when
// consent is missing at delivery.
void OfferServicePushHandler::OnPushDelivered(const Engine::OfferService::Push& push) {
    if (!DataConsentUtils::granted()) return;
    if (Engine::OfferService* service = Engine::Device::offers()) service->PushReacted(push.campaignId);
}

void OfferServicePushHandler::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<OfferServicePushHandler>(module, "Corvel.Brolt.Offers.OfferServicePushHandler")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt::Offers
