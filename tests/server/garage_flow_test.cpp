// The garage as a new player meets it against the embedded local game server: the starter
// bike the server gives at the first login stands on the turntable, its parts fill the part
// pages, and a part swapped in the garage is equipped when the bike screen closes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/camera_modes.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"

namespace GarageFlowTests {

namespace Brolt = Corvel::Brolt;
using Brolt::AppModules;
using Json = Tools::GameServer::Json;

class GarageFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    void SetUp() override {
        GameStartTest::SetUp();
        Brolt::BikeMenu::ResetInstance();
        Brolt::BikeCustomizationHangar::ResetInstance();
        Brolt::CameraModeManager::ResetInstance();
        StartGame();
        ASSERT_TRUE(StepUntil([] {
            const auto* profile = AppModules::GetInstance<Brolt::ServerProfile>();
            const Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
            return profile != nullptr && profile->isLoggedIn() && menu != nullptr && menu->currentBike();
        }));
        bikes_ = AppModules::GetInstance<Brolt::ProfileBike>();
        ASSERT_NE(bikes_, nullptr);
    }
    void TearDown() override {
        GameStartTest::TearDown();
        Brolt::BikeMenu::ResetInstance();
        Brolt::BikeCustomizationHangar::ResetInstance();
        Brolt::CameraModeManager::ResetInstance();
    }
    static std::string ProfileId() { return AppModules::GetInstance<Brolt::ServerProfile>()->serverId(); }
    static Engine::Ref<Brolt::BikePartType> Type(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Brolt::BikePartType>(name);
    }

    Brolt::ProfileBike* bikes_ = nullptr;
};

TEST_F(GarageFlowTest, ANewPlayersGarageShowsTheStarterBikeTheServerGave) {
    const auto types = Corvel::DB::DBList::GetItems<Brolt::BikePartType>();
    ASSERT_EQ(types.size(), 8u);
    // One owned part per type, and the bike on record rides them all.
    EXPECT_EQ(bikes_->bikeParts().size(), types.size());
    ASSERT_TRUE(bikes_->currentBikeData);
    const Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
    ASSERT_TRUE(menu->bikeData());
    std::set<std::string> owned;
    for (const auto& part : bikes_->bikeParts()) owned.insert(part->id());
    for (const auto& type : types) {
        SCOPED_TRACE(type->name());
        const auto part = bikes_->currentBikeData->GetPart(type.get());
        ASSERT_TRUE(part);
        EXPECT_TRUE(owned.count(part->id()));
        EXPECT_EQ(menu->bikeData()->GetPart(type.get()), part) << "the very record of the profile's bike";
    }
    // The model stands on the turntable.
    ASSERT_TRUE(menu->currentBike());
    EXPECT_EQ(menu->currentBike()->name(), "CurrentBike");
    EXPECT_EQ(menu->currentBike()->transform().parent(), menu->bikePoint.get());

    // Each type's tab holds its one part on one page.
    const auto* pages = AppModules::GetInstance<Brolt::ProfileBikePartsMenu>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->partTypeMenuItems().size(), types.size());
    for (const auto& item : pages->partTypeMenuItems()) {
        ASSERT_TRUE(item->partType);
        SCOPED_TRACE(item->partType->name());
        EXPECT_EQ(item->pageContainer->bikeParts.size(), 1u);
        EXPECT_EQ(item->pageContainer->pageMenuItems.size(), 1u);
    }
}

TEST_F(GarageFlowTest, StoredPartsFillPagesAndASwappedPartIsEquippedWhenTheBikeScreenCloses) {
    Json forks = Json::array();
    for (int i = 0; i < 45; ++i)
        forks.push_back(
            {{"partType", "FixtureFork"}, {"part", "FixtureForkModel"}, {"style", "FixtureRed"}, {"level", 2}});
    const auto ids = host_->AddBikeParts(ProfileId(), forks);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(ids->size(), 45u);
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([this] { return bikes_->bikeParts().size() == 53u; }));

    const auto* pages = AppModules::GetInstance<Brolt::ProfileBikePartsMenu>();
    ASSERT_NE(pages, nullptr);
    const auto item = pages->GetMenuItem(Type("FixtureFork").get());
    ASSERT_TRUE(item);
    const int32_t perPage = pages->bikePartsPerPage;
    ASSERT_GE(perPage, 1);
    const auto& container = *item->pageContainer;
    EXPECT_EQ(container.bikeParts.size(), 46u);
    EXPECT_EQ(container.pageMenuItems.size(), static_cast<size_t>((46 + perPage - 1) / perPage));
    size_t paged = 0;
    for (const auto& page : container.pageMenuItems) {
        EXPECT_LE(page->bikeParts.size(), static_cast<size_t>(perPage));
        paged += page->bikeParts.size();
    }
    EXPECT_EQ(paged, 46u);

    // The player opens the bike screen, takes a stored fork and closes the screen.
    const auto info = Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("Bike");
    ASSERT_TRUE(info);
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
    const auto state = [&info] {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(info);
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    };
    ASSERT_TRUE(StepUntil([&] { return state() == Corvel::Forms::GUILayerFormState::Ready; }));
    const auto fork = bikes_->GetPart(ids->back());
    ASSERT_TRUE(fork);
    bikes_->currentBikeData->SetPart(fork);
    bikes_->UpdateCurrentBikeData();
    const uint64_t equips = host_->requestsCount("bike.bikeHandler.equipBikeParts");
    Corvel::Forms::GUIFormManagerUtils::SimpleClose(info);
    ASSERT_TRUE(StepUntil([&] {
        return bikes_->profileBikeData && bikes_->profileBikeData->GetPart(Type("FixtureFork").get()) &&
               bikes_->profileBikeData->GetPart(Type("FixtureFork").get())->id() == ids->back();
    }));
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.equipBikeParts"), equips + 1);
    // Closed again with nothing changed: nothing is sent.
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
    ASSERT_TRUE(StepUntil([&] { return state() == Corvel::Forms::GUILayerFormState::Ready; }));
    Corvel::Forms::GUIFormManagerUtils::SimpleClose(info);
    ASSERT_TRUE(StepUntil([&] { return state() == Corvel::Forms::GUILayerFormState::None; }));
    for (int i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.equipBikeParts"), equips + 1);
}

}  // namespace GarageFlowTests
