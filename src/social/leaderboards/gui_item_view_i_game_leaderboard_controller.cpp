/*
 * Shows a leaderboard through its controller interface, without knowing the concrete controller.
 * The item is resolved to a controller on each read, the data is taken from there, and
 * GameLeaderboardDataReads answers the questions about it. While enabled, the view listens to a
 * static changed event shared by the leaderboards' data and marks itself changed only for its own
 * controller. Reload and clear requests are passed on to the controller.
 */
#include "social/leaderboards/gui_item_view_i_game_leaderboard_controller.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/leaderboards/game_leaderboard_data.h"
#include "social/leaderboards/i_game_leaderboard_controller.h"

namespace Corvel::Brolt {

// The item is held as a plain engine object, so the interface is found by a dynamic cast. The
// callers in this class test the result for null before using it.
IGameLeaderboardController* GUIItemViewIGameLeaderboardController::controller() const {
    const Engine::Ref<Engine::Object> object = controllerObject();
    return object ? dynamic_cast<IGameLeaderboardController*>(object.get()) : nullptr;
}

bool GUIItemViewIGameLeaderboardController::loading() const {
    const IGameLeaderboardController* owner = controller();
    return owner != nullptr && owner->loading();
}

// A missing controller and a controller without data both come out as null. The getters below pass
// that null straight to GameLeaderboardDataReads, which therefore has to accept it.
std::shared_ptr<GameLeaderboardData> GUIItemViewIGameLeaderboardController::leaderboardData() const {
    const IGameLeaderboardController* owner = controller();
    return owner != nullptr ? owner->leaderboardData() : nullptr;
}

bool GUIItemViewIGameLeaderboardController::hasData() const {
    return GameLeaderboardDataReads::HasData(leaderboardData().get());
}

bool GUIItemViewIGameLeaderboardController::hasRecords() const {
    return GameLeaderboardDataReads::HasRecords(leaderboardData().get());
}

GameLeaderboardPlayers GUIItemViewIGameLeaderboardController::players() const {
    return GameLeaderboardDataReads::Players(leaderboardData().get());
}

// Derived from localPlayer(), so the flag and the row follow the same lookup.
bool GUIItemViewIGameLeaderboardController::hasMe() const { return localPlayer() != nullptr; }

GameLeaderboardPlayerPtr GUIItemViewIGameLeaderboardController::localPlayer() const {
    return GameLeaderboardDataReads::LocalPlayer(leaderboardData().get());
}

bool GUIItemViewIGameLeaderboardController::hasPosition() const {
    return GameLeaderboardDataReads::HasPosition(leaderboardData().get());
}

int32_t GUIItemViewIGameLeaderboardController::myPosition() const {
    return GameLeaderboardDataReads::MyPosition(leaderboardData().get());
}

GameLeaderboardPlayerPtr GUIItemViewIGameLeaderboardController::firstPlayer() const {
    return GameLeaderboardDataReads::FirstPlayer(leaderboardData().get());
}

void GUIItemViewIGameLeaderboardController::ReloadLeaderboard() {
    // The reload can run other code before it returns; this reference is tested afterwards so that
    // MarkAsChanged is not called on a view that is gone.
    const Engine::Ref<GUIItemViewIGameLeaderboardController> alive(this);
    if (IGameLeaderboardController* owner = controller()) owner->ReloadLeaderboard();
    if (alive) MarkAsChanged();
}

// Marks nothing itself, unlike ReloadLeaderboard; a refresh then rests on the data's changed
// event.
void GUIItemViewIGameLeaderboardController::ClearLeaderboard() {
    if (IGameLeaderboardController* owner = controller()) owner->ClearLeaderboard();
}

void GUIItemViewIGameLeaderboardController::OnEnable() {
    GUIItemView::OnEnable();
    GameLeaderboardData::changed.Add(this, &GUIItemViewIGameLeaderboardController::OnLeaderboardDataChanged);
}

void GUIItemViewIGameLeaderboardController::OnDisable() {
    // Unsubscribes before the base is disabled, the reverse of OnEnable. The event is static, so a
    // handler left behind would stay registered while the view is disabled.
    GameLeaderboardData::changed.Remove(this, &GUIItemViewIGameLeaderboardController::OnLeaderboardDataChanged);
    GUIItemView::OnDisable();
}

void GUIItemViewIGameLeaderboardController::OnLeaderboardDataChanged(GameLeaderboardData* data) {
    const IGameLeaderboardController* owner = controller();
    // The controllers are compared by address: with two boards on screen, a change in one leaves
    // the other's view unmarked.
    if (data != nullptr && owner != nullptr && data->controller() == owner) MarkAsChanged();
}

void GUIItemViewIGameLeaderboardController::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewIGameLeaderboardController;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewIGameLeaderboardController")
        .Base<GUIItemView>()
        .Property("controller", &View::controllerObject)
        .Property("loading", &View::loading)
        .Property("leaderboardData", &View::leaderboardData)
        .Property("hasData", &View::hasData)
        .Property("hasRecords", &View::hasRecords)
        .Property("players", &View::players)
        .Property("hasMe", &View::hasMe)
        .Property("localPlayer", &View::localPlayer)
        .Property("hasPosition", &View::hasPosition)
        .Property("myPosition", &View::myPosition)
        .Property("firstPlayer", &View::firstPlayer)
        .Property("hasFirstPlayer", &View::hasFirstPlayer)
        .Method("ReloadLeaderboard", &View::ReloadLeaderboard)
        .Method("ClearLeaderboard", &View::ClearLeaderboard);
}

}  // namespace Corvel::Brolt
