/*
 * Runs the rating prompt's rules against a scripted login. The reply's settings section goes to
 * the loader, and the module under test weighs it with the start count, the finish places, the
 * platform's rate link and a progress lock to answer whether the player may be asked now.
 * StartWith builds that chain and has to come before a test uses the module pointers, which are
 * null until then. App::reloadSettings stands for a game start and Ride::localPlayerFinished for a
 * finish. The last fixture adds the flow step and a fake prompt, to see when a question is
 * counted.
 */
#include "server/rate_us.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/current_platform_helper.h"
#include "app/db/db_resources.h"
#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "engine/reflect/registry.h"
#include "race/ride.h"
#include "screens/flow/app_action_routine.h"
#include "screens/flow/screen_steps.h"
#include "server/profile_lockers.h"
#include "server/server_profile_support.h"
#include "server/server_rate_us_setting_loader.h"
#include "services/ads/game_ads.h"

namespace RateUsTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
namespace Actions = Corvel::Brolt::Actions;
using Corvel::Json::JsonValuesUtils;
using ServerTests::LoginTest;

// A kind of progress that stands at `progress` for every item.
class FixedLocker : public ProfileLocker {
public:
    int32_t GetCurrentProgress(const Corvel::DB::DBItem*) override { return progress; }
    // Static because the locker is made from the class name in the data template, which leaves the
    // test no pointer to it. The value outlives a test, so SetUp puts it back to 0.
    static inline int32_t progress = 0;
};

// Makes FixedLocker known to reflection under the full name that SetUp's "Level" template spells
// out. The module and class names here must match that string, or the template names an
// unregistered type.
void RegisterRateUsTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("rate-us tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("RateUsTests");
        Engine::ComponentClass<FixedLocker>(module, "RateUsTests.FixedLocker").Base<ProfileLocker>();
    });
}

// Logged in with a "rateUsSettings" section; the rate-us module keeps its local settings
// under its own item, the platform has a rate link, and each App::reloadSettings is one
// more game start.
class RateUsTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        RegisterRateUsTestTypes();
        FixedLocker::progress = 0;
        // The event is static, so a handler left by an earlier test could still react to this
        // test's finishes.
        Ride::localPlayerFinished.Clear();
        AddLoginItems();
        AddItem("Corvel.DB.App.AppModuleInfo,Corvel.Brolt", "RateUsModule");
        AddItem("Corvel.Brolt.ProfileLockerInfo,Corvel.Brolt", "Level");
        AddTemplate("Level", "RateUsTests.FixedLocker,RateUsTests");
        AddItem("Corvel.DB.DBItem,Corvel.Brolt", "Track");
    }
    void TearDown() override {
        Ride::localPlayerFinished.Clear();
        LoginTest::TearDown();
    }

    // The modules, a login whose reply carries `settings` (none: no section) and the
    // first game start.
    void StartWith(const std::string& settings) {
        // The section is spliced in as raw text: `settings` must be a whole JSON value, and an
        // empty string drops the key itself rather than sending an empty section.
        loginReply = R"({"result": true, "id": "p1", "profileData": {"userName": "Rider"})" +
                     (settings.empty() ? std::string() : R"(, "rateUsSettings": )" + settings) + "}";
        Start();
        // Platform, loader and module exist before RunLogin, so the login reply finds the loader
        // in place.
        platform = &AddModule("Platform").AddComponent<CurrentPlatformHelper>();
        platform->rateUsUrl = "https://store.example/rate";
        loader = &AddLoaderNode("RateUsSettings").AddComponent<ServerRateUsSettingLoader>();
        profile->PostInitialize();
        rateUs = &MakeRateUs();
        RunLogin();
        ASSERT_TRUE(serverProfile->isLoggedIn()) << AllLogText();
        // Counts as session 1, which is why a threshold of 0 is already passed when this returns
        // and a threshold of 1 is not.
        App::reloadSettings.Invoke();
    }
    RateUs& MakeRateUs() {
        Engine::SceneNode& node = AddModule("RateUs");
        // The item is attached before RateUs is added, so the module has it from the start. A
        // second call uses the same item, so two modules share one stored record.
        node.AddComponent<Corvel::DB::DBResource>().set_item(DBList::GetItem("RateUsModule").get());
        return node.AddComponent<RateUs>();
    }
    // Game starts until `session`.
    void StartsUntil(int32_t session) {
        while (profile->localSessionsCount() < session) App::reloadSettings.Invoke();
    }
    static void Finish(int32_t place) {
        RidePlayerStateData state;
        state.rideResultPosition = place;
        Ride::localPlayerFinished.Invoke(state);
    }

public:
    // Public so that the gate cases' plain lambdas, which are not members of the fixture, can
    // reach the modules.
    CurrentPlatformHelper& Platform() { return *platform; }
    ServerRateUsSettingLoader& Loader() { return *loader; }
    RateUs& Rate() { return *rateUs; }
    // Without this call there is no lockers module at all, which is a gate case of its own. The
    // progress is static, so it can be set after the module is made.
    void AddLockers(int32_t progress) {
        AddModule("Lockers").AddComponent<ProfileLockers>();
        FixedLocker::progress = progress;
    }

protected:
    CurrentPlatformHelper* platform = nullptr;
    ServerRateUsSettingLoader* loader = nullptr;
    RateUs* rateUs = nullptr;
};

// The thresholds are taken in order, and the count restarts at the session asked in: 4 - 0 is more
// than 3, then 14 - 4 = 10 is not enough and 15 - 4 = 11 is. With both used, sessions 16 to 30 ask
// nothing more.
TEST_F(RateUsTest, QuestionsFollowTheSessionsToAskAndStopAfterTheLast) {
    StartWith(R"({"enabled": true, "sessionsToAks": [3, 10], "winStreakToAsk": 0, "winPlace": 1})");
    std::vector<int32_t> askable;
    for (int32_t session = 1; session <= 30; ++session) {
        StartsUntil(session);
        if (rateUs->canAskNow()) {
            askable.push_back(session);
            rateUs->MarkAsAked();
        }
    }
    // More than 3 starts since session 0, then more than 10 since the first question.
    EXPECT_EQ(askable, (std::vector<int32_t>{4, 15}));
    EXPECT_EQ(rateUs->questionCount(), 2);
    // The session rule alone would still allow a question, so it is canAskMore that ends the
    // series.
    EXPECT_FALSE(rateUs->canAskMore());
    EXPECT_TRUE(rateUs->canAskInCurrentSession());  // past the end the threshold is 0
    EXPECT_EQ(rateUs->sessionsFromLastQuestion(), 15);
}

// With winPlace 1 a first place counts, and a lower one neither counts nor resets: the tally over
// 1, 3, 2, 1, 4 runs 1, 1, 1, 2, 2 and meets the needed 2 at the fourth finish.
TEST_F(RateUsTest, GoodFinishesAddUpOverTheRun) {
    StartWith(R"({"enabled": true, "sessionsToAks": [0], "winStreakToAsk": 2, "winPlace": 1})");
    ASSERT_TRUE(rateUs->canAskInCurrentSession());
    std::vector<bool> answers;
    for (int32_t place : {1, 3, 2, 1, 4}) {
        Finish(place);
        answers.push_back(rateUs->canAskNow());
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, true}));

    // A disabled module does not count.
    RateUs& other = MakeRateUs();
    other.set_enabled(false);
    // Two first places would meet the needed 2, so a false answer means that they were not
    // counted.
    Finish(1);
    Finish(1);
    EXPECT_FALSE(other.hasEnoughWinStreak());
}

// List entries of the wrong kind are dropped rather than converted: "x" and 2.5 leave [3, 10], and
// a bare 5 where the list belongs leaves it empty. A missing number reads as 0 once a section is
// there, unlike the 1 the loader starts with.
TEST_F(RateUsTest, SettingsSectionIsReadWithItsDefaults) {
    struct Case {
        const char* section;
        bool enabled;
        std::vector<int32_t> sessions;
        int32_t winStreak;
        int32_t winPlace;
        bool hasLock;
    };
    const std::vector<Case> cases = {
        {R"({"enabled": true, "sessionsToAks": [3, "x", 2.5, 10], "winStreakToAsk": 2, "winPlace": 3})",
         true,
         {3, 10},
         2,
         3,
         false},
        {R"({"sessionsToAks": 5})", false, {}, 0, 0, false},
        {R"({"lock": {"lockItems": []}})", false, {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        ServerRateUsSettingLoader settings;
        settings.LoadLoginResult(
            *ServerTests::ScriptedGameServer::Json(std::string(R"({"rateUsSettings": )") + c.section + "}"));
        EXPECT_TRUE(settings.hasSettings);
        EXPECT_EQ(settings.rateUsEnabled, c.enabled);
        EXPECT_EQ(settings.sessionsToAks, c.sessions);
        EXPECT_EQ(settings.winStreakToAsk, c.winStreak);
        EXPECT_EQ(settings.winPlace, c.winPlace);
        EXPECT_EQ(settings.rateUsLock.has_value(), c.hasLock);
    }

    // Without the section nothing changes: the defaults before any section, the last
    // section's values after one.
    ServerRateUsSettingLoader settings;
    settings.LoadLoginResult(*ServerTests::ScriptedGameServer::Json(R"({"rateUsSettings": 3})"));
    EXPECT_FALSE(settings.hasSettings);
    EXPECT_EQ(settings.winStreakToAsk, 1);
    EXPECT_EQ(settings.winPlace, 1);
    settings.LoadLoginResult(
        *ServerTests::ScriptedGameServer::Json(R"({"rateUsSettings": {"enabled": true, "sessionsToAks": [1]}})"));
    settings.LoadLoginResult(*ServerTests::ScriptedGameServer::Json(R"({"id": "p1"})"));
    EXPECT_TRUE(settings.hasSettings);
    EXPECT_TRUE(settings.rateUsEnabled);
    EXPECT_EQ(settings.sessionsToAks, (std::vector<int32_t>{1}));
}

// Every gate closes the prompt on its own; the rest of the rules would allow asking.
struct GateCase {
    // Becomes part of the test's name, so it must be unique and free of spaces.
    const char* name;
    std::string section;  // empty: no section in the reply
    void (*change)(RateUsTest&);
    bool asks;
};

// Left without its closing brace, so that a case can append a lock before it closes the object.
// The first start passes the threshold of 0, and no good finish is needed.
const std::string kOpen = R"({"enabled": true, "sessionsToAks": [0], "winStreakToAsk": 0)";
// Asks for a progress of 2 on "Level": AddLockers(1) falls short and AddLockers(2) just meets it.
const std::string kGate = R"("lock": {"lockItems": [{"lock": "Level", "item": "Track", "count": 2}]})";

class RateUsGateTest : public RateUsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RateUsGateTest, EachGateKeepsThePromptClosed) {
    const GateCase& c = GetParam();
    StartWith(c.section);
    if (c.change != nullptr) c.change(*this);
    EXPECT_EQ(rateUs->canAskNow(), c.asks);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, RateUsGateTest,
    ::testing::Values(
        GateCase{"open", kOpen + "}", nullptr, true},
        GateCase{"noRateLink", kOpen + "}", [](RateUsTest& t) { t.Platform().rateUsUrl.clear(); }, false},
        GateCase{"noSection", "", nullptr, false},
        GateCase{"settingsModuleDisabled", kOpen + "}", [](RateUsTest& t) { t.Loader().set_enabled(false); }, false},
        GateCase{"switchedOffByTheServer", R"({"enabled": false, "sessionsToAks": [0], "winStreakToAsk": 0})", nullptr,
                 false},
        GateCase{"alreadyRated", kOpen + "}", [](RateUsTest& t) { t.Rate().MarkAsCompleted(); }, false},
        GateCase{"emptyLock", kOpen + R"(, "lock": {"lockItems": []}})", nullptr, true},
        GateCase{"lockWithoutTheLockersModule", kOpen + ", " + kGate + "}", nullptr, false},
        GateCase{"lockNotReached", kOpen + ", " + kGate + "}", [](RateUsTest& t) { t.AddLockers(1); }, false},
        GateCase{"lockReached", kOpen + ", " + kGate + "}", [](RateUsTest& t) { t.AddLockers(2); }, true},
        GateCase{"notEnoughStarts", R"({"enabled": true, "sessionsToAks": [1], "winStreakToAsk": 0})", nullptr, false},
        GateCase{"noGoodFinishYet", R"({"enabled": true, "sessionsToAks": [0], "winStreakToAsk": 1})", nullptr, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, MarksAreSavedAtOnceAndReadAfterARestart) {
    StartWith(R"({"enabled": true, "sessionsToAks": [0, 0, 0], "winStreakToAsk": 0})");
    StartsUntil(3);
    rateUs->MarkAsAked();
    rateUs->MarkAsCompleted();

    // A new run on the same device reads what was written, with no other save.
    Corvel::Private::Registry::ResetState();
    // Opened on the file the first run wrote, after the registry's state is reset, so what is read
    // next has to come from disk.
    player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
    const auto* item = DBList::GetItem("RateUsModule").get();
    const auto stored = Corvel::DB::DBSettingsUtils::GetSettings(item);
    EXPECT_EQ(JsonValuesUtils::GetInt32(stored, "questionCount"), 1);
    EXPECT_EQ(JsonValuesUtils::GetInt32(stored, "lastAskedSession"), 3);
    EXPECT_TRUE(JsonValuesUtils::GetBool(stored, "completed"));

    RateUs& next = MakeRateUs();
    // A new module starts blank and takes in its stored record at the next game start.
    EXPECT_EQ(next.questionCount(), 0);
    App::reloadSettings.Invoke();
    EXPECT_EQ(next.questionCount(), 1);
    EXPECT_TRUE(next.completed());
    EXPECT_EQ(next.sessionsFromLastQuestion(), profile->localSessionsCount() - 3);
}

// The rating prompt the flow step links to: started unless `startable` is off, running while
// `hold` is set.
class PromptStep : public Actions::AppActionRoutine {
public:
    bool startable = true;
    bool hold = false;
    int32_t starts = 0;
    bool canStart() const override { return startable; }

protected:
    Engine::Routine C_Action() override {
        // Counted when the routine's body begins. The step test reads it straight after
        // StartAction, so the first stretch up to the yield has to run within that call.
        ++starts;
        while (hold) co_yield nullptr;
    }
};

// A gate with every message switch on, so that the steps log.
class Gate : public Corvel::IDebuggable {
public:
    Corvel::DebugSettings debugSettings() const override { return {true, true, true}; }
};

// The flow step asking for a store rating, over the module and the advert front's due flag.
class RateUsStepTest : public RateUsTest {
protected:
    void SetUp() override {
        RateUsTest::SetUp();
        // GameAds keeps static state, its instance among it, so it is reset on both sides of a
        // test.
        Corvel::Brolt::Ads::GameAds::ResetState();
    }
    void TearDown() override {
        Corvel::Brolt::Ads::GameAds::ResetState();
        RateUsTest::TearDown();
    }
    int32_t Logged(Engine::LogType type, const std::string& prefix) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message.starts_with(prefix) ? 1 : 0;
        return count;
    }
    // Reads the saved record rather than the module, so it tells whether the count was written; a
    // missing key reads as 0.
    int32_t StoredQuestions() const {
        return JsonValuesUtils::GetInt32(
            Corvel::DB::DBSettingsUtils::GetSettings(DBList::GetItem("RateUsModule").get()), "questionCount", 0);
    }

    Gate gate;
};

// Goes through three stages: refused by the module, handed to a prompt that cannot start, and run
// to its end. The step clears the interstitial's due flag as soon as it hands over, yet counts the
// question only after the prompt has ended.
TEST_F(RateUsStepTest, OnlyAPromptThatRanCountsAQuestionAndARefusalLeavesTheInterstitialDue) {
    StartWith(kOpen + "}");
    ASSERT_TRUE(rateUs->canAskNow());
    Corvel::Brolt::Ads::GameAds& ads = AddModule("Ads").AddComponent<Corvel::Brolt::Ads::GameAds>();
    ASSERT_EQ(Corvel::Brolt::Ads::GameAds::instance(), &ads);
    auto& step = Engine::SceneNode::Create("03_RateUs").AddComponent<Actions::AppActionRateUs>();
    step.SetDebug(&gate);
    auto& prompt = Engine::SceneNode::Create("RateUs").AddComponent<PromptStep>();
    prompt.SetDebug(&gate);
    step.targetAcion = Engine::Ref<Corvel::Brolt::AppAction>(&prompt);

    struct Case {
        const char* name;
        bool rateLink;  // off: the module does not allow asking
        bool promptStartable;
        bool started;
        int32_t promptStarts;
        bool dueAfter;
        int32_t questions;
    };
    // In this order: the prompt that ran uses up the one question the section allows.
    const Case cases[] = {
        {"asking not allowed", false, true, false, 0, true, 0},
        {"the prompt cannot start", true, false, true, 0, false, 0},
        {"the prompt runs", true, true, true, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform->rateUsUrl = c.rateLink ? "https://store.example/rate" : "";
        ASSERT_EQ(rateUs->canAskNow(), c.rateLink);
        prompt.startable = c.promptStartable;
        prompt.starts = 0;
        // Set in all three cases; it holds nothing unless the prompt's routine gets going.
        prompt.hold = true;
        ads.set_needInterstitialAds(true);
        player.log().Clear();
        EXPECT_EQ(step.StartAction(), c.started);
        EXPECT_EQ(Logged(Engine::LogType::Log, "Cant start action"), c.started ? 0 : 1);
        EXPECT_EQ(prompt.starts, c.promptStarts);
        // Cleared when the link starts, before the prompt's own check.
        EXPECT_EQ(ads.needInterstitialAds(), c.dueAfter);
        Frames(3);
        EXPECT_EQ(step.executing(), c.promptStarts == 1) << "running while the prompt runs";
        EXPECT_EQ(rateUs->questionCount(), 0) << "nothing counted before the prompt ends";
        // Lets the routine leave its loop; the frames after it give the step time to notice and
        // count the question.
        prompt.hold = false;
        Frames(3);
        EXPECT_FALSE(step.executing());
        EXPECT_EQ(rateUs->questionCount(), c.questions);
        EXPECT_EQ(StoredQuestions(), c.questions) << "saved at once";
    }
    EXPECT_EQ(rateUs->sessionsFromLastQuestion(), 0);
    EXPECT_FALSE(rateUs->canAskNow()) << "the section's one question is asked";
}

}  // namespace RateUsTests
