#pragma once

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class CountryInfo;

// Finds the player's country once per start: the code saved in the preference store under
// "CountryCode" when it names a country item, else an IP-geolocation lookup ("json.gp" below
// the geolocation root). The answer, "XX" for an unknown country, is saved again, so an
// unknown country is looked up at the next start. A singleton; at the scene root it
// survives scene loads.
class CountryDetection : public Engine::Behaviour {
public:
    static constexpr std::string_view DefaultCountryCode = "XX";
    static constexpr std::string_view kCountryCodeKey = "CountryCode";

    static CountryDetection* instance() { return _instance.get(); }

    // `country` = the item named `code`, else the "XX" item (which may be missing too).
    CountryInfo* SetCountry(std::string_view code);
    // With a saved code: SetCountry with it, and whether that gave a country item.
    bool LoadSavedCountryCode();
    Engine::Routine C_Locate(bool loadSavedData);

    bool done() const { return done_; }
    CountryInfo* country() const { return country_.get(); }

    // The lookup's root address: the one set here when not empty, else `geolocationRoot`
    // from the data. The program sets it to its embedded server's HTTP face when it runs
    // one, as it does for the gate address.
    static void SetGeolocationRoot(std::string root) { _geolocationRootOverride = std::move(root); }
    std::string GetGeolocationRoot() const;

    // Forgets the instance and the root set above (tests; a new player context).
    static void Reset();

    bool autoStart = false;
    float timeout = 8;
    bool saveCountryCode = false;
    std::string geolocationRoot = "http://www.geoplugin.net";

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine GetCountryCodeViaIP();

    bool done_ = false;
    Engine::Ref<CountryInfo> country_;

    static inline Engine::Ref<CountryDetection> _instance;
    static inline std::string _geolocationRootOverride;
};

}  // namespace Corvel::Brolt
