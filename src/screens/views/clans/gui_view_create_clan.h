#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ClanCreator;
class ClanData;
class ClanLogoInfo;
class CountryInfo;

// The form that creates a clan or edits the player's: each field with its check, over the
// clan creator's record. Every setter writes that record and tells the creator, which clamps
// the rating restriction and announces the change; the server checks everything again.
class GUIViewCreateClan : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<ClanCreator> creater() const;
    // The price of a new clan; the empty price without one.
    PaymentData clanPrice() const;
    std::shared_ptr<ClanData> clanData() const;
    bool clanDataCorrect() const;

    std::string clanName() const;
    void set_clanName(const std::string& name);
    bool nameIsCorrect() const;
    std::string clanDescription() const;
    void set_clanDescription(const std::string& description);
    bool descriptionIsCorrect() const;
    Engine::Ref<ClanLogoInfo> clanLogo() const;
    void set_clanLogo(const Engine::Ref<ClanLogoInfo>& logo);
    bool logoIsCorrect() const;
    Engine::Ref<CountryInfo> clanCountry() const;
    void set_clanCountry(const Engine::Ref<CountryInfo>& country);
    bool countryIsCorrect() const;
    int32_t clanRatingResctriction() const;
    void set_clanRatingResctriction(int32_t restriction);
    bool ratingRestrictionIsCorrect() const;
    bool privateClan() const;
    void set_privateClan(bool privateClan);

    void ChangePrivateMode();
    void ResetClanData();
    void CreateClan();
    void SaveClan();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClanDataChanged() { MarkAsChanged(); }
    // Runs `write` on the creator's record, then tells the creator; nothing without one.
    template <typename Write>
    void Edit(Write&& write);
};

}  // namespace Corvel::Brolt
