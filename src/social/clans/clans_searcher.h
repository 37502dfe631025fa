#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "server/game_server_command_info.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

class ClanData;

// Finds clans on the server by an optional name and the player's country, and keeps the
// last result in the server's order.
class ClansSearcher : public Engine::Behaviour {
public:
    static inline Engine::Event<> searchResultChanged;
    static void ResetEvents() { searchResultChanged.Clear(); }

    Engine::Ref<GameServerCommandInfo> findClanCommand;
    // The name filter.
    std::string clanName;

    const std::vector<std::shared_ptr<ClanData>>& searchResult() const { return _searchResult; }
    // A search has succeeded since the last reset.
    bool hasSearchResult() const { return _hasSearchResult; }
    bool searching() const { return _searching; }

    // Ignored while searching. "clanName" goes only with the filter; "countryCode" always.
    // A failed search keeps the previous result; searchResultChanged is raised either way.
    void FindClans(bool useFilter);
    void ResetSearch();
    void ResetFilter() { clanName.clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::vector<std::shared_ptr<ClanData>> _searchResult;
    bool _hasSearchResult = false;
    bool _searching = false;
};

}  // namespace Corvel::Brolt
