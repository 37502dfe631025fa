// The main menu's Bike entry badge on the shipped data, in a started game against the embedded
// local game server: it counts the owned parts the player has not looked at yet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "bike/bike_part_data.h"
#include "bike/profile_bike.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/gui/gui_frame_menu_element_info.h"
#include "screens/notices/game_notices.h"
#include "screens/notices/notice_views.h"
#include "screens/views/menu/gui_view_frame_menu_elements.h"
#include "server/support/garage_game_test.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace MenuBadgeTests {

namespace Brolt = Corvel::Brolt;
namespace Forms = Corvel::Forms;
using Corvel::DB::DBList;

class MenuBadgeTest : public ServerTests::GarageGameTest {
protected:
    static Engine::Ref<Forms::IGUIFormInfo> Form(const char* name) { return DBList::GetItem<Forms::GUIFormInfo>(name); }
    static Forms::GUILayerFormState State(const char* name) {
        const auto record = Forms::GUIFormManagerUtils::FindRecord(Form(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    bool Open(const char* name) {
        Forms::GUIFormManagerUtils::SimpleOpen(Form(name), true);
        const bool ready = StepUntil([name] { return State(name) == Forms::GUILayerFormState::Ready; });
        for (int i = 0; i < 3; ++i) player.Step(Engine::TestPlayer::kDefaultDelta);
        return ready;
    }
    static Brolt::GUIItemViewFrameMenuElement* MenuRow(const std::string& entry) {
        const auto menu = Forms::GUIFormManagerUtils::FindFormInstance(Form("MainMenu"));
        if (!menu) return nullptr;
        for (auto* row : menu->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewFrameMenuElement>(false)) {
            if (row->elementInfo() && row->elementInfo()->name() == entry) return row;
        }
        return nullptr;
    }
    // Whether the row of `entry` shows its badge; "no row" when the menu has none.
    static std::string Badge(const std::string& entry) {
        const auto* row = MenuRow(entry);
        const Engine::Transform* badge = row != nullptr ? row->transform().Find("Badge") : nullptr;
        if (badge == nullptr) return "no row";
        return badge->sceneNode().activeInHierarchy() ? "shown" : "hidden";
    }
    static bool PressMenu(const std::string& entry) {
        auto* row = MenuRow(entry);
        Engine::Transform* button = row != nullptr ? row->transform().Find("Open") : nullptr;
        Engine::Transform* hit = row != nullptr ? row->transform().Find("Open/Button") : nullptr;
        auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
        if (click == nullptr || hit == nullptr) return false;
        click->OnGlobalClick(hit->sceneNode());
        return true;
    }
    // The Bike screen and back, as the player goes to look at the parts.
    bool VisitTheBikeScreen() {
        if (!PressMenu("MenuBike")) return false;
        if (!StepUntil([] { return State("Bike") == Forms::GUILayerFormState::Ready; })) return false;
        return Open("MainMenu");
    }
    static int32_t Count(const char* entry) {
        return Brolt::GameNoticeableUtils::GetNoticesCount(
            DBList::GetItem<Brolt::GUIFrameMenuElementInfo>(entry).get());
    }
};

TEST_F(MenuBadgeTest, TheBikeEntryShowsItsBadgeWhileAnOwnedPartIsUnseen) {
    const std::vector<std::shared_ptr<Brolt::BikePartData>> parts = bikes_->bikeParts();
    ASSERT_GE(parts.size(), 2u);
    ASSERT_TRUE(Open("MainMenu"));
    const auto* row = MenuRow("MenuBike");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->hasNoticeInfo());
    EXPECT_EQ(Badge("MenuBike"), "hidden") << "the login's parts count as seen";
    EXPECT_EQ(Count("MenuBike"), 0);

    // Two parts come in unseen, as a reload that adds them marks them; a part the player
    // does not own counts for nothing.
    bikes_->MarkAsUnviewed(*parts[0]);
    bikes_->MarkAsUnviewed(*parts[1]);
    auto stranger = std::make_shared<Brolt::BikePartData>();
    stranger->SetId("not-owned");
    bikes_->MarkAsUnviewed(*stranger);
    EXPECT_EQ(Count("MenuBike"), 2);
    ASSERT_TRUE(VisitTheBikeScreen());
    EXPECT_EQ(Badge("MenuBike"), "shown");
    EXPECT_EQ(Badge("MenuRider"), "hidden") << "an entry without a notice";

    // One seen: still one left.
    bikes_->MarkAsViewed(*parts[0]);
    ASSERT_TRUE(VisitTheBikeScreen());
    EXPECT_EQ(Count("MenuBike"), 1);
    EXPECT_EQ(Badge("MenuBike"), "shown");

    bikes_->MarkAsViewed(*parts[1]);
    ASSERT_TRUE(VisitTheBikeScreen());
    EXPECT_EQ(Count("MenuBike"), 0);
    EXPECT_EQ(Badge("MenuBike"), "hidden");
}

}  // namespace MenuBadgeTests
