/*
 * Binds a leaderboard item to its live controller and shows the rows. OnUpdateItem looks the
 * controller up and stores it in _leaderboard; the data getters, the load and clear calls and the
 * event handlers then work from that reference rather than searching again. With nothing stored,
 * the data is null and loading or clearing does nothing. Two static events, data changed and
 * controller updated, mark the view changed when they concern the stored controller.
 */
#include "social/leaderboards/gui_item_view_leaderboard_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/leaderboards/game_leaderboards.h"

namespace Corvel::Brolt {

Engine::Ref<GameLeaderboardInfo> GUIItemViewLeaderboardInfo::gameLeaderboardInfo() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<GameLeaderboardInfo>(dynamic_cast<GameLeaderboardInfo*>(item.get()));
}

// Null until an item with a controller is set; the getters below hand it to
// GameLeaderboardDataReads as it is.
std::shared_ptr<GameLeaderboardData> GUIItemViewLeaderboardInfo::leaderboardData() const {
    return _leaderboard ? _leaderboard->leaderboardData() : nullptr;
}

// Asks HasData, the question the controller view publishes as hasData; hasRecords is a separate
// test.
bool GUIItemViewLeaderboardInfo::hasPlayers() const {
    return GameLeaderboardDataReads::HasData(leaderboardData().get());
}

bool GUIItemViewLeaderboardInfo::hasRecords() const {
    return GameLeaderboardDataReads::HasRecords(leaderboardData().get());
}

GameLeaderboardPlayers GUIItemViewLeaderboardInfo::players() const {
    return GameLeaderboardDataReads::Players(leaderboardData().get());
}

bool GUIItemViewLeaderboardInfo::hasMe() const { return localPlayer() != nullptr; }

GameLeaderboardPlayerPtr GUIItemViewLeaderboardInfo::localPlayer() const {
    return GameLeaderboardDataReads::LocalPlayer(leaderboardData().get());
}

bool GUIItemViewLeaderboardInfo::hasPosition() const {
    return GameLeaderboardDataReads::HasPosition(leaderboardData().get());
}

int32_t GUIItemViewLeaderboardInfo::myPosition() const {
    return GameLeaderboardDataReads::MyPosition(leaderboardData().get());
}

// Read from the item, not from the controller, so it works even when no controller was found.
bool GUIItemViewLeaderboardInfo::focusOnMe() const {
    const Engine::Ref<GameLeaderboardInfo> info = gameLeaderboardInfo();
    return info && info->focusOnMe;
}

// Calls the controller whether or not it already has data; CheckLeaderboard is the variant that
// tests first.
void GUIItemViewLeaderboardInfo::LoadPlayers() {
    if (_leaderboard) _leaderboard->LoadPlayers();
}

void GUIItemViewLeaderboardInfo::CheckLeaderboard() {
    // The data object is read without a null test, so a controller must hold one even before its
    // first load.
    if (_leaderboard && !_leaderboard->leaderboardData()->hasData()) _leaderboard->LoadPlayers();
}

void GUIItemViewLeaderboardInfo::ClearCache() {
    if (_leaderboard) _leaderboard->ClearPlayers();
}

void GUIItemViewLeaderboardInfo::OnUpdateItem() {
    const Engine::Ref<GameLeaderboardInfo> info = gameLeaderboardInfo();
    // GetLeaderboard accepts null, so an item of another kind leaves an empty reference here
    // instead of the previous item's controller.
    _leaderboard = Engine::Ref<GameLeaderboard>(GameLeaderboards::GetLeaderboard(info.get()));
    // Must follow the lookup, because CheckLeaderboard acts on _leaderboard; in the other order it
    // would check and load the previous item's controller.
    if (_autoLoadPlayers) CheckLeaderboard();
}

void GUIItemViewLeaderboardInfo::OnEnable() {
    GUIDBItemView::OnEnable();
    GameLeaderboardData::changed.Add(this, &GUIItemViewLeaderboardInfo::OnLeaderboardDataChanged);
    GameLeaderboard::updated.Add(this, &GUIItemViewLeaderboardInfo::OnUpdated);
}

// Both removals mirror the additions in OnEnable and come before the base call. A handler added to
// a static event must also be removed here, or it would stay registered after disabling.
void GUIItemViewLeaderboardInfo::OnDisable() {
    GameLeaderboardData::changed.Remove(this, &GUIItemViewLeaderboardInfo::OnLeaderboardDataChanged);
    GameLeaderboard::updated.Remove(this, &GUIItemViewLeaderboardInfo::OnUpdated);
    GUIDBItemView::OnDisable();
}

void GUIItemViewLeaderboardInfo::OnLeaderboardDataChanged(GameLeaderboardData* data) {
    if (data != nullptr && _leaderboard && data->controller() == _leaderboard.get()) MarkAsChanged();
}

void GUIItemViewLeaderboardInfo::OnUpdated(GameLeaderboard* updated) {
    if (updated != nullptr && _leaderboard && updated == _leaderboard.get()) MarkAsChanged();
}

void GUIItemViewLeaderboardInfo::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewLeaderboardInfo;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewLeaderboardInfo")
        .Base<GUIDBItemView>()
        .Field("_autoLoadPlayers", &View::_autoLoadPlayers)
        .Property("gameLeaderboardInfo", &View::gameLeaderboardInfo)
        .Property("leaderboard", &View::leaderboard)
        .Property("leaderboardData", &View::leaderboardData)
        .Property("canUse", &View::canUse)
        .Property("hasPlayers", &View::hasPlayers)
        .Property("hasRecords", &View::hasRecords)
        .Property("players", &View::players)
        .Property("hasMe", &View::hasMe)
        .Property("localPlayer", &View::localPlayer)
        .Property("hasPosition", &View::hasPosition)
        .Property("myPosition", &View::myPosition)
        .Property("focusOnMe", &View::focusOnMe)
        .Method("LoadPlayers", &View::LoadPlayers)
        .Method("UpdateLeaderboard", &View::UpdateLeaderboard)
        .Method("CheckLeaderboard", &View::CheckLeaderboard)
        .Method("ClearCache", &View::ClearCache);
}

}  // namespace Corvel::Brolt
