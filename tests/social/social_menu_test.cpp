/*
 * Runs the social menu against a scripted platform and a popup layer that both answer from inside
 * the call. Both write into one journal, so a test can compare the order of popup and platform
 * calls as a plain list of strings. A test first adds its platform and entry items, then calls
 * Start, which builds the registry, the layer and the game social module, and from there steps the
 * player frame by frame. Journal, events and cached state are static and outlive a fixture object,
 * so they are reset on both sides of a test.
 */
#include "social/menu/social_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/application_state.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_popup_info.h"
#include "forms/i_gui_layer.h"
#include "social/game_social/game_social.h"
#include "social/menu/game_social_utils.h"
#include "social/menu/gui_item_view_social_menu_element.h"
#include "social/platforms/social_component.h"
#include "social/social_test_support.h"

namespace SocialMenuTests {

namespace Forms = Corvel::Forms;
using Corvel::Brolt::GameSocial;
using Corvel::Brolt::GameSocialUtils;
using Corvel::Brolt::SocialMenu;
using Corvel::Brolt::SocialMenuElementInfo;
using Corvel::DB::DBList;
using Engine::LogType;
using Engine::Ref;

// What the test platform does when asked to sign in or out.
enum class Answer { Now, Later, Fail, Throw, Never };

// The shared record of what happened, in order.
std::vector<std::string>& Journal() {
    // Built on first use and shared by the platform, the achievements component and the layer.
    // ResetStatics empties it, and some tests also clear it halfway to compare the next part on
    // its own.
    static std::vector<std::string> journal;
    return journal;
}

// A platform whose answers the tests choose; it is initialised at once.
class ScriptedSocial : public Corvel::Social::SocialBase {
public:
    // Static, so a test can set it without holding an adapter; it applies from the next Login or
    // Logout on.
    static inline Answer answer = Answer::Now;
    bool loggedIn = false;
    // A Later answer is parked in these two flags: pending says that one is owed, pendingLogin
    // whether it is a sign-in (true) or a sign-out (false).
    bool pending = false;
    bool pendingLogin = false;

    bool isLoggedIn() const override { return loggedIn; }
    std::string playerId() const override { return "7"; }
    std::string playerName() const override { return "Seven"; }
    void Initialize() override { OnInitialized(); }
    void Login() override { Ask(true); }
    void Logout() override { Ask(false); }
    // Delivers a Later answer.
    void Deliver() {
        // Does nothing unless an answer is owed. The flag is cleared before Finish, so a request
        // made from inside the callbacks can be parked again without being lost.
        if (!pending) return;
        pending = false;
        Finish(pendingLogin);
    }

private:
    void Ask(bool login) {
        // Written before the answer is chosen, so the request shows in the journal even when the
        // platform throws or stays silent.
        Journal().push_back(login ? "login" : "logout");
        switch (answer) {
            case Answer::Now:
                Finish(login);
                break;
            case Answer::Later:
                pending = true;
                pendingLogin = login;
                break;
            case Answer::Fail:
                // Only a sign-in reports failure. A sign-out under Fail ends without any callback,
                // the same as under Never.
                if (login) OnLoginFailed();
                break;
            case Answer::Throw:
                // Leaves straight through Login or Logout, so the caller gets an exception instead
                // of a callback.
                throw Engine::NotImplementedException();
            case Answer::Never:
                break;
        }
    }
    void Finish(bool login) {
        // Changed before the callback, so a listener that asks isLoggedIn from inside it already
        // reads the new state.
        loggedIn = login;
        if (login) {
            OnLoggedIn();
        } else {
            OnLoggedOut();
        }
    }
};

// Leaves a journal entry when shown, and answers a progress load at once with true and an empty
// result, so no test has to wait for progress.
class ShowingAchievements : public Corvel::Social::SocialAchievementable {
public:
    void ShowAchievements() override { Journal().push_back("achievements"); }
    void LoadAchievementsProgress(LoadCallback callback) override { callback(true, {}); }
};

// A popup layer where an open is shown at once and a close gone at once; both are journalled.
class InstantLayer : public Engine::Behaviour, public Forms::IGUILayer {
public:
    // Public because the component is created first and described afterwards: Start fills this in
    // before handing the layer to the form manager.
    Ref<Forms::IGUIFormLayerInfo> info;

    Ref<Forms::IGUIFormLayerInfo> layerInfo() const override { return info; }
    void OpenForm(const Forms::OpenGUIFormParams& params, OpenCallback callback) override {
        Journal().push_back("show");
        // A second open without a close in between reuses the record: it adds another "show" to
        // the journal but keeps the first formInfo_.
        if (record_ == nullptr) {
            record_ = std::make_shared<Forms::GUIFormRecord>();
            record_->formInfo_ = params.formInfo;
        }
        // Set before the callback, so that whoever is told about the open finds the form Ready.
        record_->formState_ = Forms::GUILayerFormState::Ready;
        if (callback) callback({});
    }
    void CloseForm(const Forms::CloseGUIFormParams&, CloseCallback callback) override {
        Journal().push_back("hide");
        // Dropped before the callback, so GetRecords called from there already reports no form.
        record_ = nullptr;
        if (callback) callback({});
    }
    void GetRecords(std::vector<Forms::GUIFormRecordPtr>& records) const override {
        // The caller's vector is replaced, not extended; it ends up with one record or none.
        records.clear();
        if (record_ != nullptr) records.push_back(record_);
    }
    // Unlike CloseForm, this leaves no "hide" in the journal and calls nobody back.
    void CloseAllForms() override { record_ = nullptr; }

private:
    std::shared_ptr<Forms::GUIFormRecord> record_;
};

// Makes the two components known by name, because AddNet refers to them only in template text, as
// name, comma, module. InstantLayer needs no entry here: Start adds it by its C++ type.
void RegisterMenuTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("social menu tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("SocialMenuTests");
        Engine::ComponentClass<ScriptedSocial>(module, "SocialMenuTests.ScriptedSocial")
            .Base<Corvel::Social::SocialBase>();
        Engine::ComponentClass<ShowingAchievements>(module, "SocialMenuTests.ShowingAchievements")
            .Base<Corvel::Social::SocialAchievementable>();
    });
}

constexpr const char* kEntry = "Corvel.Brolt.SocialMenuElementInfo,Corvel.Brolt";

// One platform "Net" with the scripted adapter and a menu (and, for "Plain", no menu), a
// loading popup in an instant layer, and the game social module.
class SocialMenuTest : public SocialTests::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        RegisterMenuTestTypes();
        ResetStatics();
        // ResetStatics does not touch the answer, so it is put back here; otherwise a test would
        // start with the last choice of the one before.
        ScriptedSocial::answer = Answer::Now;
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, with the statics emptied while the base fixture is still
        // up.
        ResetStatics();
        SocialTest::TearDown();
    }
    // The events matter as much as the state: tests subscribe lambdas that capture local vectors
    // by reference, and a listener left behind would write into a vector that is gone.
    static void ResetStatics() {
        Journal().clear();
        SocialMenu::ResetEvents();
        SocialMenu::ResetState();
        GameSocialUtils::ResetState();
        GameSocial::ResetEvents();
        GameSocial::ResetState();
        Forms::GUIFormManager::Reset();
    }
    // The text is pasted in as the value of "fields", so it must be a whole JSON object; the
    // default {} sets no field.
    void AddNet(std::string_view menuFields = "{}") {
        AddPlatform("Net", "Desktop",
                    R"([{"type": "SocialMenuTests.ScriptedSocial,SocialMenuTests"},
                        {"type": "SocialMenuTests.ShowingAchievements,SocialMenuTests"},
                        {"type": "Corvel.Brolt.SocialMenu,Corvel.Brolt", "fields": )" +
                        std::string(menuFields) + "}]");
    }
    // Stored under a path but looked up by bare name: "Quests" becomes Menu/Quests here, and
    // Entry("Quests") finds it.
    void AddEntry(std::string_view name, std::string_view fields) {
        AddItem("Menu/" + std::string(name), kEntry, name, fields);
    }
    // Call it after the test's items are added and before using Menu, Net or social_, which need
    // the registry and nodes made here.
    void Start() {
        AddItem("Layers/Popups", "Corvel.Forms.GUILayerInfo,Corvel.Brolt", "Popups", "{}");
        AddItem("Popups/Loading", "Corvel.GUIPopupInfo,Corvel.Brolt", "Loading", R"({"layer": "Layers/Popups"})");
        CreateRegistry();
        layer_ = &Engine::SceneNode::Create("Layer").AddComponent<InstantLayer>();
        layer_->info = DBList::GetItem<Forms::GUILayerInfo>("Popups");
        // A failed assertion leaves only Start, not the test that called it, and social_ would
        // then still be null.
        ASSERT_TRUE(Forms::GUIFormManager::AddLayer(layer_->info, Ref<Forms::IGUILayer>(layer_)));
        social_ = &Engine::SceneNode::Create("GameSocial").AddComponent<GameSocial>();
        // Given before the first step, so the module has its popup by the time a frame runs.
        social_->_loadingPopup = DBList::GetItem<Corvel::GUIPopupInfo>("Loading");
        player.Step();
        // Sign-ins would start the social-id update, which waits for a started game here.
        if (!updatesIds_) social_->set_enabled(false);
    }
    SocialMenu& Menu() { return *Social("Net")->GetComponent<SocialMenu>(); }
    // Casting to a reference throws std::bad_cast if the adapter is of another type, so a wrong
    // template cannot go unnoticed.
    ScriptedSocial& Net() { return dynamic_cast<ScriptedSocial&>(*Social("Net")); }
    Ref<SocialMenuElementInfo> Entry(std::string_view name) { return DBList::GetItem<SocialMenuElementInfo>(name); }
    std::vector<std::string> Names(const std::vector<Ref<SocialMenuElementInfo>>& entries) {
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry->name());
        return names;
    }
    // Covers the whole test: nothing here clears it, so later expectations repeat the addresses
    // opened earlier.
    const std::vector<std::string>& Opened() { return player.context().application().openedUrls(); }

    InstantLayer* layer_ = nullptr;
    GameSocial* social_ = nullptr;
    // Read once, at the end of Start, so a test that wants the updates sets it before that call.
    bool updatesIds_ = false;
};

// Lower priorities come first: Always and Tie have 1, Late has 5. Off is dropped although it is
// always available, since being disabled outweighs that, and Elsewhere shows up only under its own
// platform.
TEST_F(SocialMenuTest, EntryListsKeepEnabledEntriesOfThePlatformByPriority) {
    AddNet();
    AddPlatform("Other", "Desktop", R"([{"type": "SocialMenuTests.ScriptedSocial,SocialMenuTests"}])");
    AddEntry("Late", R"({"platform": "Social/Net", "priority": 5, "functionCode": "Logout"})");
    AddEntry("Always",
             R"({"platform": "Social/Net", "priority": 1, "alwaysAvailable": true, "functionCode": "Login"})");
    AddEntry("Off", R"({"platform": "Social/Net", "enabled": false, "alwaysAvailable": true, "functionCode": "Like"})");
    AddEntry("Tie", R"({"platform": "Social/Net", "priority": 1, "functionCode": "ShowQuests"})");
    AddEntry("Elsewhere", R"({"platform": "Social/Other", "functionCode": "Login"})");
    Start();
    const auto* net = Item("Net").get();
    EXPECT_EQ(Names(GameSocialUtils::GetSocialMenuElements(net)), (std::vector<std::string>{"Always", "Tie", "Late"}));
    EXPECT_EQ(Names(GameSocialUtils::GetAlwaysAvailableSocialMenuElements(net)), (std::vector<std::string>{"Always"}));
    EXPECT_EQ(Names(GameSocialUtils::GetSocialMenuElements(Item("Other").get())),
              (std::vector<std::string>{"Elsewhere"}));
    // Worked out once: a later change of an entry is not seen.
    Entry("Late")->enabled = false;
    EXPECT_EQ(GameSocialUtils::GetSocialMenuElements(net).size(), 3u);
}

TEST_F(SocialMenuTest, AnEntryBindsItsActionOnceAndAnUnknownCodeOnlyRaisesTheEvent) {
    AddNet();
    AddEntry("Quests", R"({"platform": "Social/Net", "functionCode": "ShowQuests"})");
    AddEntry("Achievements", R"({"platform": "Social/Net", "functionCode": "ShowAchievements"})");
    AddEntry("Bogus", R"({"platform": "Social/Net", "functionCode": "OnLogin"})");
    Start();
    std::vector<std::string> raised;
    SocialMenu::invokeSocialMenuElement.Add(
        [&](Ref<SocialMenuElementInfo> entry) { raised.push_back(entry ? entry->name() : "none"); });

    SocialMenu::InvokeMenuElement(Entry("Quests"));
    SocialMenu::InvokeMenuElement(Entry("Quests"));
    // Binding once does not mean running once: two invocations give two log lines.
    EXPECT_EQ(Count(LogType::Log, "Show quests"), 2);
    SocialMenu::InvokeMenuElement(Entry("Achievements"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"achievements"}));

    // Only the seven actions are reachable: a handler of the component is not.
    const size_t errors = player.log().Count(LogType::Error) + player.log().Count(LogType::Warning);
    SocialMenu::InvokeMenuElement(Entry("Bogus"));
    SocialMenu::InvokeMenuElement(Entry("Bogus"));
    EXPECT_EQ(player.log().Count(LogType::Error) + player.log().Count(LogType::Warning),
              errors + 1);  // bound (and refused) once
    EXPECT_FALSE(Menu().loginCompleted());
    // Five invocations give five events in call order, including both for Bogus, whose action was
    // refused.
    EXPECT_EQ(raised, (std::vector<std::string>{"Quests", "Quests", "Achievements", "Bogus", "Bogus"}));
}

// AddNet supplies an achievements component but none for scores or friends, so both entries name a
// valid action that has no target here. That is no error.
TEST_F(SocialMenuTest, AnActionWithoutItsComponentDoesNothing) {
    AddNet();
    AddEntry("Leaderboards", R"({"platform": "Social/Net", "functionCode": "ShowLeaderboards"})");
    AddEntry("Invite", R"({"platform": "Social/Net", "functionCode": "InviteFriends"})");
    Start();
    SocialMenu::InvokeMenuElement(Entry("Leaderboards"));
    SocialMenu::InvokeMenuElement(Entry("Invite"));
    EXPECT_EQ(player.log().Count(LogType::Error), 0u);
    EXPECT_TRUE(Journal().empty());
}

// Each row: how the platform answers, and what the routine then saw. The popup is hidden in
// every case, also when the platform throws.
TEST_F(SocialMenuTest, SignInRunsUnderThePopupWhateverThePlatformAnswers) {
    struct Case {
        Answer answer;
        bool completed;
        bool failed;
        const char* logged;
    };
    // Never is absent because it takes over a minute of frames; it has a test of its own.
    const Case cases[] = {
        {Answer::Now, true, false, nullptr},
        {Answer::Later, true, false, nullptr},
        {Answer::Fail, false, true, nullptr},
        {Answer::Throw, false, false, "Social Net: sign-in failed: "},
    };
    AddNet();
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Journal().clear();
        // All rows share one adapter, and Now and Later leave it signed in. The flag is set
        // directly, so no sign-out reaches the journal.
        Net().loggedIn = false;
        ScriptedSocial::answer = c.answer;
        Menu().Login();
        player.Step();
        if (c.answer == Answer::Later) {
            // One step is enough to show the popup and ask the platform; the three idle frames
            // after it must not add a "hide".
            EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "login"}));  // still waiting
            player.Frames(3);
            EXPECT_EQ(Journal().size(), 2u);
            Net().Deliver();
        }
        player.Frames(3);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "login", "hide"}));
        EXPECT_EQ(Menu().loginCompleted(), c.completed);
        // A throw counts as a failed sign-in too, although the platform sent no failure callback.
        // Its row has false in the failed column, hence the extra condition.
        EXPECT_EQ(Menu().loginFailed(), c.failed || c.answer == Answer::Throw);
        if (c.logged != nullptr) {
            EXPECT_TRUE(player.log().Contains(LogType::Error, c.logged));
        }
    }
}

// The server must know the new account before the popup goes.
TEST_F(SocialMenuTest, ThePopupStaysWhileTheSocialIdsAreBeingSent) {
    updatesIds_ = true;
    AddNet();
    Start();
    Menu().Login();
    // The platform answers at once, so the sign-in is complete within these frames. The id update
    // is still running, and that alone keeps "hide" out of the journal.
    player.Frames(5);
    EXPECT_TRUE(Menu().loginCompleted());
    EXPECT_TRUE(social_->isUpdating());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "login"}));
}

TEST_F(SocialMenuTest, ASignInWithoutAnswerIsGivenUpOnAfterAMinuteOfRealTime) {
    AddNet();
    Start();
    ScriptedSocial::answer = Answer::Never;
    Menu().Login();
    // Frames of one second: 50 stay inside the minute, and the 15 that follow bring the total to
    // 65, past it.
    player.Frames(50, 1.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "login"}));
    player.Frames(15, 1.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "login", "hide"}));
    EXPECT_TRUE(Logged(LogType::Warning, "No sign-in answer from Net"));
}

TEST_F(SocialMenuTest, SignOutWaitsForTheLogoutAndAThrowingPlatformStillHidesThePopup) {
    AddNet();
    Start();
    // Set directly, so the platform starts signed in without a "login" in the journal.
    Net().loggedIn = true;
    ScriptedSocial::answer = Answer::Later;
    Menu().Logout();
    player.Frames(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "logout"}));
    Net().Deliver();
    player.Frames(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "logout", "hide"}));
    EXPECT_TRUE(Menu().logoutCompleted());

    Journal().clear();
    ScriptedSocial::answer = Answer::Throw;
    // The delivered answer has already signed the platform out, yet the menu asks it again:
    // "logout" is journalled a second time.
    Menu().Logout();
    player.Frames(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "logout", "hide"}));
    EXPECT_TRUE(player.log().Contains(LogType::Error, "Social Net: sign-out failed: "));
}

TEST_F(SocialMenuTest, LikeOpensTheWebPageUnlessTheApplicationTookTheGameAway) {
    AddNet(R"({"_applicationLikeUrl": "https://app.example/like", "_webLikeUrl": "https://web.example/like"})");
    Start();
    // Left within the second: the web page is not opened.
    Menu().Like();
    player.Step(0.25f);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://app.example/like"}));
    // Pausing plays the part of the other application coming to the front. The six frames after it
    // last 1.5 seconds, longer than the wait, and still only the popup is closed.
    player.Pause(true);
    player.Frames(6, 0.25f);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://app.example/like"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "hide"}));
    player.Pause(false);

    // Still here after the second: the web page follows.
    Journal().clear();
    Menu().Like();
    player.Frames(6, 0.25f);
    // The first address is left over from the paused half; this half adds the application address
    // and then the web address.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://app.example/like", "https://app.example/like",
                                                  "https://web.example/like"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "hide"}));
}

TEST_F(SocialMenuTest, LikeWithoutAnApplicationAddressOpensTheWebPageAtOnce) {
    AddNet(R"({"_webLikeUrl": "https://web.example/like"})");
    Start();
    Menu().Like();
    // A single step both opens the page and hides the popup, so the one-second wait is skipped
    // when there is no application to wait for.
    player.Step();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://web.example/like"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"show", "hide"}));
}

TEST_F(SocialMenuTest, AMenuRowBindsItsEntryAndPlatformAndItsButtonRunsTheEntry) {
    AddNet();
    AddEntry("Quests", R"({"platform": "Social/Net", "functionCode": "ShowQuests"})");
    Start();
    std::vector<std::string> raised;
    SocialMenu::invokeSocialMenuElement.Add([&](Ref<SocialMenuElementInfo> entry) { raised.push_back(entry->name()); });
    auto& row = Engine::SceneNode::Create("Row").AddComponent<Corvel::Brolt::GUIItemViewSocialMenuElement>();
    row.InvokeMenuElement();  // nothing shown: nothing runs
    EXPECT_TRUE(raised.empty());
    // Passed as the general item interface, so the row itself has to find out whether it was given
    // a menu entry.
    row.SetItem(Engine::Any(Ref<Corvel::DB::IDBItem>(Entry("Quests").get())));
    EXPECT_EQ(row.info(), Entry("Quests"));
    EXPECT_EQ(row.platformInfo().get(), Item("Net").get());
    row.InvokeMenuElement();
    EXPECT_EQ(raised, (std::vector<std::string>{"Quests"}));
    EXPECT_EQ(Count(LogType::Log, "Show quests"), 1);
    // Another kind of item is no entry.
    row.SetItem(Engine::Any(Ref<Corvel::DB::IDBItem>(Item("Net").get())));
    // The Quests entry shown before is dropped, not kept, so a reused row does not hold on to an
    // old action.
    EXPECT_FALSE(row.info());
    EXPECT_FALSE(row.platformInfo());
}

}  // namespace SocialMenuTests
