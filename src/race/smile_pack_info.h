#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "economy/economy_services.h"
#include "engine/core/key_code.h"
#include "engine/core/ref.h"
#include "race/input/ride_input_key_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One emote; its picture and name are the item's assets and texts.
class SmileInfo : public DB::DBItem {
public:
    // The keyboard key that shows it in a race.
    Engine::KeyCode keyCode = Engine::KeyCode::None;
    // The race input's keyboard binding that shows it (its emote button's key).
    Engine::Ref<KeyboardInputKeyInfo> keyboardKey;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A buyable emote pack; a free one is a default pack.
class SmilePackInfo : public DB::DBItem, public virtual IBuyable {
public:
    int32_t index = 0;
    std::vector<Engine::Ref<SmileInfo>> smiles;
    std::vector<PaymentData> prices_;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<PaymentData>& prices() const override { return prices_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

class SmilesPackInfoUtils {
public:
    SmilesPackInfoUtils() = delete;
    // Every pack, by index.
    static std::vector<Engine::Ref<SmilePackInfo>> packs();
    // The free packs, by index.
    static std::vector<Engine::Ref<SmilePackInfo>> defaultPacks();
    // The default pack picked from the player's server id, as for the other cosmetics.
    static Engine::Ref<SmilePackInfo> GetPackById(std::string_view id);
    // The pack named by "userSmiles", else GetPackById(serverId).
    static Engine::Ref<SmilePackInfo> GetSmilesPackOrDefault(Json::JsonView data, std::string_view serverId);
};

}  // namespace Corvel::Brolt
