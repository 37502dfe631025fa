// The rider screen against the embedded local game server: a new player's profile names no
// suit; equipping the owned default suit on the Rider frame sends the equip command when the
// frame closes, and the next login's profile names that suit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/rider/profile_riders.h"
#include "bike/rider/rider_data.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace RiderFlowTests {

namespace Brolt = Corvel::Brolt;
using Brolt::AppModules;

class RiderFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    void SetUp() override {
        GameStartTest::SetUp();
        ResetInstances();
        StartGame();
        ASSERT_TRUE(StepUntil([] {
            const auto* profile = AppModules::GetInstance<Brolt::ServerProfile>();
            const Brolt::RiderMenu* menu = Brolt::RiderMenu::instance();
            return profile != nullptr && profile->isLoggedIn() && menu != nullptr && menu->riderData();
        }));
        riders_ = AppModules::GetInstance<Brolt::ProfileRiders>();
        ASSERT_NE(riders_, nullptr);
    }
    void TearDown() override {
        GameStartTest::TearDown();
        ResetInstances();
    }
    static void ResetInstances() {
        Brolt::RiderMenu::ResetInstance();
        Brolt::RiderCustomizationHangar::ResetInstance();
        Brolt::CustomizationAnimations::ResetInstance();
    }
    static Engine::Ref<Corvel::Forms::GUIFormInfo> RiderInfo() {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("Rider");
    }
    static Corvel::Forms::GUILayerFormState RiderState() {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(RiderInfo());
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
    // Opens the Rider frame, runs `act` on its view while shown, and closes it.
    template <typename Act>
    void OnRiderFrame(Act act) {
        const auto info = RiderInfo();
        ASSERT_TRUE(info);
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
        ASSERT_TRUE(StepUntil([] { return RiderState() == Corvel::Forms::GUILayerFormState::Ready; }));
        const Engine::Ref<Corvel::Forms::GUIForm> form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(info);
        ASSERT_TRUE(form);
        auto* view = form->sceneNode().GetComponent<Brolt::GUIViewRiderCustomization>();
        ASSERT_NE(view, nullptr);
        act(*view);
        Corvel::Forms::GUIFormManagerUtils::SimpleClose(info);
        ASSERT_TRUE(StepUntil([] { return RiderState() == Corvel::Forms::GUILayerFormState::None; }));
    }
    static constexpr const char* kRoute = "riders.ridersHandler.equipSuit";

    Brolt::ProfileRiders* riders_ = nullptr;
};

TEST_F(RiderFlowTest, TheShippedModulesEquipCommandIsTheServersRoute) {
    ASSERT_TRUE(riders_->equipCommand);
    const Brolt::GameServerCommandInfo& command = *riders_->equipCommand;
    ASSERT_TRUE(command.contextInfo);
    EXPECT_EQ(command.contextInfo->server + "." + command.contextInfo->handler + "." + command.commandName, kRoute);
}

TEST_F(RiderFlowTest, EquippingTheOwnedDefaultSuitIsSentOnCloseAndTheNextLoginNamesIt) {
    const auto suit = Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuit");
    ASSERT_TRUE(suit);
    // A new profile names no suit; the menu previews the default one.
    EXPECT_FALSE(riders_->riderSuit());
    const uint64_t before = host_->requestsCount(kRoute);

    // Opened and closed with nothing chosen: nothing is sent.
    OnRiderFrame([](Brolt::GUIViewRiderCustomization&) {});
    if (HasFatalFailure()) return;
    for (int i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount(kRoute), before);

    OnRiderFrame([&](Brolt::GUIViewRiderCustomization& view) {
        EXPECT_EQ(view.currentSuitInfo().get(), suit.get());
        view.G_Equip();
        EXPECT_EQ(riders_->riderSuit().get(), suit.get()) << "an owned suit is the profile's at once";
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kRoute) == before + 1; }));

    // The server stored it: the next login's profile names it.
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([&] { return riders_->riderSuit().get() == suit.get(); }));
    // Nothing changed since: the next close sends nothing.
    OnRiderFrame([](Brolt::GUIViewRiderCustomization&) {});
    if (HasFatalFailure()) return;
    for (int i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount(kRoute), before + 1);
}

}  // namespace RiderFlowTests
