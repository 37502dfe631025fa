#pragma once

#include <memory>

#include "server/server_item_cache.h"
#include "social/clans/clan_data_details.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Other clans' full records by id. A member who is the local player gets the live local
// record, so that the local row always shows current data.
class ClanDataDetailsCache : public ServerItemCache<IClanDataDetails, ClanDataDetails> {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    std::shared_ptr<IClanDataDetails> CreateInstance(Json::JsonView data) override;
};

}  // namespace Corvel::Brolt
