#pragma once

#include "server/server_item_cache.h"
#include "social/users/user_data.h"
#include "social/users/user_data_details.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// Other players' short records by id, each kind with its own dataChanged; the local
// player's id is answered with LocalPlayerData::instance() without a request.
class UserDataCache : public UserDataCacheBase<IUserData, UserData> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Other players' detailed records by id.
class UserDataDetailsCache : public UserDataCacheBase<IUserDataDetails, UserDataDetails> {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
