#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "server/cached_queries.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One of the maker's other games, with its store link.
class OtherGameInfo : public DB::DBItem {
public:
    std::string link;
    // List order.
    int32_t index = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The list of the maker's other games: every OtherGameInfo item by ascending index (ties in
// registry order), worked out on first use and kept for the process.
class GUIViewOtherGames : public Forms::Binding::GUIViewDataSource {
public:
    std::vector<Engine::Ref<OtherGameInfo>> games() const { return AllGames(); }
    bool hasGames() const { return !AllGames().empty(); }
    static std::vector<Engine::Ref<OtherGameInfo>> AllGames();
    // Tests: forget the list.
    static void Reset() { queries_.Clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static inline CachedQueries queries_;
};

// One other game; its button opens the store link.
class GUIItemViewOtherGameInfo : public GUIDBItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<OtherGameInfo> info() const;

    void OpenLink();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
