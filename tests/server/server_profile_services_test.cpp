/*
 * Runs the profile-side services against a scripted server: the login wait, applying reply
 * changes, session counting, the online-user poll, profile linking and the single-key profile
 * changes. Tests first register data items and middlewares, then call Start, and script replies by
 * command name before the command that needs them is sent. Time moves through Frames, so delays
 * and timeouts are counted in steps of game time. Several events are static, and handlers that
 * capture a test's locals are cleared at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/db/db_item.h"
#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "core/json/json_values_utils.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "server/game_server_activity.h"
#include "server/middlewares/middleware_wait_for_login.h"
#include "server/profile_cosmetics.h"
#include "server/profile_sync.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "server/server_profile_support.h"

namespace ServerProfileServicesTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Corvel::Json::JsonValuesUtils;
using Corvel::Server::ServerCommandPtr;
using ServerTests::BothLoader;
using ServerTests::JournalLoader;
using ServerTests::LoginTest;
using ServerTests::ScriptedGameServer;

class ServerProfileServicesTest : public LoginTest {
protected:
    // The fields are copied in before start(), because pre-processing steps may read them and can
    // fail the command during that call. The command is returned so that the test can inspect it
    // in whatever state it has reached.
    ServerCommandPtr StartCommand(const char* item, const char* data = "{}") {
        ServerCommandPtr command = server->CreateCommand(*DBList::GetItem<GameServerCommandInfo>(item));
        const Corvel::Json::HashPtr fields = ScriptedGameServer::Json(data);
        for (const auto& [key, value] : *fields) command->data->SetValue(key, value);
        command->start();
        return command;
    }
    // Compares pointers, not names, so another command of the same item does not count as this
    // one.
    bool Sent(const ServerCommandPtr& command) const {
        for (const ServerCommandPtr& sent : server->sent()) {
            if (sent == command) return true;
        }
        return false;
    }
    // The text is captured by value because the answer is built later, when a request comes in.
    // Calling this again for the same name changes the answer for later commands.
    void Reply(const char* commandName, const std::string& reply) {
        server->ScriptCommand(commandName, {ScriptedGameServer::Answer::AtOnce, 0,
                                            [reply](const auto&) { return ScriptedGameServer::Json(reply); }});
    }
};

TEST_F(ServerProfileServicesTest, WaitForLoginHoldsLoginOnlyCommands) {
    AddLoginItems();
    AddMiddleware("WaitForLogin", "Corvel.Brolt.MiddlewareWaitForLogin,Corvel.Brolt",
                  R"({"preProcessPriority": 200, "postProcess": false})");
    AddCommand("needsLogin", R"({"requireLogin": true})");
    AddCommand("free");
    Start();
    // The cast to a reference throws if the first pre-processor is of another type, so a wrong
    // setup fails here and not later.
    auto& wait = dynamic_cast<MiddlewareWaitForLogin&>(*server->preProcessors().at(0));

    // Not requiring login: sent at once.
    EXPECT_TRUE(Sent(StartCommand("free")));

    // `timeout` 0 holds it however long, until the login.
    ServerCommandPtr held = StartCommand("needsLogin");
    // 1000 frames of 0.5 s make 500 s, far beyond the 5 s limit used further down.
    Frames(1000, 0.5f);
    EXPECT_FALSE(Sent(held));
    EXPECT_FALSE(held->finished);
    RunLogin();
    Frames(2);
    EXPECT_TRUE(Sent(held));
    // Code 0 means no error: the held command went out normally once the login was done.
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*held), 0);

    // `timeout` 5 fails it with code 6 when still logged out.
    serverProfile->Logout();
    // Set after the logout and before the next command starts, so the limit applies to `late`
    // alone.
    wait.timeout = 5;
    ServerCommandPtr late = StartCommand("needsLogin");
    // 9 frames of 0.5 s are 4.5 s, still under the limit of 5; three more bring it to 6 s, past
    // it.
    Frames(9, 0.5f);
    EXPECT_FALSE(late->finished);
    Frames(3, 0.5f);
    EXPECT_TRUE(late->finished);
    EXPECT_FALSE(Sent(late));
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*late), 6);
}

TEST_F(ServerProfileServicesTest, SyncProfileAppliesReplyChanges) {
    AddLoginItems();
    // A pre-processing step that fails any command whose data has the key "fail"; it stands for an
    // error raised before the sync step sees the reply.
    AddTrace("FailsEarly", R"({"preProcessPriority": 50, "postProcess": false})", R"({"failWhenDataHas": "fail"})");
    AddMiddleware("SyncProfile", "Corvel.Brolt.MiddlewareSyncProfile,Corvel.Brolt",
                  R"({"preProcess": false, "postProcessPriority": 500})");
    AddCommand("sync", R"({"sync": true})");
    AddCommand("syncCustom", R"({"sync": true, "customReload": true})");
    AddCommand("plain");
    Start();
    std::vector<std::string> journal;
    // The loader records its reloads in `journal`, which is how the test sees whether and how a
    // reload took place.
    auto& both = AddLoaderNode("Both").AddComponent<BothLoader>();
    both.label = "Both";
    both.journal = &journal;
    profile->PostInitialize();
    Reply("sync", R"({"result": true, "changes": {"coins": 9}})");
    Reply("plain", R"({"result": true, "changes": {"coins": 1}})");

    // Logged out: code 5, unless an earlier step already failed the command.
    ServerCommandPtr loggedOut = StartCommand("sync");
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*loggedOut), 5);
    ServerCommandPtr failedEarlier = StartCommand("sync", R"({"fail": 1})");
    EXPECT_TRUE(failedEarlier->hasError);
    // The command has an error but the code stays 0, so the sync step did not overwrite the
    // earlier failure with its 5.
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*failedEarlier), 0);

    loginReply = R"({"result": true, "id": "p1", "profileData": {"coins": 5}})";
    RunLogin();
    // Drops whatever the login itself recorded, so that the later entries come from the commands
    // alone.
    journal.clear();
    // Not a sync item: nothing applied.
    StartCommand("plain");
    // The reply offered 1 coin, but the value from the login stays because the item lacks "sync".
    EXPECT_EQ(serverProfile->profileData().GetInt32("coins"), 5);
    EXPECT_TRUE(journal.empty());
    // A sync item: applied and reloaded.
    ServerCommandPtr applied = StartCommand("sync");
    EXPECT_EQ(ServerCommandUtils::GetErrorCode(*applied), 0);
    EXPECT_EQ(serverProfile->profileData().GetInt32("coins"), 9);
    EXPECT_EQ(journal, std::vector<std::string>{"Both custom reset=0"});

    // Two custom-reload commands: no reload until the module asks, then both in order.
    journal.clear();
    both.customSeen.clear();
    Reply("syncCustom", R"({"result": true, "customChanges": {"parts": 1}})");
    StartCommand("syncCustom");
    Reply("syncCustom", R"({"result": true, "customChanges": {"parts": 2}})");
    StartCommand("syncCustom");
    // Both replies have arrived by now, yet their changes are merely queued for the reload below.
    EXPECT_TRUE(journal.empty());
    serverProfile->ReloadProfile();
    // One reload receives both sets of changes, oldest first, so the second reply did not replace
    // the first.
    ASSERT_EQ(both.customSeen.size(), 1u);
    EXPECT_EQ(both.customSeen[0], (std::vector<std::string>{R"({"parts":1})", R"({"parts":2})"}));
    // The queue is emptied by the reload; otherwise the next one would apply the same changes
    // again.
    EXPECT_TRUE(serverProfile->reloadData()->customChangesList.empty());
}

TEST_F(ServerProfileServicesTest, EachSettingsReloadCountsOneLocalSessionAndSavesAtOnce) {
    AddLoginItems();
    Start();
    App::reloadSettings.Invoke();
    App::reloadSettings.Invoke();
    EXPECT_EQ(profile->localSessionsCount(), 2);
    // A new run reads what was written, without any other save.
    Corvel::Private::Registry::ResetState();
    // A second store on the same file takes the place of the first, so the values read next come
    // from disk and not from memory.
    player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
    const auto* item = DBList::GetItem("ProfileModule").get();
    EXPECT_EQ(JsonValuesUtils::GetInt32(Corvel::DB::DBSettingsUtils::GetSettings(item), "localSessions"), 2);
    App::reloadSettings.Invoke();
    // The count goes on from the stored 2 instead of starting again at 1.
    EXPECT_EQ(profile->localSessionsCount(), 3);
}

TEST_F(ServerProfileServicesTest, ActivityPollsWhileLoggedInEveryRefreshDelay) {
    AddLoginItems();
    AddCommand("onlineUsers", R"({"background": true})");
    Start();
    auto& activity = AddModule("Activity").AddComponent<GameServerActivity>();
    // The component is added after Start, so its command and delay are set by hand before polling
    // begins.
    activity.getOnlineUsersCommand = DBList::GetItem<GameServerCommandInfo>("onlineUsers");
    activity.refreshDelay = 10;
    int changes = 0;
    GameServerActivity::activityChanged.Add([&changes] { ++changes; });
    Reply("onlineUsers", R"({"result": true, "onlineUsersCount": 42})");
    // Counts by command name, because the login sends commands of its own.
    auto polls = [this] {
        int count = 0;
        for (const auto& command : server->sent()) count += command->commandName == "onlineUsers" ? 1 : 0;
        return count;
    };

    // Logged out: waits and sends nothing.
    activity.StartUpdateOnlineUsers();
    Frames(50);
    EXPECT_EQ(polls(), 0);
    // The first poll comes at once after the login.
    RunLogin();
    Frames(1);
    EXPECT_EQ(polls(), 1);
    EXPECT_EQ(activity.onlineUsersCount, 42);
    EXPECT_EQ(changes, 1);
    // A restart keeps the next poll time.
    activity.StopUpdaeOnlineUsers();
    activity.StartUpdateOnlineUsers();
    // 95 frames stay short of the delay that began with the first poll, so a restart that polled
    // at once would show up as a second command. The 10 frames after that carry it past the delay.
    Frames(95);
    EXPECT_EQ(polls(), 1);
    // The next after refreshDelay; a reply without the count keeps the old one.
    Reply("onlineUsers", R"({"result": true})");
    Frames(10);
    EXPECT_EQ(polls(), 2);
    EXPECT_EQ(activity.onlineUsersCount, 42);
    // The event was raised again although the count stayed at 42, so listeners cannot take it as
    // proof of a new value.
    EXPECT_EQ(changes, 2);
    // The handler refers to the local `changes`, which ends with this test while the event lives
    // on.
    GameServerActivity::activityChanged.Clear();
}

TEST_F(ServerProfileServicesTest, ProfileSyncTokenAndLinkedProfile) {
    AddLoginItems();
    AddCommand("getToken");
    AddCommand("syncWithToken");
    Start();
    auto& sync = AddModule("ProfileSync").AddComponent<ProfileSync>();
    sync.getTokenCommand = DBList::GetItem<GameServerCommandInfo>("getToken");
    sync.syncWithTokeCommand = DBList::GetItem<GameServerCommandInfo>("syncWithToken");
    std::vector<std::string> raised;
    ProfileSync::myTokenChanged.Add([&raised] { raised.push_back("myTokenChanged"); });
    ProfileSync::profileWasSynced.Add([&raised] { raised.push_back("profileWasSynced"); });
    loginReply = R"({"result": true, "id": "p1", "profileData": {"coins": 5, "userName": "Old"}})";
    RunLogin();

    Reply("getToken", R"({"result": true, "token": "AB12", "finishedAt": "2030-01-02T03:04:05Z"})");
    sync.GetToken();
    Frames(2);
    EXPECT_EQ(sync.myToken, "AB12");
    // The trailing Z in the reply makes this a UTC time, and the kind is part of what is expected.
    EXPECT_EQ(sync.myTokenFinishedAt, Engine::DateTime(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc));
    EXPECT_EQ(raised, std::vector<std::string>{"myTokenChanged"});
    // A failed reply changes nothing.
    Reply("getToken", R"({"result": false, "token": "XX"})");
    sync.GetToken();
    Frames(2);
    EXPECT_EQ(sync.myToken, "AB12");
    EXPECT_EQ(raised.size(), 1u);

    // The linked profile replaces the old one whole, with its own id.
    sync.otherProfileToken = "CD34";
    // This reply carries no profile; the new one comes from the login that follows, so
    // `loginReply` must be set before the call.
    Reply("syncWithToken", R"({"result": true})");
    loginReply = R"({"result": true, "id": "p9", "profileData": {"userName": "Linked"}})";
    // Emptied because the wait below takes the first new event as the sign that the second login
    // has got going.
    events.clear();
    sync.SyncWithOherProfile();
    // Checking loginInProcess() alone could end the loop before the new login has begun, so it
    // also waits for an event. The limit of 100 frames keeps a failure from hanging the test.
    for (int i = 0; i < 100 && (serverProfile->loginInProcess() || events.empty()); ++i) Frames(1);
    EXPECT_EQ(KeyText(*LastRequest("syncWithToken"), "token"), R"({"token":"CD34"})");
    EXPECT_EQ(raised.back(), "profileWasSynced");
    EXPECT_EQ(events.back(), "loggedIn");
    EXPECT_EQ(serverProfile->serverId(), "p9");
    // The 5 coins of the old profile are gone, which a merge would have kept.
    EXPECT_EQ(serverProfile->profileData().data().ToString(), R"({"userName":"Linked"})");
    ProfileSync::myTokenChanged.Clear();
    ProfileSync::profileWasSynced.Clear();
}

// Each change sends one key on its own command and leaves the profile to the reply's changes.
TEST_F(ServerProfileServicesTest, ProfileChangesSendOneKeyEach) {
    AddLoginItems();
    for (const char* name :
         {"changeUserName", "changeUserAvatar", "changeUserBackground", "changeUserAnimation", "changeUserSmilePack"}) {
        AddCommand(name);
    }
    Start();
    // The lookup runs after Start and yields the data items that were registered above.
    auto command = [](const char* name) { return DBList::GetItem<GameServerCommandInfo>(name); };
    serverProfile->changeUserNameCommand = command("changeUserName");
    serverProfile->changeUserAvatarCommand = command("changeUserAvatar");
    serverProfile->changeUserBackgroundCommand = command("changeUserBackground");
    serverProfile->changeUserAnimationCommand = command("changeUserAnimation");
    serverProfile->changeUserSmilePackCommand = command("changeUserSmilePack");
    serverProfile->ChangeUserName("New Name");
    serverProfile->ChangeUserAvatar(DBList::GetItem<AvatarInfo>("AvatarB").get());
    serverProfile->ChangeUserBackground(DBList::GetItem<ProfileBackgroundInfo>("BackA").get());
    serverProfile->ChangeUserAnimation(DBList::GetItem<ProfileAnimationInfo>("AnimA").get());
    // A null choice is still sent, as "item" with a null value, and is not dropped from the
    // request.
    serverProfile->ChangeUserSmilePack(nullptr);
    const struct {
        const char* command;
        const char* text;
    } cases[] = {
        {"changeUserName", R"({"userName":"New Name"})"}, {"changeUserAvatar", R"({"item":"AvatarB"})"},
        {"changeUserBackground", R"({"item":"BackA"})"},  {"changeUserAnimation", R"({"item":"AnimA"})"},
        {"changeUserSmilePack", R"({"item":null})"},
    };
    for (const auto& c : cases) {
        // Stops the test here when nothing was sent, since the next check dereferences the
        // request.
        ASSERT_NE(LastRequest(c.command), nullptr) << c.command;
        // The key is taken from the expected text: {"userName":"New Name"} gives "userName", and
        // the other four give "item".
        const std::string key = std::string(c.text).find("userName") != std::string::npos ? "userName" : "item";
        EXPECT_EQ(KeyText(*LastRequest(c.command), key), c.text) << c.command;
    }
}

}  // namespace ServerProfileServicesTests
