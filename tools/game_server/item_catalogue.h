#pragma once

#include <string>
#include <unordered_map>

namespace Tools::GameServer {

// The cosmetic items the profile commands accept, read from the game's item files: every
// *.json file under the folder holds one item object, or an array of them, with "type"
// (AvatarInfo, ProfileBackgroundInfo, ProfileAnimationInfo, SmilePackInfo; other types are
// skipped), "name" (the file's stem when missing) and "prices" (an array of {"count",
// "gameResource"}). An item is free when it has no price or a price of count 0 or less.
class ItemCatalogue {
public:
    struct Item {
        std::string type;
        bool free = true;
    };

    bool Load(const std::string& folder, std::string& error);
    const Item* Find(const std::string& name) const;
    size_t size() const { return items_.size(); }

private:
    std::unordered_map<std::string, Item> items_;
};

}  // namespace Tools::GameServer
