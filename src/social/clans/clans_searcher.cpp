/*
 * Sends a clan search, decodes the rows of the reply and keeps them as the latest result.
 * FindClans sets _searching and the reply's callback lowers it, so one search runs at a time.
 * Listeners learn of a reply or a reset through searchResultChanged and then read the result from
 * the module.
 */
#include "social/clans/clans_searcher.h"

#include "app/app_modules.h"
#include "core/json/json_coding_utils.h"
#include "core/json/json_list.h"
#include "engine/core/log.h"
#include "server/country_info.h"
#include "server/game_server.h"
#include "server/profile.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "social/clans/clan_data.h"

namespace Corvel::Brolt {

void ClansSearcher::FindClans(bool useFilter) {
    if (_searching) return;
    GameServer* server = GameServer::instance();
    // Tested before _searching is set, so a search that cannot start does not block the next one.
    if (server == nullptr || !findClanCommand) {
        Engine::Log::Error(server == nullptr ? "No game server for the clan search" : "No clan search command");
        return;
    }
    _searching = true;
    const Server::ServerCommandPtr command = server->CreateCommand(*findClanCommand);
    if (useFilter) command->data->SetValue("clanName", Engine::Any(clanName));
    const Profile* profile = AppModules::GetInstance<Profile>();
    const CountryInfo* country = profile != nullptr ? profile->country().get() : nullptr;
    command->data->SetValue("countryCode", Engine::Any(country != nullptr ? country->name() : std::string()));
    // The callback may come after this module is gone.
    const Engine::Ref<ClansSearcher> self(this);
    command->argumentedCallback = [self](const std::shared_ptr<Server::ServerCommand>& done) {
        if (!self) return;
        if (done != nullptr && ServerCommandUtils::GetResultFlag(*done) && done->result) {
            // Rows are gathered aside and moved in only on success. A successful reply without a
            // "clans" list gives an empty result that still counts as a search made.
            std::vector<std::shared_ptr<ClanData>> found;
            Json::JsonListView list;
            const Engine::Any* clans = done->result->Get("clans");
            if (clans != nullptr && Json::JsonListView::TryFrom(*clans, list)) {
                for (int32_t i = 0; i < list.Count(); ++i) {
                    const Engine::Any row = list.Get(i);
                    const Json::JsonObject* object = Json::AsJsonObject(row);
                    // A row that is not an object is skipped: three rows with a number in the
                    // middle give two clans.
                    if (object == nullptr) continue;
                    found.push_back(Json::JsonCodingUtils::ToDecoding<std::shared_ptr<ClanData>>(object));
                }
            }
            self->_searchResult = std::move(found);
            self->_hasSearchResult = true;
        }
        // Lowered before the event, so a handler can start the next search at once.
        self->_searching = false;
        searchResultChanged.Invoke();
    };
    command->start();
}

void ClansSearcher::ResetSearch() {
    _searchResult.clear();
    _hasSearchResult = false;
    clanName.clear();
    searchResultChanged.Invoke();
}

}  // namespace Corvel::Brolt
