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
#include "bike/stat_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/widgets/widget_label.h"
#include "forms/binding/gui_list_selection.h"
#include "forms/binding/selection_item_component.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/bike_hangar.h"
#include "screens/garage/bike_menu.h"
#include "screens/garage/bike_menu_views.h"
#include "screens/garage/camera_modes.h"
#include "server/game_server.h"
#include "server/server_profile.h"
#include "server/support/garage_game_test.h"
#include "tools/game_server/game_server_host.h"

namespace GarageFlowTests {

namespace Brolt = Corvel::Brolt;
using Brolt::AppModules;
using Json = Tools::GameServer::Json;

// Adds to the garage fixture a way to stock the server with spare parts, and lookups for the bike
// screen's form and labels. bikes_, host_ and player come from the base classes.
class GarageFlowTest : public ServerTests::GarageGameTest {
protected:
    static std::string ProfileId() { return AppModules::GetInstance<Brolt::ServerProfile>()->serverId(); }
    static Engine::Ref<Brolt::BikePartType> Type(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Brolt::BikePartType>(name);
    }

    // 45 stored forks of `level`, seen by the client after a reconnect; their ids.
    std::vector<std::string> StoreForks(int level) {
        Json forks = Json::array();
        for (int i = 0; i < 45; ++i)
            forks.push_back(
                {{"partType", "FixtureFork"}, {"part", "FixtureForkModel"}, {"style", "FixtureRed"}, {"level", level}});
        // The parts go straight into the server's profile, past the client, which learns of them
        // from the reconnect below.
        const auto ids = host_->AddBikeParts(ProfileId(), forks);
        EXPECT_TRUE(ids.has_value());
        EXPECT_TRUE(Reconnect());
        // 45 new forks and the 8 starter parts make 53.
        EXPECT_TRUE(StepUntil([this] { return bikes_->bikeParts().size() == 53u; }));
        // An empty list if the host refused. The checks above are not fatal, because the function
        // returns a value, so callers test HasFailure() before they go on.
        return ids.value_or(std::vector<std::string>{});
    }
    static Engine::Ref<Corvel::Forms::GUIFormInfo> BikeInfo() {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("Bike");
    }
    static Corvel::Forms::GUILayerFormState BikeState() {
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(BikeInfo());
        // A form without a record counts as None, which is how the tests recognise a closed
        // screen.
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
    // The text of the label on `name` below the view's node.
    static std::string LabelText(const Engine::Component& view, const std::string& name) {
        const Engine::Transform* node = view.transform().Find(name);
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        // A missing node and a node without a label both give this text, so a comparison fails
        // with the label's name in its message and no null pointer is followed.
        return label != nullptr ? label->text() : "<no label " + name + ">";
    }
};

TEST_F(GarageFlowTest, ANewPlayersGarageShowsTheStarterBikeTheServerGave) {
    const auto types = Corvel::DB::DBList::GetItems<Brolt::BikePartType>();
    // Fixes the size of the fixture data; the 53 parts in StoreForks() and the eight drawn meshes
    // further down rest on this number.
    ASSERT_EQ(types.size(), 8u);
    // One owned part per type, and the bike on record rides them all.
    EXPECT_EQ(bikes_->bikeParts().size(), types.size());
    ASSERT_TRUE(bikes_->currentBikeData);
    const Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
    ASSERT_TRUE(menu->bikeData());
    // Ids of what the player owns, to prove that the bike is built from owned parts and not from
    // look-alikes of the same type.
    std::set<std::string> owned;
    for (const auto& part : bikes_->bikeParts()) owned.insert(part->id());
    for (const auto& type : types) {
        SCOPED_TRACE(type->name());
        const auto part = bikes_->currentBikeData->GetPart(type.get());
        ASSERT_TRUE(part);
        EXPECT_TRUE(owned.count(part->id()));
        // Compares the references, not the ids: menu and profile have to share one record, so a
        // copy with equal contents would fail.
        EXPECT_EQ(menu->bikeData()->GetPart(type.get()), part) << "the very record of the profile's bike";
    }
    // The model stands on the turntable.
    ASSERT_TRUE(menu->currentBike());
    EXPECT_EQ(menu->currentBike()->name(), "CurrentBike");
    // Being created is not enough: the model has to hang below the menu's bikePoint.
    EXPECT_EQ(menu->currentBike()->transform().parent(), menu->bikePoint.get());

    // Each type's tab holds its one part on one page.
    const auto* pages = AppModules::GetInstance<Brolt::ProfileBikePartsMenu>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->partTypeMenuItems().size(), types.size());
    for (const auto& item : pages->partTypeMenuItems()) {
        ASSERT_TRUE(item->partType);
        SCOPED_TRACE(item->partType->name());
        // The new player owns a single part of each type, so each tab has one part and therefore
        // one page.
        EXPECT_EQ(item->pageContainer->bikeParts.size(), 1u);
        EXPECT_EQ(item->pageContainer->pageMenuItems.size(), 1u);
    }
}

TEST_F(GarageFlowTest, StoredPartsFillPagesAndASwappedPartIsEquippedWhenTheBikeScreenCloses) {
    const auto stored = StoreForks(2);
    // StoreForks() reports its failures without stopping the test, so the test stops itself here
    // and does not work on an empty list.
    if (HasFailure()) return;
    const auto* ids = &stored;
    ASSERT_EQ(ids->size(), 45u);

    const auto* pages = AppModules::GetInstance<Brolt::ProfileBikePartsMenu>();
    ASSERT_NE(pages, nullptr);
    const auto item = pages->GetMenuItem(Type("FixtureFork").get());
    ASSERT_TRUE(item);
    const int32_t perPage = pages->bikePartsPerPage;
    // Guards the page arithmetic below, which divides by this value.
    ASSERT_GE(perPage, 1);
    const auto& container = *item->pageContainer;
    // The 45 stored forks and the starter bike's own.
    EXPECT_EQ(container.bikeParts.size(), 46u);
    // Division rounded up. With 6 parts a page, (46 + 5) / 6 gives 8 pages, seven full ones and a
    // last one with 4.
    EXPECT_EQ(container.pageMenuItems.size(), static_cast<size_t>((46 + perPage - 1) / perPage));
    size_t paged = 0;
    for (const auto& page : container.pageMenuItems) {
        EXPECT_LE(page->bikeParts.size(), static_cast<size_t>(perPage));
        paged += page->bikeParts.size();
    }
    // Together with the limit per page this shows that the split neither drops a part nor
    // overfills a page to make the total fit.
    EXPECT_EQ(paged, 46u);

    // The player opens the bike screen, takes a stored fork and closes the screen.
    const auto info = BikeInfo();
    ASSERT_TRUE(info);
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
    const auto state = [] { return BikeState(); };
    ASSERT_TRUE(StepUntil([&] { return state() == Corvel::Forms::GUILayerFormState::Ready; }));
    // The last stored fork, so certainly not the one the starter bike rides.
    const auto fork = bikes_->GetPart(ids->back());
    ASSERT_TRUE(fork);
    // Changes the client's current bike. The server's view, profileBikeData, is expected to follow
    // when the screen closes.
    bikes_->currentBikeData->SetPart(fork);
    bikes_->UpdateCurrentBikeData();
    // Counted after the swap and right before the close, so the one extra request expected below
    // belongs to closing the screen.
    const uint64_t equips = host_->requestsCount("bike.bikeHandler.equipBikeParts");
    Corvel::Forms::GUIFormManagerUtils::SimpleClose(info);
    // Waits for the profile's bike, not the edited one, to carry the new fork. The two null checks
    // come first because the bike or its fork may be absent while the frames run.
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
    // The form is already gone; the 30 frames give a request sent late the chance to be counted.
    for (int i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount("bike.bikeHandler.equipBikeParts"), equips + 1);
}

// The bike screen's pages as a player with stored parts sees them: the chosen type's pages,
// whose rows show each part's type and level.
TEST_F(GarageFlowTest, ChoosingAPartTypeTabShowsItsPagesOfPartRows) {
    // Level 3 here, where the swap test uses 2; the level shows up in the rows checked below.
    StoreForks(3);
    if (HasFailure()) return;
    const auto* pages = AppModules::GetInstance<Brolt::ProfileBikePartsMenu>();
    ASSERT_NE(pages, nullptr);
    const auto item = pages->GetMenuItem(Type("FixtureFork").get());
    ASSERT_TRUE(item);

    const auto info = BikeInfo();
    ASSERT_TRUE(info);
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
    ASSERT_TRUE(StepUntil([] { return BikeState() == Corvel::Forms::GUILayerFormState::Ready; }));
    // A few frames after Ready for the lists in the form to build their views.
    for (int i = 0; i < 3; ++i) player.Step();
    const auto form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(info);
    ASSERT_TRUE(form);

    // Nothing chosen: no pages. Choosing the fork tab shows its pages of rows.
    const Engine::Transform* pageList = form->transform().Find("Pages");
    ASSERT_NE(pageList, nullptr);
    // Shows that the pages found later come from choosing the tab and were not there from the
    // start.
    EXPECT_TRUE(pageList->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBikePartPageMenuItem>(false).empty());
    Corvel::Forms::Binding::SelectionItemComponent* forkTab = nullptr;
    for (auto* tab : form->transform()
                         .Find("PartTypes")
                         ->sceneNode()
                         .GetComponentsInChildren<Brolt::GUIItemViewBikePartType>(false)) {
        // Tabs are matched by the part type they show, not by position, so the order of the tabs
        // doesn't matter. A missing tab or a tab without the selection component leaves forkTab
        // null, and the check after the loop catches both.
        if (tab->info() == Type("FixtureFork"))
            forkTab = tab->sceneNode().GetComponent<Corvel::Forms::Binding::SelectionItemComponent>();
    }
    ASSERT_NE(forkTab, nullptr);
    // Selects through the component directly, with no pointer input; one frame is then enough for
    // the pages to appear.
    forkTab->Select();
    player.Step();
    const auto shown = pageList->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBikePartPageMenuItem>(false);
    const auto& expected = item->pageContainer->pageMenuItems;
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(shown.size(), expected.size());
    ASSERT_GE(shown.size(), 2u) << "46 forks need more than one page";
    size_t rows = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // The view at position i shows the menu's own page record at position i, so order is
        // checked as well as content.
        EXPECT_EQ(shown[i]->page(), expected[i]);
        // Pages are numbered from 1 for the player: index 0 reads "1".
        EXPECT_EQ(LabelText(*shown[i], "Number"), std::to_string(i + 1));
        const auto parts = shown[i]->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBikePartRow>(false);
        ASSERT_EQ(parts.size(), expected[i]->bikeParts.size());
        for (size_t j = 0; j < parts.size(); ++j) {
            EXPECT_EQ(parts[j]->part(), expected[i]->bikeParts[j]);
            EXPECT_EQ(LabelText(*parts[j], "Type"), "FixtureFork");
            // Compared with the part's own level and not with 3, since the starter fork is among
            // the 46 and StoreForks() did not set its level.
            EXPECT_EQ(LabelText(*parts[j], "Level"), std::to_string(expected[i]->bikeParts[j]->level));
        }
        rows += parts.size();
    }
    // All forks are in the form at once, spread over the pages, and not just those of one page.
    EXPECT_EQ(rows, 46u);
}

// The starter bike's stats reach the bike screen's stat list (each fixture part's Speed of 10
// summed over the eight), and every part of the turntable's bike is drawn with a mesh.
TEST_F(GarageFlowTest, TheBikeScreenListsTheStarterBikesStatsAndDrawsEveryPart) {
    const Brolt::BikeMenu* menu = Brolt::BikeMenu::instance();
    ASSERT_TRUE(menu->currentBike());
    std::vector<std::string> drawn;
    for (const auto* renderer : menu->currentBike()->GetComponentsInChildren<Engine::Renderer>(true)) {
        const auto* filter = renderer->sceneNode().GetComponent<Engine::MeshFilter>();
        // A renderer counts if its node has a mesh with at least one vertex, so an empty mesh or a
        // part whose mesh failed to load lowers the total.
        if (filter != nullptr && filter->sharedMesh() && filter->sharedMesh()->vertexCount() > 0)
            drawn.push_back(renderer->sceneNode().name());
    }
    // The names are gathered, not just a count, so a debugger or a longer message can tell which
    // part is missing.
    EXPECT_EQ(drawn.size(), 8u) << "one drawn mesh per part";

    const auto info = BikeInfo();
    ASSERT_TRUE(info);
    Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
    ASSERT_TRUE(StepUntil([] { return BikeState() == Corvel::Forms::GUILayerFormState::Ready; }));
    for (int i = 0; i < 3; ++i) player.Step();
    const auto form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(info);
    ASSERT_TRUE(form);
    const Engine::Transform* statList = form->transform().Find("Stats");
    ASSERT_NE(statList, nullptr);
    const auto rows = statList->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBikeStatRow>(false);
    // The parts share one stat, so their values are merged into a single row; a list with a row
    // for each part would have eight.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0]->stat());
    // Checks the record behind the row first, then the texts the player reads.
    EXPECT_EQ(rows[0]->stat()->statInfo_, Corvel::DB::DBList::GetItem<Brolt::StatInfo>("Speed"));
    EXPECT_EQ(LabelText(*rows[0], "Name"), "Speed");
    EXPECT_EQ(LabelText(*rows[0], "Value"), "80");
    // The power weighs Speed by 1 and averages over the parts: 80 / 8.
    EXPECT_EQ(LabelText(*form, "PowerValue"), "10");
}

}  // namespace GarageFlowTests
