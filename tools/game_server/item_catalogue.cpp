#include "tools/game_server/item_catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

namespace {

constexpr const char* kTypes[] = {"AvatarInfo", "ProfileBackgroundInfo", "ProfileAnimationInfo", "SmilePackInfo"};

bool IsFree(const Json& prices) {
    if (!prices.is_array() || prices.empty()) return true;
    return std::any_of(prices.begin(), prices.end(), [](const Json& price) {
        const auto count = price.find("count");
        return price.is_object() && (count == price.end() || !count->is_number() || count->get<double>() <= 0);
    });
}

}  // namespace

bool ItemCatalogue::Load(const std::string& folder, std::string& error) {
    items_.clear();
    if (folder.empty()) return true;
    std::error_code code;
    std::filesystem::recursive_directory_iterator it(folder, code);
    if (code) {
        error = "cannot read the item folder: " + code.message();
        return false;
    }
    for (const auto& entry : it) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        Json root = Json::parse(text.str(), nullptr, false);
        if (root.is_discarded()) {
            error = "an item file is not JSON: " + entry.path().filename().string();
            return false;
        }
        if (!root.is_array()) root = Json::array({root});
        for (const Json& item : root) {
            if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) continue;
            const std::string type = item["type"];
            if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes)) continue;
            const std::string name = item.contains("name") && item["name"].is_string() ? item["name"].get<std::string>()
                                                                                       : entry.path().stem().string();
            items_[name] = Item{type, IsFree(item.contains("prices") ? item["prices"] : Json())};
        }
    }
    return true;
}

const ItemCatalogue::Item* ItemCatalogue::Find(const std::string& name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : &it->second;
}

}  // namespace Tools::GameServer
