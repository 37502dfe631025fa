/*
 * Tests a login from the request that is sent, through the server's reply, to the events, connect
 * steps, loaders and player fields that follow from it. A test adds the items, calls Start, sets
 * `loginReply` and then steps frames with RunLogin or Frames. Tests that look at loaders or player
 * fields also call `PostInitialize` on the profile before the login. The table tests run their
 * cases on one fixture, so a case sees what the logins before it left behind, and the order of the
 * cases matters.
 */
#include "server/server_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/build_info.h"
#include "app/settings/app_setting.h"
#include "core/json/json_values_utils.h"
#include "engine/core/application.h"
#include "engine/core/log_sink.h"
#include "engine/device/device.h"
#include "race/ride_input_mode_info.h"
#include "race/smile_pack_info.h"
#include "server/country_info.h"
#include "server/game_server_connect_steps.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile_support.h"
#include "social/users/local_player_data.h"

namespace ServerProfileTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Corvel::Json::Hash;
using Engine::LogType;
using ServerTests::BothLoader;
using ServerTests::JournalLoader;
using ServerTests::LoginTest;
using ServerTests::ScriptedRegions;

// Keeps the hash's own iteration order, so comparing the result checks the order of the keys as
// well as their presence.
std::vector<std::string> Keys(const Hash& data) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : data) keys.push_back(key);
    return keys;
}

// Three logins in one run: the first without a build item, the second after one is set, the third
// after a logout.
TEST_F(LoginTest, RequestCarriesTheKeysInOrderAndInitialOnlyOnTheFirstLogin) {
    AddLoginItems();
    Start();
    RunLogin();
    ASSERT_TRUE(serverProfile->isLoggedIn());
    const Corvel::Json::HashPtr request = LastRequest("login");
    ASSERT_NE(request, nullptr);
    const std::vector<std::string> expectedKeys = {"messageGuid",     "ids",          "socialIds",      "loginOptions",
                                                   "defaultUserName", "deviceName",   "platform",       "appVersion",
                                                   "initial",         "platformInfo", "bestRegionCode", "regionsPing"};
    EXPECT_EQ(Keys(*request), expectedKeys);
    struct Case {
        const char* key;
        std::string text;
    };
    // `messageGuid` has no case here; only its place among the keys is checked.
    const Case cases[] = {
        {"ids", R"({"ids":["token-1"]})"},
        {"socialIds", R"({"socialIds":[]})"},
        {"loginOptions", R"({"loginOptions":[]})"},
        {"defaultUserName", R"({"defaultUserName":"Test Phone"})"},
        {"deviceName", R"({"deviceName":")" + Engine::Device::deviceModel() + "\"}"},
        {"platform", R"({"platform":")" + Engine::Application::platform() + "\"}"},
        {"appVersion", R"({"appVersion":")" + Engine::Application::version() + "\"}"},
        {"initial", R"({"initial":true})"},
        // No build item on the application object.
        {"platformInfo", R"({"platformInfo":null})"},
        // No region handler: no best region and no pings.
        {"bestRegionCode", R"({"bestRegionCode":"none"})"},
        {"regionsPing", R"({"regionsPing":{}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyText(*request, c.key), c.text) << c.key;

    // A later login of the same run, and one after a logout, are not initial; the build's
    // platform item is written by name.
    AppModules::GetInstance<App>()->set_buildInfo(DBList::GetItem<BuildInfo>("DesktopBuild"));
    RunLogin();
    EXPECT_EQ(KeyText(*LastRequest("login"), "initial"), R"({"initial":false})");
    EXPECT_EQ(KeyText(*LastRequest("login"), "platformInfo"), R"({"platformInfo":"Desktop"})");
    serverProfile->Logout();
    RunLogin();
    EXPECT_EQ(KeyText(*LastRequest("login"), "initial"), R"({"initial":false})");
}

// The region check bounds the login's wait; a check that ends gives its region and pings.
TEST_F(LoginTest, RegionCheckGivesBestRegionAndPingsOrTimesOutAfterTenSeconds) {
    // `best` and `pings` are the request's texts for those keys. `timedOut` says whether the login
    // is still waiting after 9.5 seconds.
    struct Case {
        int checkFrames;
        const char* best;
        const char* pings;
        bool timedOut;
    };
    // Three frames end the check in its fourth Update, well within the first wait. A count of -1
    // keeps it running, so only the timeout lets that login go on.
    const Case cases[] = {
        {3, R"({"bestRegionCode":"eu"})", R"({"regionsPing":{"eu":40,"us":120}})", false},
        {-1, R"({"bestRegionCode":"none"})", R"({"regionsPing":{}})", true},
    };
    AddLoginItems();
    Start();
    for (const Case& c : cases) {
        // Clears the steps of the previous round, so the count of seven below belongs to this
        // login alone.
        GameServerConnectSteps::Clear();
        // Taken before the login, because the list of sent commands keeps growing over both
        // rounds.
        const size_t sent = server->sent().size();
        Engine::SceneNode& network = Engine::SceneNode::Create("Network");
        network.AddComponent<ScriptedRegions>().checkFrames = c.checkFrames;
        network.AddComponent<GameNetworkHelper>();
        serverProfile->Login(true);
        // 9.5 seconds of real time: a check that never ends still holds the login.
        Frames(19, 0.5f);
        // Half-second frames make 19 of them 9.5 seconds. The finished check has sent its login by
        // now, while the endless one has sent nothing.
        EXPECT_EQ(server->sent().size() == sent, c.timedOut);
        // Three more frames bring the wait to 11 seconds, past the limit of ten, so both cases
        // have now sent exactly one command.
        Frames(3, 0.5f);
        ASSERT_EQ(server->sent().size(), sent + 1);
        EXPECT_EQ(KeyText(*LastRequest("login"), "bestRegionCode"), c.best);
        EXPECT_EQ(KeyText(*LastRequest("login"), "regionsPing"), c.pings);
        // The case that times out is the last one, so the first round finds no such message and
        // the second finds one.
        EXPECT_EQ(Count(LogType::Log, "Region check timed out"), c.timedOut ? 1 : 0);
        // Lets the login finish in small steps, with a limit of 100 frames so that a stuck login
        // fails the next check instead of hanging the test.
        for (int i = 0; i < 100 && serverProfile->loginInProcess(); ++i) Frames(1);
        EXPECT_TRUE(serverProfile->isLoggedIn());
        // The region step is added either way.
        EXPECT_EQ(GameServerConnectSteps::currentSteps(), 7);
        // Takes this round's region check away before the next round adds its own. Left in place,
        // its finished check could still answer "eu" where "none" is expected.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&network));
        GameNetworkHelper::Reset();
    }
}

// Compares the whole event list for each reply, so a missing, extra or misplaced event fails the
// case.
TEST_F(LoginTest, OutcomeEventsFollowTheReply) {
    struct Case {
        const char* reply;
        std::vector<std::string> events;
        bool loggedIn;
        bool banned;
    };
    // The order of a plain successful login. A ban or an obsolete version puts its own event in
    // front of these four and the login still succeeds.
    const std::vector<std::string> good = {"beforeProfileChanged", "loggedInResult", "profileChanged", "loggedIn"};
    std::vector<std::string> banned = good;
    banned.insert(banned.begin(), "profileBanned");
    std::vector<std::string> obsolete = good;
    obsolete.insert(obsolete.begin(), "clientVersionObsolete");
    // The failing replies come after successful ones, so a false `isLoggedIn` there shows that a
    // failed login also ends the earlier session.
    const Case cases[] = {
        {R"({"result": true, "id": "p1", "profileData": {}})", good, true, false},
        {R"({"result": true, "id": "p1", "profileData": {"banned": true}})", banned, true, true},
        // Only the profile data's flag counts.
        {R"({"result": true, "id": "p1", "banned": true, "profileData": {}})", good, true, false},
        {R"({"result": true, "id": "p1", "isObsoleteVersion": true})", obsolete, true, false},
        {R"({"result": false, "isObsoleteVersion": true})", {"clientVersionObsolete", "loginFailed"}, false, false},
        {R"({"result": false})", {"loginFailed"}, false, false},
    };
    AddLoginItems();
    Start();
    for (const Case& c : cases) {
        // Drops the events of the previous case, since each list describes one login.
        events.clear();
        loginReply = c.reply;
        RunLogin();
        EXPECT_EQ(events, c.events) << c.reply;
        EXPECT_EQ(serverProfile->isLoggedIn(), c.loggedIn) << c.reply;
        // The flags are those of the last successful login.
        if (c.loggedIn) {
            EXPECT_EQ(serverProfile->banned, c.banned) << c.reply;
        }
    }
}

TEST_F(LoginTest, GoodLoginAddsSevenConnectStepsAndFailedClockSyncTakesNoProfile) {
    AddLoginItems();
    Start();
    profile->PostInitialize();
    RunLogin();
    // The last three steps share one text, so only their number tells how far the login got.
    const std::vector<std::string> expected = {"Got profile token", "Social inited", "Best realtime region found",
                                               "Server login done", "Connecting...", "Connecting...",
                                               "Connecting..."};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(serverProfile->serverId(), "p1");

    // A clock sync that fails stops after the first "Connecting...": logged out, the old
    // profile stays.
    steps.clear();
    events.clear();
    // Time queries now finish at once but without success, so the next login gets its reply and
    // then fails in the clock sync.
    timeProvider->fails = true;
    loginReply = R"({"result": true, "id": "p2", "profileData": {"userName": "Other"}})";
    RunLogin();
    // Five entries are the four named steps and the first "Connecting...". "Server login done" is
    // among them, so the reply for p2 did arrive.
    EXPECT_EQ(steps, std::vector<std::string>(expected.begin(), expected.begin() + 5));
    // No `beforeProfileChanged` or `loggedInResult` either: the failure comes before the new
    // profile is taken over, which is why id and name below are still the old ones.
    EXPECT_EQ(events, std::vector<std::string>{"loginFailed"});
    EXPECT_FALSE(serverProfile->isLoggedIn());
    EXPECT_EQ(serverProfile->serverId(), "p1");
    EXPECT_EQ(profile->userName(), "Rider");
}

TEST_F(LoginTest, MissingProfileDataGivesAnEmptyProfileAndCustomInputModeSetsTheDefault) {
    AddLoginItems();
    Start();
    auto& input = AddModule("Settings").AddComponent<AppRideInputSetting>();
    std::vector<std::string> journal;
    auto& loader = AddLoaderNode("Loader").AddComponent<JournalLoader>();
    loader.label = "L";
    loader.journal = &journal;
    profile->PostInitialize();

    struct Case {
        const char* reply;
        const char* mode;  // the default ride input afterwards; none: unchanged
    };
    // "Tilt" names an item and becomes the default. "Hover" names none, so the mode set by the
    // first case has to remain; the order of the two matters.
    const Case cases[] = {
        {R"({"result": true, "id": "p1", "customInputMode": "Tilt"})", "Tilt"},
        {R"({"result": true, "id": "p1", "customInputMode": "Hover"})", "Tilt"},
    };
    for (const Case& c : cases) {
        journal.clear();
        loginReply = c.reply;
        RunLogin();
        // Neither reply has `profileData`. The loaders are still called, with a reset and a
        // profile of zero keys.
        EXPECT_EQ(journal, (std::vector<std::string>{"L login id=p1", "L reset=1 id=p1 keys=0"})) << c.reply;
        ASSERT_TRUE(input._defaultMode) << c.reply;
        EXPECT_EQ(input._defaultMode->name(), c.mode);
    }
    // One message for two logins: the unknown mode did not log a change.
    EXPECT_EQ(Count(LogType::Log, "Set custom input: Tilt"), 1);
}

TEST_F(LoginTest, LoginWhileLoggingInAndLogoutCuts) {
    AddLoginItems();
    Start();
    // Replaces the immediate answer from Start with one that takes five frames, which keeps the
    // login open for the calls below.
    server->ScriptCommand("login", {ServerTests::ScriptedGameServer::Answer::AfterFrames, 5,
                                    [this](const auto&) { return ServerTests::ScriptedGameServer::Json(loginReply); }});
    serverProfile->Login(true);
    Frames(1);
    ASSERT_TRUE(serverProfile->loginInProcess());
    const size_t sent = server->sent().size();
    // An unforced login during a running one only warns. The running login goes on and no second
    // command is sent.
    serverProfile->Login(false);
    EXPECT_EQ(Count(LogType::Warning, "Already relogin"), 1);
    EXPECT_TRUE(serverProfile->loginInProcess());
    EXPECT_EQ(server->sent().size(), sent);
    // A forced login starts over and sends again.
    serverProfile->Login(true);
    // Two frames are enough to send the command again but fewer than the five its answer takes, so
    // the logout below still meets an open login.
    Frames(2);
    EXPECT_EQ(server->sent().size(), sent + 1);

    // Logout during the login.
    events.clear();
    serverProfile->Logout();
    // Checked before any further frame: the logout itself reports the failed login first and the
    // logout second.
    EXPECT_EQ(events, (std::vector<std::string>{"loginFailed", "loggedOut"}));
    // Ten frames outlast the delayed answer, so a late reply that still had an effect would show
    // in the checks below.
    Frames(10);
    EXPECT_FALSE(serverProfile->isLoggedIn());
    EXPECT_EQ(events.size(), 2u);
}

// A logout while the clock sync of the post-login runs: the sync ends with it (no further
// time query), nothing marks the player logged in afterwards, and the profile data of the
// earlier login stays.
TEST_F(LoginTest, LogoutDuringThePostLoginStopsIt) {
    AddLoginItems();
    Start();
    RunLogin();
    ASSERT_EQ(serverProfile->serverId(), "p1");
    // Time queries that answer late hold the post-login in its clock sync.
    timeProvider->delayFrames = 3;
    loginReply = R"({"result": true, "id": "p2", "profileData": {"userName": "Other"}})";
    serverProfile->Login(true);
    // The login command answers at once and a time query needs three updates, so after two frames
    // the login is waiting for the clock.
    Frames(2);
    ASSERT_TRUE(serverProfile->loginInProcess());
    events.clear();
    // Counted before the logout; a sync that went on would make new queries and raise the number.
    const int requests = timeProvider->requests;
    serverProfile->Logout();
    EXPECT_FALSE(AppModules::GetInstance<ServerTimeSynchronizer>()->syncInProcess());
    // Steps 20 simulated seconds, time enough for a sync that was not stopped to ask again or to
    // complete the login.
    Frames(200);
    EXPECT_EQ(timeProvider->requests, requests);
    EXPECT_EQ(events, (std::vector<std::string>{"loginFailed", "loggedOut"}));
    EXPECT_FALSE(serverProfile->isLoggedIn());
    EXPECT_TRUE(serverProfile->hasData);
    EXPECT_EQ(serverProfile->serverId(), "p1");
}

// Two child nodes hold three components that must be called, and two further loaders sit where
// they must not be found. All share one journal, so it shows the order across components.
TEST_F(LoginTest, LoadersAreDirectChildrenInChildAndComponentOrder) {
    AddLoginItems();
    Start();
    std::vector<std::string> journal;
    auto& a = AddLoaderNode("A").AddComponent<JournalLoader>();
    a.label = "A";
    a.journal = &journal;
    // Sits on node A behind its first loader, so its place between A and B in the journal shows
    // that components are taken in order within a node. It has no login-result interface and so no
    // login line.
    auto& both = a.sceneNode().AddComponent<BothLoader>();
    both.label = "Both";
    both.journal = &journal;
    auto& b = AddLoaderNode("B").AddComponent<JournalLoader>();
    b.label = "B";
    b.journal = &journal;
    // A grandchild and a module elsewhere are not loaders.
    Engine::SceneNode& deep = Engine::SceneNode::Create("Deep");
    // The parent is B's node, not the profile node, which puts this loader one level too deep.
    deep.transform().SetParent(&b.sceneNode().transform());
    auto& grandchild = deep.AddComponent<JournalLoader>();
    grandchild.label = "Deep";
    grandchild.journal = &journal;
    auto& elsewhere = AddModule("Elsewhere").AddComponent<JournalLoader>();
    elsewhere.label = "Elsewhere";
    elsewhere.journal = &journal;
    profile->PostInitialize();
    EXPECT_TRUE(LocalPlayerData::instance() != nullptr);

    RunLogin();
    // Every login-result loader before any change loader; the component with both change
    // interfaces gets only the custom call.
    EXPECT_EQ(journal, (std::vector<std::string>{"A login id=p1", "B login id=p1", "A reset=1 id=p1 keys=1",
                                                 "Both custom reset=1", "B reset=1 id=p1 keys=1"}));
    EXPECT_EQ(LocalPlayerData::instance()->id(), "p1");
}

// Runs a full reply, a reply with unusable values and an empty one. The full reply comes first, so
// the defaults expected later also show that a login does not keep values of the one before.
TEST_F(LoginTest, CommonDataLoaderFillsThePlayersFields) {
    AddLoginItems();
    Start();
    profile->set_defaultUserName("Fallback");
    profile->PostInitialize();
    struct Case {
        const char* profileData;
        const char* userName;
        const char* country;
        const char* background;  // nullptr: the default picked from the id
        const char* smiles;
        int sessions, rating, maxRating;
        bool hasRegion;
    };
    // In the second case "ZZ" and "Nothing" match no item and "many" is no number. They give the
    // default country, the background picked from the id, and 0.
    const Case cases[] = {
        {R"({"userName": "Rider", "countryCode": "FR", "regionCode": "eu", "userAvatar": "AvatarC",
             "userBackground": "BackPaid", "userSmiles": "SmilesPaid", "sessionsCount": 7, "globalRating": 1500,
             "maxRating": 1700})",
         "Rider", "FR", "BackPaid", "SmilesPaid", 7, 1500, 1700, true},
        {R"({"countryCode": "ZZ", "userBackground": "Nothing", "sessionsCount": "many"})", "Fallback", "XX", nullptr,
         nullptr, 0, 0, 0, false},
        {R"({})", "Fallback", "XX", nullptr, nullptr, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The id is the same in each case, so the picks made from it can be compared with the same
        // lookups below.
        loginReply = std::string(R"({"result": true, "id": "player-7", "profileData": )") + c.profileData + "}";
        RunLogin();
        EXPECT_EQ(profile->userName(), c.userName) << c.profileData;
        ASSERT_TRUE(profile->country()) << c.profileData;
        EXPECT_EQ(profile->country()->name(), c.country);
        EXPECT_EQ(profile->regionCode().has_value(), c.hasRegion);
        // The avatar is always the pick from the id.
        EXPECT_EQ(profile->userAvatarInfo().get(), AvatarInfoUtils::GetAvatarById("player-7").get());
        // A background named by the reply is used even if it has a price, as "BackPaid" does.
        // Without a usable name the pick from the id takes its place.
        EXPECT_EQ(profile->profileBackgroundInfo().get(),
                  c.background ? DBList::GetItem<ProfileBackgroundInfo>(c.background).get()
                               : ProfileBackgroundInfoUtils::GetBackgroundById("player-7").get());
        EXPECT_EQ(profile->smilesPackInfo().get(), c.smiles ? DBList::GetItem<SmilePackInfo>(c.smiles).get()
                                                            : SmilesPackInfoUtils::GetPackById("player-7").get());
        EXPECT_EQ(profile->profileAnimationInfo()->name(), "AnimA");
        EXPECT_EQ(profile->serverSessionsCount(), c.sessions);
        EXPECT_EQ(profile->rating(), c.rating);
        EXPECT_EQ(profile->maxRating(), c.maxRating);
    }
}

// The first argument of `SyncChanges` holds changes to the profile data, the second custom changes
// that go to custom loaders. The steps build on each other: what the syncs collect is what the
// reload at the end hands out.
TEST_F(LoginTest, SyncChangesTable) {
    AddLoginItems();
    Start();
    std::vector<std::string> journal;
    auto& both = AddLoaderNode("Both").AddComponent<BothLoader>();
    both.label = "Both";
    both.journal = &journal;
    profile->PostInitialize();

    // Logged out.
    EXPECT_EQ(serverProfile->SyncChanges(Hash::FromString(R"({"a": 1})"), nullptr), ServerProfile::SyncResult::Error);
    EXPECT_EQ(Count(LogType::Error, "Not logged in"), 1);

    loginReply = R"({"result": true, "id": "p1", "profileData": {"bike": {"wheels": 2, "color": "red"}, "coins": 5}})";
    RunLogin();
    // A reference, so the texts read below show the data as it is after each sync.
    const ServerProfileData& data = serverProfile->profileData();
    // Empty and null hashes both count as no change, so neither adds to the lists checked later.
    EXPECT_EQ(serverProfile->SyncChanges(Hash::FromString("{}"), Hash::FromString("{}")),
              ServerProfile::SyncResult::None);
    EXPECT_EQ(serverProfile->SyncChanges(nullptr, nullptr), ServerProfile::SyncResult::None);
    // A custom change alone counts as a change but leaves the profile data as it was, which the
    // next check confirms.
    EXPECT_EQ(serverProfile->SyncChanges(Hash::FromString("{}"), Hash::FromString(R"({"bikes": 1})")),
              ServerProfile::SyncResult::Change);
    EXPECT_EQ(data.data().ToString(), R"({"bike":{"wheels":2,"color":"red"},"coins":5})");
    EXPECT_EQ(serverProfile->SyncChanges(Hash::FromString(R"({"bike": {"wheels": 3}, "gems": 1})"),
                                         Hash::FromString(R"({"bikes": 2})")),
              ServerProfile::SyncResult::Change);
    // A nested object is replaced whole, other keys stay, new keys are added.
    EXPECT_EQ(data.data().ToString(), R"({"bike":{"wheels":3},"coins":5,"gems":1})");
    ASSERT_NE(serverProfile->reloadData(), nullptr);
    // One entry, although two syncs reported a change: the first of them brought no profile
    // changes.
    EXPECT_EQ(serverProfile->reloadData()->profileChangesList.size(), 1u);

    // The login has already called the loader, so its records are dropped before the reload is
    // watched.
    journal.clear();
    both.customSeen.clear();
    serverProfile->ReloadProfile();
    EXPECT_EQ(journal, std::vector<std::string>{"Both custom reset=0"});
    ASSERT_EQ(both.customSeen.size(), 1u);
    // Both custom changes arrive in one call, in the order they were synced and not merged,
    // although they have the same key.
    EXPECT_EQ(both.customSeen[0], (std::vector<std::string>{R"({"bikes":1})", R"({"bikes":2})"}));
    // The reload uses the lists up, so another one would not hand out the same changes twice.
    EXPECT_TRUE(serverProfile->reloadData()->customChangesList.empty());
    EXPECT_TRUE(serverProfile->reloadData()->profileChangesList.empty());
}

}  // namespace ServerProfileTests
