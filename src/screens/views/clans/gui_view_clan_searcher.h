#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ClanData;
class ClansSearcher;

// The clan search of a player without a clan: the name filter, the search with or without
// it, and the last result. The filter lives in the search module, so a reopened screen shows
// what was typed.
class GUIViewClanSearcher : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<ClansSearcher> module() const;
    std::string clanName() const;
    void set_clanName(const std::string& name);
    bool searching() const;
    // Empty without a module.
    const std::vector<std::shared_ptr<ClanData>>& searchResult() const;
    bool hasSearchResult() const;
    bool hasClans() const { return !searchResult().empty(); }

    // Each search refreshes at once, so that `searching` shows until the answer.
    void FindClans();
    void FindClansWithoutFilter();
    void ResetSearch();
    void ResetFilter();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSearchChanged() { MarkAsChanged(); }
    void Find(bool useFilter);
};

}  // namespace Corvel::Brolt
