/*
 * Drives the advices, terms-of-use and contact views and checks what each leaves behind: the
 * current advice key, a setting's value, an opened URL. The advice tests configure a view, show it
 * and sample its key once per frame. The other two act first without the object the view depends
 * on and expect no effect, then create that object and repeat the same call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/current_platform_helper.h"
#include "app/db/db_item.h"
#include "app/settings/setting_info.h"
#include "app/stores/registry.h"
#include "binding/data_receiver.h"
#include "engine/core/application_state.h"
#include "engine/core/log_entry.h"
#include "engine/core/player_context.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "forms/gui_view.h"
#include "screens/gui/gui_game_views.h"
#include "support/item_data_test.h"

namespace GUIGameViewsTests {

using Engine::Ref;
namespace Brolt = Corvel::Brolt;

// The advice keys in the order shown, one each 0.5 s frame.
class AdvicesTest : public TestSupport::ItemDataTest {
protected:
    // Returns the view configured but not shown, so the caller's Show comes after the fields are
    // set.
    Brolt::GUIViewAdvices& Make(const std::string& format, int32_t count) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Advices");
        auto& view = node.AddComponent<Brolt::GUIViewAdvices>();
        view._keyFormat = format;
        view._count = count;
        view._delay = 3.0f;
        return view;
    }
    // The key at each change over `seconds` of frames 0.5 s apart.
    std::vector<std::string> Watch(Brolt::GUIViewAdvices& view, float seconds) {
        std::vector<std::string> keys;
        // Matches no expected key, so the first sample is recorded even when it is empty.
        std::string last = "?";
        // Samples before advancing, so the key present right after Show counts. 18 s gives 36
        // frames, six per 3 s advice. Equal neighbours merge into one entry, so six entries also
        // mean that the second round does not open with the key that closed the first.
        for (int frame = 0; frame < static_cast<int>(seconds * 2.0f); ++frame) {
            if (view._currentAdviceKey != last) {
                last = view._currentAdviceKey;
                keys.push_back(last);
            }
            player.Frames(1, 0.5f);
        }
        return keys;
    }
};

TEST_F(AdvicesTest, EachRoundShowsEveryAdviceOnceInASeededOrderOnTheRealClock) {
    std::vector<std::vector<std::string>> runs;
    for (const float timeScale : {1.0f, 1.0f, 0.0f}) {
        // Reseeding before each run is what makes the three orders comparable.
        Engine::Random::InitState(11);
        Engine::Time::set_timeScale(timeScale);
        auto& view = Make("advice_{0}", 3);
        view.Show();
        runs.push_back(Watch(view, 18.0f));
        view.Hide();
        // The old node goes before the next run starts, leaving one advices view at a time.
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&view.sceneNode()));
    }
    // The last run left the scale at 0.
    Engine::Time::set_timeScale(1.0f);
    const std::vector<std::string>& keys = runs[0];
    ASSERT_EQ(keys.size(), 6u) << "two rounds of three, 3 s each";
    // Sorted before comparing, because the order inside a round depends on the seed.
    for (const auto round : {0, 3}) {
        std::vector<std::string> seen(keys.begin() + round, keys.begin() + round + 3);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, std::vector<std::string>({"advice_0", "advice_1", "advice_2"})) << "round at " << round;
    }
    EXPECT_EQ(runs[1], keys) << "the same seed, the same order";
    EXPECT_EQ(runs[2], keys) << "a paused game does not hold the advices";
}

TEST_F(AdvicesTest, NoAdvicesAndABadFormatGiveTheEmptyKey) {
    auto& none = Make("advice_{0}", 0);
    none.Show();
    player.Frames(4, 1.0f);
    EXPECT_EQ(none._currentAdviceKey, "");
    EXPECT_EQ(Count(Engine::LogType::Error, "No advices"), 1);

    // There are two advices to pick from here, so the empty key comes from the format. Ten seconds
    // spans several 3 s delays, yet the warning is logged once.
    auto& bad = Make("advice_{1}", 2);
    bad.Show();
    player.Frames(10, 1.0f);
    EXPECT_EQ(bad._currentAdviceKey, "");
    EXPECT_EQ(Count(Engine::LogType::Warning, "Bad advice key format \"advice_{1}\""), 1);
}

// The stores and the application are process-wide: each test starts and ends without them.
class TermsAndContactTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Brolt::App::Reset();
        Corvel::Private::Registry::ResetState();
    }
    void TearDown() override {
        Brolt::App::Reset();
        Corvel::Private::Registry::ResetState();
        ItemDataTest::TearDown();
    }
};

TEST_F(TermsAndContactTest, AcceptingTheTermsSetsTheSetting) {
    WriteItem("Stores/Local", "Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
    WriteItem("Items/Terms", "Corvel.Brolt.SettingInfo,Corvel.Brolt", "Terms");
    WriteLoader(R"([{"name": "Local", "path": "Stores/Local", "guid": "s1"},
                    {"name": "Terms", "path": "Items/Terms", "guid": "t1"}])");
    Corvel::DB::DBList::Clear();
    const Ref<Brolt::SettingInfo> terms = Corvel::DB::DBList::GetItem<Brolt::SettingInfo>("Terms");
    ASSERT_NE(terms.get(), nullptr);
    auto& view = Engine::SceneNode::Create("Terms").AddComponent<Brolt::GUIViewTermsOfUse>();
    view.AcceptTerms();  // no application: nothing to write
    EXPECT_FALSE(terms->boolean());

    Engine::SceneNode& appNode = Engine::SceneNode::Create("App");
    // The node stays inactive until termsOfUseInfo is set, so the application becomes active with
    // the setting in place.
    appNode.SetActive(false);
    auto& app = appNode.AddComponent<Brolt::App>();
    app.termsOfUseInfo = terms;
    appNode.SetActive(true);
    view.AcceptTerms();
    EXPECT_TRUE(terms->boolean());
}

TEST_F(TermsAndContactTest, ContactOpensTheSupportLinkOnlyWithThePlatformHelper) {
    auto& view = Engine::SceneNode::Create("Contact").AddComponent<Brolt::GUIViewContactWithUs>();
    view.ContactWithUs();
    EXPECT_TRUE(player.context().application().openedUrls().empty());

    auto& helper = Engine::SceneNode::Create("Helper").AddComponent<Brolt::CurrentPlatformHelper>();
    helper.supportEmail = "help@corvel.test";
    view.ContactWithUs();
    ASSERT_EQ(player.context().application().openedUrls().size(), 1u);
    EXPECT_EQ(player.context().application().openedUrls()[0], helper.supportLink());
    // Searching backwards from position 0 can match just at the start, so 0 means the link begins
    // with the prefix.
    EXPECT_EQ(player.context().application().openedUrls()[0].rfind("mailto:", 0), 0u);
}

}  // namespace GUIGameViewsTests
