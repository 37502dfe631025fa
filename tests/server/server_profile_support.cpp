/*
 * Supplies the fixture and the test doubles that let a login run frame by frame without a real
 * clock, network or server. SetUp clears process-wide state and subscribes recorders that fill
 * `events` and `steps`, and TearDown clears that state again. AddLoginItems has to come before
 * Start, because Start looks up the items by name while it builds the module tree. RunLogin then
 * steps the player until the login ends, and the tests read the recorded events, the loader
 * journal and the requests the scripted server received.
 */
#include "server_profile_support.h"

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/stores/registry.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "engine/core/transform.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "server/country_info.h"
#include "server/game_server_command_info.h"
#include "server/game_server_connect_steps.h"
#include "server/profile_cosmetics.h"
#include "social/users/local_player_data.h"

namespace ServerTests {

using namespace Corvel::Brolt;

// The caller and `pending_` share the request. With `delayFrames` 0 it is already finished when
// returned; otherwise a later Update finishes it.
std::shared_ptr<ServerTimeRequest> InstantTimeProvider::CreateRequest(Corvel::Json::JsonView) {
    auto request = std::make_shared<ServerTimeRequest>();
    request->startedAt = Corvel::SyncTime::utcTimer().now();
    ++requests;
    if (delayFrames > 0) {
        pending_.emplace_back(delayFrames, request);
    } else {
        Answer(*request);
    }
    return request;
}

// The time passed on is a fixed one, the first of January 2030 UTC, on failure as well; only the
// success flag differs.
void InstantTimeProvider::Answer(ServerTimeRequest& request) const {
    request.finishedAt = Corvel::SyncTime::utcTimer().now();
    request.Finish(!fails, Engine::DateTime(2030, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
}

void InstantTimeProvider::Update() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A request made with `delayFrames` 3 counts 2, 1, 0 and is answered in the third Update
        // that sees it.
        if (--it->first <= 0) {
            Answer(*it->second);
            // Erasing already gives the next entry, so the iterator advances only in the other
            // branch.
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void ScriptedRegions::CheckRegions() {
    // A call during a running check neither restarts it nor counts in `checks`. A new check leaves
    // `checked_` as it was, so an earlier result stays readable.
    if (running_) return;
    ++checks;
    running_ = true;
    left_ = checkFrames;
}

void ScriptedRegions::Update() {
    if (!running_ || left_ < 0) return;
    // The old value is compared before the decrement: `checkFrames` 0 ends in the first Update, 3
    // in the fourth. A negative count returned above, so that check keeps running.
    if (left_-- <= 0) {
        running_ = false;
        checked_ = true;
    }
}

void JournalLoader::LoadLoginResult(const Corvel::Json::JsonObject& data) {
    journal->push_back(label + " login id=" + Corvel::Json::JsonValuesUtils::GetString(&data, "id"));
}

void JournalLoader::Reload(bool reset, const ServerProfileData& data) {
    journal->push_back(label + " reset=" + (reset ? "1" : "0") + " id=" + data.id() +
                       " keys=" + std::to_string(data.data().Count()));
}

// Writes its own word, so a plain call that reaches this loader by mistake shows up in the journal
// comparison.
void BothLoader::Reload(bool, const ServerProfileData&) { journal->push_back(label + " plain"); }

void BothLoader::Reload(const ProfileReloadData& reloadData) {
    journal->push_back(label + " custom reset=" + (reloadData.reset ? "1" : "0"));
    std::vector<std::string> texts;
    // Keeps the texts instead of the change objects, since the change lists are emptied once a
    // reload is done.
    for (const auto& changes : reloadData.customChangesList) texts.push_back(changes->ToString());
    customSeen.push_back(texts);
}

void LoginTest::SetUp() {
    ServerTest::SetUp();
    AppModules::Reset();
    Profile::Reset();
    GameNetworkHelper::Reset();
    LocalPlayerData::Reset();
    ServerProfile::ResetEvents();
    App::reloadSettings.Clear();
    Corvel::SyncTime::Reset();
    ProfileCosmeticsPick::Reset();
    Corvel::Private::Registry::ResetState();
    player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
    // These events are static and the handlers capture the fixture, so TearDown has to drop them
    // before the fixture is gone.
    ServerProfile::beforeProfileChanged.Add([this] { events.push_back("beforeProfileChanged"); });
    ServerProfile::profileChanged.Add([this] { events.push_back("profileChanged"); });
    ServerProfile::loggedInResult.Add([this](const Corvel::Json::JsonObject&) { events.push_back("loggedInResult"); });
    ServerProfile::loggedIn.Add([this] { events.push_back("loggedIn"); });
    ServerProfile::loginFailed.Add([this] { events.push_back("loginFailed"); });
    ServerProfile::loggedOut.Add([this] { events.push_back("loggedOut"); });
    ServerProfile::profileBanned.Add([this] { events.push_back("profileBanned"); });
    ServerProfile::clientVersionObsolete.Add([this] { events.push_back("clientVersionObsolete"); });
    GameServerConnectSteps::changed.Add([this] { steps.push_back(GameServerConnectSteps::currentDescription()); });
}

void LoginTest::TearDown() {
    // Cleared first, so that none of the resets below can still write to `steps`.
    GameServerConnectSteps::changed.Clear();
    ServerProfile::ResetEvents();
    App::reloadSettings.Clear();
    AppModules::Reset();
    Profile::Reset();
    GameNetworkHelper::Reset();
    LocalPlayerData::Reset();
    Corvel::SyncTime::Reset();
    ProfileCosmeticsPick::Reset();
    Corvel::Private::Registry::ResetState();
    ServerTest::TearDown();
}

void LoginTest::AddLoginItems() {
    AddItem("Corvel.DB.DBStore,Corvel.Brolt", "Local", R"({"_isDefault": true})");
    AddItem("Corvel.DB.App.AppModuleInfo,Corvel.Brolt", "ProfileModule");
    AddItem("Corvel.DB.App.AppPlatformInfo,Corvel.Brolt", "Desktop",
            R"({"enabled": true, "priority": 0, "runtimePlatforms": ["LinuxPlayer"]})");
    // Refers to the platform item by its path, so that item has to be added too.
    AddItem("Corvel.Brolt.BuildInfo,Corvel.Brolt", "DesktopBuild", R"({"platformInfo": "Items/Desktop"})");
    AddItem("Corvel.Brolt.CountryInfo,Corvel.Brolt", "XX");
    AddItem("Corvel.Brolt.CountryInfo,Corvel.Brolt", "FR");
    for (const char* name : {"AvatarA", "AvatarB", "AvatarC"}) AddItem("Corvel.Brolt.AvatarInfo,Corvel.Brolt", name);
    AddItem("Corvel.Brolt.ProfileBackgroundInfo,Corvel.Brolt", "BackA");
    AddItem("Corvel.Brolt.ProfileBackgroundInfo,Corvel.Brolt", "BackPaid", R"({"prices": [{"count": 5}]})");
    AddItem("Corvel.Brolt.ProfileAnimationInfo,Corvel.Brolt", "AnimA");
    AddItem("Corvel.Brolt.SmilePackInfo,Corvel.Brolt", "SmilesA");
    AddItem("Corvel.Brolt.SmilePackInfo,Corvel.Brolt", "SmilesPaid", R"({"prices": [{"count": 5}]})");
    AddItem("Corvel.Brolt.RideInputModeInfo,Corvel.Brolt", "Tilt");
    AddCommand("login", R"({"customTimeout": 20})");
}

// Needs the `root` that Start creates, so tests call it only afterwards.
Engine::SceneNode& LoginTest::AddModule(const std::string& name) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.transform().SetParent(&root->transform());
    return node;
}

// Puts the node directly under the profile, where loaders are looked for. Tests do this before
// `PostInitialize`.
Engine::SceneNode& LoginTest::AddLoaderNode(const std::string& name) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.transform().SetParent(&profileNode->transform());
    return node;
}

void LoginTest::Start() {
    // The reply is built when the command is answered, so a test can change `loginReply` between
    // logins without scripting the command again.
    server = &CreateServer();
    server->ScriptCommand(
        "login", {ScriptedGameServer::Answer::AtOnce, 0,
                  [this](const Corvel::Server::ServerCommand&) { return ScriptedGameServer::Json(loginReply); }});
    root = &Engine::SceneNode::Create("AppModules");
    root->AddComponent<AppModules>();
    AddModule("Identity").AddComponent<FixedIdentity>();
    Engine::SceneNode& time = AddModule("Time");
    time.AddComponent<ServerTimeSynchronizer>();
    timeProvider = &time.AddComponent<InstantTimeProvider>();
    AddModule("App").AddComponent<App>();
    profileNode = &AddModule("Profile");
    profileNode->AddComponent<Corvel::DB::DBResource>().set_item(Corvel::DB::DBList::GetItem("ProfileModule").get());
    profile = &profileNode->AddComponent<Profile>();
    profile->defaultCountry = Corvel::DB::DBList::GetItem<CountryInfo>("XX");
    serverProfile = &AddModule("ServerProfile").AddComponent<ServerProfile>();
    serverProfile->loginCommand = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("login");
}

// Running out of frames is not reported as a failure, so callers check the login state themselves.
// The defaults allow 2000 steps of 0.1, or 200 simulated seconds.
void LoginTest::RunLogin(float frameSeconds, int maxFrames) {
    serverProfile->Login(true);
    for (int i = 0; i < maxFrames && serverProfile->loginInProcess(); ++i) player.Step(frameSeconds);
}

void LoginTest::Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) player.Step(seconds);
}

Corvel::Json::HashPtr LoginTest::LastRequest(const std::string& commandName) const {
    // Searches from the newest command back; a name that was not sent gives null.
    for (auto it = server->sent().rbegin(); it != server->sent().rend(); ++it) {
        if ((*it)->commandName == commandName) return (*it)->data;
    }
    return nullptr;
}

// Copies one key into an empty hash, so the text holds key and value together. A missing key
// leaves the hash empty and so differs from a key set to null, which reads {"platformInfo":null}.
std::string LoginTest::KeyText(const Corvel::Json::Hash& data, const std::string& key) {
    Corvel::Json::Hash one;
    if (const Engine::Any* value = data.Get(key)) one.SetValue(key, *value);
    return one.ToString();
}

}  // namespace ServerTests
