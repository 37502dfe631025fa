#pragma once

#include <memory>

#include "core/json/json_object.h"
#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class ClanDataDetails;
class IClanDataDetails;
class IClanShortData;

// The player's current clan, as the login and the clan replies set it. The server owns the
// clan; this keeps its last record and says when it changes.
class Clans : public Engine::Behaviour, public ILoginResultLoader {
public:
    // The clan was set, changed or left.
    static inline Engine::Event<> currentClanChanged;
    // The current clan's record was reloaded.
    static inline Engine::Event<> currentClanDataChanged;
    // Every time the current clan is set from a server object, before the other two: the raw
    // "clanData" object, none without a clan.
    static inline Engine::Event<Json::JsonObjectPtr> reloadClandData;

    static void ResetEvents();

    std::shared_ptr<IClanDataDetails> currentClanData() const;
    bool hasCurrentClan() const { return _currentClanData != nullptr; }

    // SetCurrentClan, then currentClanChanged.
    void LoadLoginResult(const Json::JsonObject& result) override;
    // The current clan becomes the record decoded from `data`'s "clanData" object, or none
    // when it has none; raises reloadClandData with that object.
    void SetCurrentClan(Json::JsonView data);
    static void MarkCurrentClanDataAsChanged() { currentClanDataChanged.Invoke(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // A module outside the profile's node is not one of its login loaders: it takes the
    // login result from the server profile's event, unless the profile just handed it over.
    void OnLoggedInResult(const Json::JsonObject& result);

    std::shared_ptr<ClanDataDetails> _currentClanData;
    const Json::JsonObject* _loadedResult = nullptr;
};

class ClanDataUtils {
public:
    ClanDataUtils() = delete;
    // The Clans module has a current clan whose id is not empty and is `clan`'s.
    static bool IsLocalClan(const IClanShortData* clan);
};

}  // namespace Corvel::Brolt
