#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/json/json_object.h"
#include "economy/prices/payment_data.h"
#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class ClanData;
class IClanData;

// The model of the form that creates a clan or edits the player's: the record being
// edited, its field checks, the defaults and the price of a new clan. The server checks
// everything again; nothing here stops a command.
class ClanCreator : public Engine::Behaviour, public ILoginResultLoader {
public:
    static inline Engine::Event<> clanDataChanged;
    static void ResetEvents() { clanDataChanged.Clear(); }

    int32_t minClanNameLength = 4;
    int32_t maxClanNameLength = 24;
    int32_t minClanDescriptionLength = 0;
    int32_t maxClanDescriptionLength = 128;
    // These two bound the restriction's value, not a length.
    int32_t minClanRatingRestrictionLength = 0;
    int32_t maxClanRatingRestrictionLength = 10000;

    // Edited in place by the form.
    std::shared_ptr<ClanData> clanData;

    ClanCreator();

    // From the login result; none when it carried no price.
    const std::optional<PaymentData>& clanPrice() const { return _clanPrice; }

    bool nameIsCorrect() const;
    bool descriptionIsCorrect() const;
    bool logoIsCorrect() const;
    bool countryIsCorrect() const;
    bool ratingRestrictionIsCorrect() const;
    bool clanDataIsCorrect() const;

    // Inclusive checks; a length is counted in UTF-16 code units.
    static bool ValidateLength(const std::string& text, int32_t min, int32_t max);
    static bool ValidateRange(int32_t value, int32_t min, int32_t max);

    // The form's fields from GetDefaultClanData, then MarkAsChanged.
    void ResetClanData();
    // The current clan (so that the form edits it), or a random new record.
    std::shared_ptr<IClanData> GetDefaultClanData() const;
    // A random logo (none without logo items), the profile's country, restriction 0, empty
    // texts, not private.
    static std::shared_ptr<ClanData> CreateRandomClanData();
    // Clamps the restriction into its limits, then clanDataChanged.
    void MarkAsChanged();

    void LoadLoginResult(const Json::JsonObject& result) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLoggedInResult(const Json::JsonObject& result);

    std::optional<PaymentData> _clanPrice;
    const Json::JsonObject* _loadedResult = nullptr;
};

}  // namespace Corvel::Brolt
