// The shipped Season frame with the ladder of the embedded server's default season, drawn by the
// shipped GUI module over the main scene in a 1280 × 720 window (label window; skipped without a
// display).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/ranks/player_rank_utils.h"
#include "economy/seasons/ranked_seasons.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/date_time.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/shipped_gui_support.h"
#include "screens/shipped_window_test.h"
#include "screens/views/progression/gui_item_view_division_info.h"
#include "tools/game_server/game_server_config.h"
#include "tools/game_server/season_schedule.h"
#include "utility/reflection/corvel_types.h"

namespace SeasonWindowTests {

namespace Forms = Corvel::Forms;
namespace Brolt = Corvel::Brolt;
using Engine::Color32;
using Engine::Ref;

class SeasonWindowTest : public ShippedGUISupport::ShippedWindowTest {
protected:
    void ResetState() override {
        Brolt::PlayerRankUtils::Reset();
        Brolt::RankedSeasons::ResetEvents();
        Brolt::AppModules::Reset();
    }
    // The ranked-season module with the server's default season of today, the GUI module, the
    // main scene and the Season frame, Ready. No profile: the rating is 0.
    void StartScreens() {
        Corvel::DB::DBText::LoadLanguage(Engine::SystemLanguage::English);
        // The server's clock is the machine's, as the embedded server's is.
        const std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
        const Engine::DateTime epoch(1970, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc);
        Corvel::SyncTime::serverTimer().Sync(epoch.AddTicks(
            std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(at.time_since_epoch())
                .count()));
        const auto seasons = Tools::GameServer::DefaultSeasons();
        const auto current = Tools::GameServer::CurrentSeason(seasons, at);
        ASSERT_TRUE(current.has_value());
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(&root));
        root.AddComponent<Brolt::AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("RankedSeasons");
        node.transform().SetParent(&root.transform());
        current_ = *current;
        at_ = at;
        node.AddComponent<Brolt::RankedSeasons>().ReloadSeason(
            Corvel::Json::Hash::FromString(Tools::GameServer::SeasonDataJson(seasons, *current).dump()));
        module = ShippedGUISupport::MakeModule();
        ASSERT_NE(module, nullptr);
        Engine::Object::DontDestroyOnLoad(Ref<Engine::Object>(module));
        const auto load = Engine::SceneManager::LoadSceneAsync("Main");
        for (int i = 0; i < 100 && !load->isDone(); ++i) ASSERT_TRUE(Frame());
        ASSERT_TRUE(load->isDone());
        Forms::GUIFormManagerUtils::SimpleOpen(Info("Season"), false);
        for (int i = 0; i < 20 && State("Season") != Forms::GUILayerFormState::Ready; ++i) ASSERT_TRUE(Frame());
        ASSERT_EQ(State("Season"), Forms::GUILayerFormState::Ready);
        // The placement pass runs at the end of the frame the form arrived in.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    }
    static Ref<Forms::IGUIFormInfo> Info(const char* name) {
        return Corvel::DB::DBList::GetItem<Forms::GUIFormInfo>(name);
    }
    static Forms::GUILayerFormState State(const char* name) {
        const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(Info(name));
        return record != nullptr ? record->formState() : Forms::GUILayerFormState::None;
    }
    // A pixel of a screenshot, from the window's top left.
    static Color32 At(const Engine::Texture2D& shot, int32_t x, int32_t top) {
        return Color32(shot.GetPixel(x, shot.height() - 1 - top));
    }
    // A colour drawn at `alpha` over the frame's backdrop (0.08, 0.1, 0.14).
    static void ExpectBlend(const Color32& seen, float r, float g, float b, float alpha) {
        EXPECT_NEAR(seen.r, (alpha * r + (1 - alpha) * 0.08f) * 255, 4);
        EXPECT_NEAR(seen.g, (alpha * g + (1 - alpha) * 0.1f) * 255, 4);
        EXPECT_NEAR(seen.b, (alpha * b + (1 - alpha) * 0.14f) * 255, 4);
    }

    Tools::GameServer::Season current_;
    std::chrono::system_clock::time_point at_;
};

TEST_F(SeasonWindowTest, TheLadderShowsEachLeagueOverItsDivisionsWithTheCurrentOneMarked) {
    if (IsSkipped()) return;
    StartScreens();
    if (HasFatalFailure()) return;
    const Ref<Forms::GUIForm> frame = Forms::GUIFormManagerUtils::FindFormInstance(Info("Season"));
    ASSERT_TRUE(frame);
    std::vector<std::string> current;
    for (const auto* row : frame->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewDivisionInfo>(false)) {
        if (row->isCurrent()) current.push_back(row->info()->name());
    }
    EXPECT_EQ(current, std::vector<std::string>{"Bronze1"});

    // The ladder starts 100 units below the top, 24 from the left, one row each 44 units: the
    // league row's box (0.3, 0.25, 0.1) at 0.9, then its divisions' (0.15, 0.2, 0.28), the first
    // with the current mark (0.3, 0.8, 0.35) on its left.
    const std::unique_ptr<Engine::Texture2D> shot = Screenshot();
    // The header: the season's time left, on the screen's clock.
    const Engine::Transform* timer = frame->transform().Find("Header/Active/Timer");
    ASSERT_NE(timer, nullptr);
    const auto* label = timer->sceneNode().GetComponent<Engine::WidgetLabel>();
    ASSERT_NE(label, nullptr);
    const double left = std::chrono::duration<double>(current_.closedAt - at_).count();
    EXPECT_EQ(label->text().substr(0, label->text().find(':')), std::to_string(static_cast<int64_t>(left) / 3600));
    const int32_t right = 24 + 750;
    ExpectBlend(At(*shot, right, 100 + 20), 0.3f, 0.25f, 0.1f, 0.9f);
    ExpectBlend(At(*shot, right, 100 + 44 + 20), 0.15f, 0.2f, 0.28f, 0.9f);
    ExpectBlend(At(*shot, 24 + 26, 100 + 44 + 20), 0.3f, 0.8f, 0.35f, 1.0f);
    ExpectBlend(At(*shot, 24 + 26, 100 + 88 + 20), 0.15f, 0.2f, 0.28f, 0.9f);
    // The fifth row is the next league's.
    ExpectBlend(At(*shot, right, 100 + 4 * 44 + 20), 0.3f, 0.25f, 0.1f, 0.9f);
}

}  // namespace SeasonWindowTests
