/*
 * Puts the clan search module behind bindable properties and commands. Filter text, progress and
 * results are all read from ClansSearcher on each access, and the view keeps no copy. Commands
 * change the module first and then mark the view, except for ResetSearch; results that come later
 * reach the view through searchResultChanged while it is enabled.
 */
#include "screens/views/clans/gui_view_clan_searcher.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_data.h"
#include "social/clans/clans_searcher.h"

namespace Corvel::Brolt {

Engine::Ref<ClansSearcher> GUIViewClanSearcher::module() const {
    return Engine::Ref<ClansSearcher>(AppModules::GetInstance<ClansSearcher>());
}

// Returns a copy, so the text stays valid if the module's filter changes later. Without a module
// it is empty, and a name set in that state is lost.
std::string GUIViewClanSearcher::clanName() const {
    const ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>();
    return searcher != nullptr ? searcher->clanName : std::string();
}

void GUIViewClanSearcher::set_clanName(const std::string& name) {
    if (ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>()) searcher->clanName = name;
    // Marked even without a module, so that an input field bound to clanName reads back the value
    // really held.
    MarkAsChanged();
}

bool GUIViewClanSearcher::searching() const {
    const ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>();
    return searcher != nullptr && searcher->searching();
}

const std::vector<std::shared_ptr<ClanData>>& GUIViewClanSearcher::searchResult() const {
    // Must outlive the call, since callers get a reference to it.
    static const std::vector<std::shared_ptr<ClanData>> kNone;
    const ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>();
    return searcher != nullptr ? searcher->searchResult() : kNone;
}

bool GUIViewClanSearcher::hasSearchResult() const {
    const ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>();
    return searcher != nullptr && searcher->hasSearchResult();
}

// Shared by both search commands. The search starts before the view is marked, so a redraw reads
// `searching` and the results as the module has them after the request, not before it.
void GUIViewClanSearcher::Find(bool useFilter) {
    if (ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>()) searcher->FindClans(useFilter);
    MarkAsChanged();
}

void GUIViewClanSearcher::FindClans() { Find(true); }

void GUIViewClanSearcher::FindClansWithoutFilter() { Find(false); }

void GUIViewClanSearcher::ResetSearch() {
    // The module announces the reset itself.
    if (ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>()) searcher->ResetSearch();
}

// Marks the view itself, so that a bound clanName is read again after the module's filter was
// reset.
void GUIViewClanSearcher::ResetFilter() {
    if (ClansSearcher* searcher = AppModules::GetInstance<ClansSearcher>()) searcher->ResetFilter();
    MarkAsChanged();
}

void GUIViewClanSearcher::OnEnable() {
    GUIViewDataSource::OnEnable();
    ClansSearcher::searchResultChanged.Add(this, &GUIViewClanSearcher::OnSearchChanged);
}

void GUIViewClanSearcher::OnDisable() {
    // Removed before the base class disables, the reverse of OnEnable.
    ClansSearcher::searchResultChanged.Remove(this, &GUIViewClanSearcher::OnSearchChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewClanSearcher::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewClanSearcher;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewClanSearcher")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("clanName", &T::clanName, &T::set_clanName)
        .Property("searching", &T::searching)
        .Property("searchResult", &T::searchResult)
        .Property("hasSearchResult", &T::hasSearchResult)
        .Property("hasClans", &T::hasClans)
        .Method("FindClans", &T::FindClans)
        .Method("FindClansWithoutFilter", &T::FindClansWithoutFilter)
        .Method("ResetSearch", &T::ResetSearch)
        .Method("ResetFilter", &T::ResetFilter);
}

}  // namespace Corvel::Brolt
