#pragma once

namespace Corvel::Brolt {

// The player's consent to analytics and advert personalisation: the setting item
// "DataConsent", off until the player turns it on. A missing item counts as no consent.
class DataConsentUtils {
public:
    DataConsentUtils() = delete;

    static constexpr const char* kSettingName = "DataConsent";

    static bool granted();
};

}  // namespace Corvel::Brolt
