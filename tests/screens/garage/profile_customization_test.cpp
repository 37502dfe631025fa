// The profile look preview of the main scene: its card unit, the four look choices and the
// saving of the owned ones, against the embedded local game server on the shipped data.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/rider/rider.h"
#include "binding/data_receiver.h"
#include "economy/counters/game_counter_info.h"
#include "economy/prices/payment_data.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/animator.h"
#include "engine/core/component_factory.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/render/texture.h"
#include "engine/resources/scene_load_operation.h"
#include "forms/binding/selection_item_component.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "forms/views/gui_item_view.h"
#include "race/ride_player_data.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"
#include "screens/garage/gui_view_profile_customization.h"
#include "screens/garage/profile_customization.h"
#include "screens/race/ride_loading.h"
#include "server/profile.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_host.h"
#include "utility/reflection/corvel_types.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ProfileCustomizationTests {

namespace Brolt = Corvel::Brolt;
using Brolt::ProfileCustomization;
using Corvel::DB::DBList;
using Engine::Ref;
using Json = Tools::GameServer::Json;
using Lines = std::vector<std::string>;

// Counts the passes of the source it joined, shown or not.
class CountingReceiver : public Corvel::Binding::DataReceiver {
public:
    // Set by Watch() before the receiver's node becomes active, because GetDataSources hands on
    // whatever is here when it is asked.
    Engine::Object* source = nullptr;
    int updates = 0;

    // Without this, passes for a hidden receiver would be left out and the counts would depend on
    // what is visible.
    bool canUpdateDisabled() const override { return true; }

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source); }
    void OnUpdateReceiver() override { ++updates; }
};

// Registers the receiver with its base, so that it can be added to nodes like the game's own
// components. SetUp calls this before the base fixture starts.
void RegisterTestTypes() {
    Engine::Reflect::Registry::RegisterLibrary("profile customization tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("ProfileCustomizationTests");
        Engine::ComponentClass<CountingReceiver>(module, "ProfileCustomizationTests.CountingReceiver")
            .Base<Corvel::Binding::DataReceiver>();
    });
}

// A receiver on a node of its own that joined `source`, its count at 0.
CountingReceiver& Watch(Engine::Object& source) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Watch");
    // The node stays inactive until the source is set, so the receiver does not start up with a
    // null source. Activating it may already cause a pass, which is why the count is cleared last.
    node.SetActive(false);
    CountingReceiver& receiver = node.AddComponent<CountingReceiver>();
    receiver.source = &source;
    node.SetActive(true);
    receiver.updates = 0;
    return receiver;
}

// Runs the real client preview against a local server and records what the server is asked to
// change. The tests can therefore compare three things: the look on the card, the commands sent,
// and the profile afterwards.
class ProfileCustomizationTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // The data folder is looked up under CORVEL_SOURCE_DIR, or under the working directory
        // when the variable is not set.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
    }
    // The four look changes are recorded as "<route's last part> <item>" as the server gets
    // them; the background change fails while `failBackground_` is set.
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // Each handler is replaced by one that records the request and then calls the one it
        // replaced, so accepted changes still reach the profile.
        for (const char* name :
             {"changeUserBackground", "changeUserAvatar", "changeUserAnimation", "changeUserSmilePack"}) {
            const std::string route = std::string("profile.profileHandler.") + name;
            const Tools::GameServer::HandlerRegistry::Entry* entry = host.handlers().Find(route);
            ASSERT_NE(entry, nullptr) << route;
            // The inner handler is copied out before Add() registers the new one on the same
            // route, so the wrapper does not depend on the old entry staying in place.
            const Tools::GameServer::Handler inner = entry->handler;
            const std::string label = name;
            host.handlers().Add(
                route,
                [this, inner, label](Tools::GameServer::Session& session, const Json& body,
                                     Tools::GameServer::Reply& reply) {
                    {
                        // The lock covers only the recording and is released before the inner
                        // handler runs, so the handler's work is never done under it.
                        const std::lock_guard<std::mutex> lock(mutex_);
                        const auto item = body.find("item");
                        // An avatar change reads "changeUserAvatar GoldAvatar". A body whose item
                        // is absent or not a string is recorded with "?" instead of failing here.
                        received_.push_back(label + " " +
                                            (item != body.end() && item->is_string() ? item->get<std::string>() : "?"));
                    }
                    // The request has already been recorded, so a refused change still shows in
                    // Received(). The inner handler is skipped, which leaves the profile as it
                    // was.
                    if (label == "changeUserBackground" && failBackground_) {
                        reply.Fail(500, "Refused by the test");
                        return;
                    }
                    inner(session, body, reply);
                },
                entry->options);
        }
    }
    void SetUp() override {
        // The types are registered before the base set-up, and the statics are reset before the
        // game starts, so the start works with known types and no leftover preview.
        Corvel::RegisterCorvelTypes();
        RegisterTestTypes();
        GameStartTest::SetUp();
        ResetStatics();
        StartGame();
        ASSERT_TRUE(Reconnect());
        serverProfile_ = Brolt::AppModules::GetInstance<Brolt::ServerProfile>();
        // The saving needs a logged-in profile, so a failed login ends the set-up here and not in
        // some later check.
        ASSERT_TRUE(serverProfile_ != nullptr && serverProfile_->isLoggedIn());
        profile_ = Brolt::Profile::instance();
        ASSERT_NE(profile_, nullptr);
        // The main scene is loaded only if starting the game has not already brought up a preview,
        // since a second one would remove itself.
        if (ProfileCustomization::instance() == nullptr) {
            const auto load = Engine::SceneManager::LoadSceneAsync("Main");
            ASSERT_TRUE(StepUntil([&load] { return load->isDone(); }));
        }
        preview_ = ProfileCustomization::instance();
        ASSERT_NE(preview_, nullptr);
        // The listener is added last because ResetStatics() clears all listeners. Changes raised
        // while the scene loads are not counted either.
        ProfileCustomization::changed.Add(this, &ProfileCustomizationTest::OnChanged);
    }
    void TearDown() override {
        // The event is static while its listener points at this fixture, so it has to be cleared
        // before the fixture is gone.
        ResetStatics();
        GameStartTest::TearDown();
    }
    static void ResetStatics() {
        ProfileCustomization::changed.Clear();
        ProfileCustomization::ResetInstance();
        Brolt::GamePurchases::ResetEvents();
    }
    void OnChanged() { ++changes_; }

    Lines Received() {
        // Returns a copy made under the lock, so a test can compare it while the server goes on
        // recording.
        const std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    void ClearReceived() {
        const std::lock_guard<std::mutex> lock(mutex_);
        received_.clear();
    }
    // Steps until the saving has ended and the server's replies are in.
    bool SaveEnds() {
        return StepUntil([this] { return !preview_->saving(); });
    }
    template <typename T>
    static Ref<T> Item(const char* name) {
        // A missing item is reported by its name, but the empty reference is still returned and
        // the test goes on.
        Ref<T> item = DBList::GetItem<T>(name);
        EXPECT_TRUE(item) << name;
        return item;
    }
    // Buys the item with Coins on the server.
    template <typename T>
    bool Buy(const char* name) {
        auto* purchases = Brolt::AppModules::GetInstance<Brolt::GamePurchases>();
        if (purchases == nullptr) return false;
        const Ref<T> item = Item<T>(name);
        // The routine's end alone does not prove a purchase, so the result also asks whether the
        // item is now owned. A missing purchases module or a wait that runs out gives false.
        const Engine::RoutineHandle run = purchases->BuyBuyableItem(item, Item<Brolt::GameCurrencyInfo>("Coins"));
        return StepUntil([&run] { return run.isDone(); }) && Brolt::BuyableUtils::IsBought(*item);
    }
    static int Count(const Engine::TestPlayer& player, Engine::LogType type, const std::string& message) {
        int count = 0;
        // Only entries with the same type and the whole message equal are counted; a longer
        // message that contains it is not.
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
            if (entry.type == type && entry.message == message) ++count;
        }
        return count;
    }

    // The profile screen, opened or closed through the form manager, once it has settled.
    bool ShowProfileFrame(bool show) {
        const auto form = DBList::GetItem<Corvel::Forms::GUIFormInfo>("ProfileFrame");
        if (show) {
            Corvel::Forms::GUIFormManagerUtils::SimpleOpen(form, true);
        } else {
            Corvel::Forms::GUIFormManagerUtils::SimpleClose(form, true);
        }
        const auto want = show ? Corvel::Forms::GUILayerFormState::Ready : Corvel::Forms::GUILayerFormState::None;
        // The record is looked up again on each step because it may appear or disappear while the
        // form changes state. No record counts as None, which is the state awaited when closing.
        const bool reached = StepUntil([&form, want] {
            const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(form);
            return (record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None) == want;
        });
        // Three more steps let the rows and widgets settle after the state is reached. They run
        // after a failed wait too, and the result still tells of the wait.
        for (int i = 0; i < 3; ++i) player.Step();
        return reached;
    }
    // The rows of the card's chooser `group` (Background, Avatar, Animation, Smiles) by item
    // name, the chosen one in brackets; presses the Select button of the row of `press`.
    static std::string Chooser(const std::string& group, const std::string& press = "") {
        const auto form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(
            DBList::GetItem<Corvel::Forms::GUIFormInfo>("ProfileFrame"));
        // Yields null when the form is not open or the group is not on it, and the text returned
        // then makes the failed comparison explain itself.
        Engine::Transform* list = form ? form->transform().Find("Card/Looks/" + group + "/List") : nullptr;
        if (list == nullptr) return "(no list)";
        std::string rows;
        Engine::SceneNode* pressed = nullptr;
        for (int32_t i = 0; i < list->childCount(); ++i) {
            Engine::Transform& row = list->GetChild(i);
            const auto* selection = row.sceneNode().GetComponent<Corvel::Forms::Binding::SelectionItemComponent>();
            // Inactive rows and children without a selection are left out, so the text lists only
            // the rows a player could see.
            if (!row.sceneNode().activeInHierarchy() || selection == nullptr) continue;
            const Ref<Corvel::DB::IDBItem> item = selection->item().As<Ref<Corvel::DB::IDBItem>>();
            const std::string name = item ? item->name() : "none";
            const Engine::Transform* chosen = row.Find("Chosen/Mark");
            const bool marked = chosen != nullptr && chosen->sceneNode().activeInHierarchy();
            // With the first of two rows chosen the result is "[First] Second". The order is that
            // of the list's children, so choosing moves the brackets and not the names.
            rows += (rows.empty() ? "" : " ") + (marked ? "[" + name + "]" : name);
            if (name == press) pressed = &row.sceneNode();
        }
        // The press comes after the rows were read, so the returned text shows the choice before
        // it. Call again without `press` to see the effect.
        if (pressed != nullptr) {
            Engine::Transform* button = pressed->transform().Find("Select");
            Engine::Transform* hit = pressed->transform().Find("Select/Button");
            // The click component sits on "Select", but it is told which child was hit, so both
            // nodes are needed.
            auto* click = button != nullptr ? button->sceneNode().GetComponent<Brolt::WidgetChildButton>() : nullptr;
            if (click == nullptr || hit == nullptr) return "(no button)";
            click->OnGlobalClick(hit->sceneNode());
        }
        return rows;
    }

    // Guards `received_`, which the server's handlers write and the tests read.
    std::mutex mutex_;
    Lines received_;
    // Atomic because the test sets it while a handler of the server reads it, outside the mutex.
    std::atomic<bool> failBackground_{false};
    Brolt::ServerProfile* serverProfile_ = nullptr;
    Brolt::Profile* profile_ = nullptr;
    ProfileCustomization* preview_ = nullptr;
    // Counts the `changed` events since a test last set it to 0.
    int changes_ = 0;
};

TEST_F(ProfileCustomizationTest, TheSceneClonesTheCardUnderRootAndADuplicateRemovesItself) {
    ASSERT_TRUE(preview_->root);
    Brolt::RideUnitLoading* unit = preview_->playerUnit.get();
    ASSERT_NE(unit, nullptr);
    // The clone sits directly under the root with no offset, turn or scale of its own, so moving
    // the root moves the whole card.
    EXPECT_EQ(unit->transform().parent(), preview_->root.get());
    EXPECT_EQ(unit->transform().localPosition(), Engine::Vector3::zero);
    EXPECT_EQ(unit->transform().localRotation(), Engine::Quaternion::identity);
    EXPECT_EQ(unit->transform().localScale(), Engine::Vector3::one);
    // Far below the garage, and hidden until shown.
    EXPECT_LT(preview_->root->position().y, -1000.0f);
    EXPECT_FALSE(preview_->root->sceneNode().activeSelf());
    ASSERT_TRUE(preview_->cameraTexture);
    EXPECT_EQ(preview_->cameraTexture->width(), 512);
    EXPECT_EQ(preview_->cameraTexture->height(), 512);
    // The unit's camera draws into the preview's own texture, which is the one other widgets show.
    EXPECT_EQ(unit->cameraTexture().get(), preview_->cameraTexture.get());
    // The card's view is found on the clone, not on the template.
    ASSERT_TRUE(preview_->playerView);
    EXPECT_TRUE(preview_->playerView->transform().IsChildOf(unit->transform()));
    EXPECT_EQ(preview_->profile.get(), profile_);
    EXPECT_EQ(preview_->serverProfile.get(), serverProfile_);

    Engine::SceneNode& second = Engine::SceneNode::Create("SecondCustomization");
    // The reference turns false once the node is destroyed, so it can be asked afterwards, when a
    // plain C++ reference could not.
    const Ref<Engine::SceneNode> secondRef(&second);
    second.AddComponent<ProfileCustomization>();
    // Right after being added, the duplicate is either gone or inactive. One step later it must be
    // gone, with the first preview still the instance.
    EXPECT_FALSE(secondRef && secondRef->activeSelf());
    player.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ProfileCustomization::instance(), preview_);
}

TEST_F(ProfileCustomizationTest, WithoutItsTemplateThePreviewStaysEmptyAndShowDoesNothing) {
    // The scene's preview gives up its place first; otherwise the bare one would be the duplicate
    // and remove itself.
    ProfileCustomization::ResetInstance();
    Engine::SceneNode& node = Engine::SceneNode::Create("Bare");
    Engine::SceneNode& root = Engine::SceneNode::Create("BareRoot");
    root.transform().SetParent(&node.transform(), false);
    // Added on an inactive node, the component gets its root before activation starts it. That
    // start is what logs the error and hides the root.
    node.SetActive(false);
    auto& bare = node.AddComponent<ProfileCustomization>();
    bare.root = Ref<Engine::Transform>(&root.transform());
    node.SetActive(true);
    EXPECT_EQ(Count(player, Engine::LogType::Error, "No player template"), 1);
    EXPECT_EQ(ProfileCustomization::instance(), &bare);
    EXPECT_FALSE(bare.playerUnit);
    EXPECT_FALSE(root.activeSelf());
    // Without a unit there is nothing to show, so the root stays hidden and no record is made.
    bare.Show();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(bare.playerData(), nullptr);
}

TEST_F(ProfileCustomizationTest, HideBeforeAnyShowSendsNothingAndShowStartsFromTheProfilesLook) {
    preview_->Hide();
    EXPECT_FALSE(preview_->saving());
    // The steps give a command sent by mistake time to reach the server before the empty list is
    // checked.
    for (int i = 0; i < 10; ++i) player.Step();
    EXPECT_EQ(Received(), Lines{});

    changes_ = 0;
    preview_->Show();
    // Show() tells of itself exactly once, and Hide() below brings the count to 2.
    EXPECT_EQ(changes_, 1);
    EXPECT_TRUE(preview_->root->sceneNode().activeInHierarchy());
    ASSERT_NE(preview_->playerData(), nullptr);
    // The pointers are compared, so the preview must hold the profile's own items and not others
    // of the same name.
    EXPECT_EQ(preview_->backgroundInfo().get(), profile_->profileBackgroundInfo().get());
    EXPECT_EQ(preview_->avatarInfo().get(), profile_->userAvatarInfo().get());
    EXPECT_EQ(preview_->animationInfo().get(), profile_->profileAnimationInfo().get());
    EXPECT_EQ(preview_->smilePackInfo().get(), profile_->smilesPackInfo().get());
    Brolt::RideUnit* unit = preview_->playerUnit->unit.get();
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit->bike(), nullptr);
    EXPECT_NE(unit->rider(), nullptr);
    // The card shows the previewed record.
    EXPECT_EQ(preview_->playerView->GetItem<std::shared_ptr<Brolt::RidePlayerData>>(), preview_->playerData());

    preview_->Hide();
    EXPECT_EQ(changes_, 2);
    EXPECT_FALSE(preview_->root->sceneNode().activeSelf());
    // The unit itself outlives Hide() and is only emptied, which is why the pointer taken before
    // can still be used.
    EXPECT_EQ(unit->bike(), nullptr);
    EXPECT_EQ(unit->rider(), nullptr);
    // The look was not changed, so there is nothing to save.
    EXPECT_FALSE(preview_->saving());
}

TEST_F(ProfileCustomizationTest, TheSettersRefreshTheCardBeforeTellingAndTheAnimationPlaysEachTime) {
    preview_->Show();
    CountingReceiver& card = Watch(*preview_->playerView);
    int seenAtChange = -1;
    // Notes how many passes the card had made when the event came. A value of 1 means the card was
    // refreshed first; 0 would mean that listeners were told too early.
    const auto watch = ProfileCustomization::changed.Add([&] { seenAtChange = card.updates; });

    // The background marks the card changed before the preview tells of it.
    changes_ = 0;
    preview_->set_backgroundInfo(Item<Brolt::ProfileBackgroundInfo>("StarsBackground"));
    EXPECT_EQ(preview_->backgroundInfo()->name(), "StarsBackground");
    EXPECT_EQ(card.updates, 1);
    EXPECT_EQ(seenAtChange, 1);
    EXPECT_EQ(changes_, 1);
    // The avatar and the emote pack only refresh it.
    preview_->set_avatarInfo(Item<Brolt::AvatarInfo>("GoldAvatar"));
    EXPECT_EQ(preview_->avatarInfo()->name(), "GoldAvatar");
    preview_->set_smilePackInfo(Item<Brolt::SmilePackInfo>("RetroSmiles"));
    EXPECT_EQ(preview_->smilePackInfo()->name(), "RetroSmiles");
    // One event for each of the three setters, counted since the reset above.
    EXPECT_EQ(changes_, 3);
    // The card's record is the previewed one.
    EXPECT_EQ(preview_->playerView->GetItem<std::shared_ptr<Brolt::RidePlayerData>>()->smilesPack().get(),
              preview_->smilePackInfo().get());
    // The listener refers to local variables of this test, so it is taken off as soon as it has
    // served.
    ProfileCustomization::changed.Remove(watch);

    Brolt::Rider* rider = preview_->playerUnit->unit->rider();
    ASSERT_NE(rider, nullptr);
    // The argument lets the search include inactive children, so the animator is found even if its
    // node is hidden.
    Engine::Animator* animator = rider->sceneNode().GetComponentInChildren<Engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    const Ref<Brolt::ProfileAnimationInfo> wheelie = Item<Brolt::ProfileAnimationInfo>("WheelieAnimation");
    // The second round sets the same animation again. Choosing it once more must play it again, so
    // an early return for an unchanged value would fail here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Clearing the trigger first makes sure that the check below sees this call's trigger and
        // not the one before.
        animator->ResetTrigger("PlayProfileAnimation");
        changes_ = 0;
        preview_->set_animationInfo(wheelie);
        EXPECT_EQ(animator->GetInteger("ProfileAnimationIndex"), wheelie->animationIndex);
        // No step runs between the call and this check, since an animator may use up a trigger
        // when it updates.
        EXPECT_TRUE(animator->IsTriggerSet("PlayProfileAnimation"));
        EXPECT_EQ(changes_, 1);
    }
    animator->ResetTrigger("PlayProfileAnimation");
    preview_->PlayCurrentAnimation();
    EXPECT_TRUE(animator->IsTriggerSet("PlayProfileAnimation"));

    // Hidden, the unit has no rider left to play on.
    preview_->Hide();
    // Only the increase is compared, because the same warning may have been logged earlier.
    const int warnings = Count(player, Engine::LogType::Warning, "No rider");
    preview_->set_animationInfo(wheelie);
    EXPECT_EQ(Count(player, Engine::LogType::Warning, "No rider"), warnings + 1);
}

TEST_F(ProfileCustomizationTest, HidingSendsTheOwnedChangesOneAfterAnother) {
    ASSERT_TRUE(Buy<Brolt::ProfileBackgroundInfo>("StarsBackground"));
    ASSERT_TRUE(Buy<Brolt::SmilePackInfo>("RetroSmiles"));
    // The avatar has to stay unowned for the case in which it is previewed but must not be sent.
    ASSERT_FALSE(Brolt::BuyableUtils::IsBought(*Item<Brolt::AvatarInfo>("GoldAvatar")));
    // The profile's look is kept by name before any case changes it, because the later cases
    // switch back to it.
    const std::string defaultBackground = profile_->profileBackgroundInfo()->name();
    const std::string defaultAvatar = profile_->userAvatarInfo()->name();
    const std::string defaultSmiles = profile_->smilesPackInfo()->name();
    ASSERT_NE(defaultBackground, "StarsBackground");
    ASSERT_NE(defaultSmiles, "RetroSmiles");

    ProfileCustomization& preview = *preview_;
    const auto background = [&preview](const std::string& name) {
        preview.set_backgroundInfo(DBList::GetItem<Brolt::ProfileBackgroundInfo>(name));
    };
    const auto smiles = [&preview](const std::string& name) {
        preview.set_smilePackInfo(DBList::GetItem<Brolt::SmilePackInfo>(name));
    };
    // The cases run in order on one profile. The fourth leaves StarsBackground and RetroSmiles in
    // place, and the fifth depends on that: only then are the defaults a change worth sending.
    const struct {
        const char* previewed;
        std::function<void()> choose;
        bool failBackground;
        Lines sent;
        // The profile's background, avatar and emote pack afterwards.
        Lines after;
    } cases[] = {
        {"nothing changed", [] {}, false, {}, {defaultBackground, defaultAvatar, defaultSmiles}},
        {"another owned background, then back to the profile's",
         [&] {
             // What counts is the difference from the profile at the time of hiding. Going there
             // and back leaves none, so nothing is sent.
             background("StarsBackground");
             background(defaultBackground);
         },
         false,
         {},
         {defaultBackground, defaultAvatar, defaultSmiles}},
        {"an unowned avatar",
         [&] { preview.set_avatarInfo(DBList::GetItem<Brolt::AvatarInfo>("GoldAvatar")); },
         false,
         {},
         {defaultBackground, defaultAvatar, defaultSmiles}},
        {"an owned background and an owned emote pack",
         [&] {
             // The emote pack is chosen first but sent second, so the order of the commands is
             // fixed by the saving and not by the player's clicks.
             smiles("RetroSmiles");
             background("StarsBackground");
         },
         false,
         {"changeUserBackground StarsBackground", "changeUserSmilePack RetroSmiles"},
         {"StarsBackground", defaultAvatar, "RetroSmiles"}},
        {"two changes, the first refused by the server",
         [&] {
             // The refused background stays StarsBackground in the profile, while the emote pack
             // after it is still sent and accepted. One failure must not stop the rest.
             background(defaultBackground);
             smiles(defaultSmiles);
         },
         true,
         {"changeUserBackground " + defaultBackground, "changeUserSmilePack " + defaultSmiles},
         {"StarsBackground", defaultAvatar, defaultSmiles}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previewed);
        ClearReceived();
        failBackground_ = c.failBackground;
        preview.Show();
        // Each preview starts from the profile: the unowned avatar is gone.
        EXPECT_EQ(preview.avatarInfo()->name(), defaultAvatar);
        c.choose();
        preview.Hide();
        // Hide() only starts the saving, so the wait is needed before anything is compared.
        ASSERT_TRUE(SaveEnds());
        // The replies' profile changes are in once the last command has ended.
        EXPECT_EQ(Received(), c.sent);
        EXPECT_EQ((Lines{profile_->profileBackgroundInfo()->name(), profile_->userAvatarInfo()->name(),
                         profile_->smilesPackInfo()->name()}),
                  c.after);
    }
}

TEST_F(ProfileCustomizationTest, TheViewForwardsTheChoicesAndListsThePacksEmotes) {
    preview_->Show();
    Engine::SceneNode& node = Engine::SceneNode::Create("LookView");
    auto& view = node.AddComponent<Brolt::GUIViewProfileCustomization>();
    view.Show();
    // The receiver listens to the view and not to the preview, so its count shows whether the view
    // passes changes on.
    CountingReceiver& receiver = Watch(view);
    const Ref<Brolt::SmilePackInfo> retro = Item<Brolt::SmilePackInfo>("RetroSmiles");
    view.set_currentSmilePackInfo(retro);
    EXPECT_EQ(preview_->smilePackInfo().get(), retro.get());
    EXPECT_EQ(view.currentSmilePackInfo().get(), retro.get());
    // The preview's change redraws the view.
    EXPECT_EQ(receiver.updates, 1);
    Lines emotes;
    // An empty entry would show up as "none", so it fails the comparison with a readable text
    // instead of being dereferenced.
    for (const auto& emote : view.smiles()) emotes.push_back(emote ? emote->name() : "none");
    EXPECT_EQ(emotes, (Lines{"Smile3", "Smile1"}));

    const Ref<Brolt::ProfileBackgroundInfo> stars = Item<Brolt::ProfileBackgroundInfo>("StarsBackground");
    view.set_currentBackgroundInfo(stars);
    EXPECT_EQ(preview_->backgroundInfo().get(), stars.get());
    const Ref<Brolt::AvatarInfo> gold = Item<Brolt::AvatarInfo>("GoldAvatar");
    view.set_currentAvatarInfo(gold);
    EXPECT_EQ(preview_->avatarInfo().get(), gold.get());
    EXPECT_EQ(view.currentAvatarInfo().get(), gold.get());
    const Ref<Brolt::ProfileAnimationInfo> wheelie = Item<Brolt::ProfileAnimationInfo>("WheelieAnimation");
    view.set_currentAnimationInfo(wheelie);
    EXPECT_EQ(preview_->animationInfo().get(), wheelie.get());
    EXPECT_EQ(view.currentBackgroundInfo().get(), stars.get());
    EXPECT_EQ(view.currentAnimationInfo().get(), wheelie.get());

    // Disabled, it no longer follows the preview.
    node.SetActive(false);
    receiver.updates = 0;
    // Setting an empty pack is still a change. The receiver's own node is active, so a count of 0
    // means that the disabled view did not pass it on.
    preview_->set_smilePackInfo(Ref<Brolt::SmilePackInfo>());
    EXPECT_EQ(receiver.updates, 0);
}

// The profile screen's card: each chooser previews its look on the card at once, the chosen
// row following the preview; leaving the screen saves the owned choices.
TEST_F(ProfileCustomizationTest, TheProfileScreensChoosersPreviewEachLookAndLeavingSavesTheOwnedOnes) {
    ASSERT_TRUE(Buy<Brolt::ProfileBackgroundInfo>("StarsBackground"));
    ASSERT_TRUE(Buy<Brolt::SmilePackInfo>("RetroSmiles"));
    const std::string defaultBackground = profile_->profileBackgroundInfo()->name();
    const std::string defaultAvatar = profile_->userAvatarInfo()->name();
    const std::string defaultAnimation = profile_->profileAnimationInfo()->name();
    const std::string defaultSmiles = profile_->smilesPackInfo()->name();
    // Only requests made from here on are of interest.
    ClearReceived();

    ASSERT_TRUE(ShowProfileFrame(true));
    ASSERT_NE(preview_->playerData(), nullptr);
    EXPECT_TRUE(preview_->root->sceneNode().activeInHierarchy());
    // Every look is offered, owned or not, the profile's own chosen.
    EXPECT_EQ(Chooser("Background"), "[" + defaultBackground + "] StarsBackground");
    EXPECT_EQ(Chooser("Avatar"), "[" + defaultAvatar + "] GoldAvatar");
    EXPECT_EQ(Chooser("Animation"), "[" + defaultAnimation + "] WheelieAnimation");
    EXPECT_EQ(Chooser("Smiles"), "[" + defaultSmiles + "] RetroSmiles");
    EXPECT_EQ(preview_->backgroundInfo()->name(), defaultBackground) << "showing chose nothing new";

    CountingReceiver& card = Watch(*preview_->playerView);
    Engine::Animator* animator =
        preview_->playerUnit->unit->rider()->sceneNode().GetComponentInChildren<Engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    // Opening the screen may already have played an animation, so the trigger is cleared before
    // the choices are made.
    animator->ResetTrigger("PlayProfileAnimation");
    // Each row names the chooser, the item to press and how to read that look back from the
    // preview.
    const struct {
        const char* group;
        const char* item;
        std::function<std::string()> previewed;
    } choices[] = {
        {"Background", "StarsBackground", [this] { return preview_->backgroundInfo()->name(); }},
        {"Avatar", "GoldAvatar", [this] { return preview_->avatarInfo()->name(); }},
        {"Animation", "WheelieAnimation", [this] { return preview_->animationInfo()->name(); }},
        {"Smiles", "RetroSmiles", [this] { return preview_->smilePackInfo()->name(); }},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.group);
        card.updates = 0;
        changes_ = 0;
        // The returned text is dropped here because it was read before the press. The rows are
        // read again further down.
        Chooser(c.group, c.item);
        // The click need not take effect within the call, so the test steps until the preview has
        // the item.
        ASSERT_TRUE(StepUntil([&] { return c.previewed() == c.item; }));
        // The exact number of events is left open, since the steps above may include more than one
        // refresh.
        EXPECT_GT(changes_, 0);
        // The background marks the card changed; the others refresh the record it shows.
        if (std::string(c.group) == "Background") {
            EXPECT_GT(card.updates, 0) << "the card redraws";
        }
        EXPECT_EQ(preview_->playerView->GetItem<std::shared_ptr<Brolt::RidePlayerData>>(), preview_->playerData());
        // Looks for the item's name in brackets, so it is not enough for the row to exist: it must
        // be the one marked as chosen.
        EXPECT_NE(Chooser(c.group).find(std::string("[") + c.item + "]"), std::string::npos) << Chooser(c.group);
    }
    // Checked after the whole loop, so the emote pack chosen after the animation must not have
    // undone it.
    EXPECT_EQ(animator->GetInteger("ProfileAnimationIndex"),
              Item<Brolt::ProfileAnimationInfo>("WheelieAnimation")->animationIndex);
    EXPECT_TRUE(animator->IsTriggerSet("PlayProfileAnimation"));
    EXPECT_EQ(Received(), Lines{}) << "nothing is sent while the screen is open";

    // Leaving sends the owned choices in their order; the unowned avatar and animation stay out.
    ASSERT_TRUE(ShowProfileFrame(false));
    EXPECT_FALSE(preview_->root->sceneNode().activeInHierarchy());
    // The screen can be closed before the last command has been answered, so the saving is waited
    // for separately.
    ASSERT_TRUE(SaveEnds());
    EXPECT_EQ(Received(), (Lines{"changeUserBackground StarsBackground", "changeUserSmilePack RetroSmiles"}));
    EXPECT_EQ(profile_->profileBackgroundInfo()->name(), "StarsBackground");
    EXPECT_EQ(profile_->smilesPackInfo()->name(), "RetroSmiles");

    // Back on the screen, the card starts from the profile again: the unowned looks are gone.
    ClearReceived();
    ASSERT_TRUE(ShowProfileFrame(true));
    EXPECT_EQ(preview_->avatarInfo()->name(), defaultAvatar);
    EXPECT_EQ(preview_->animationInfo()->name(), defaultAnimation);
    EXPECT_EQ(preview_->backgroundInfo()->name(), "StarsBackground");
    EXPECT_EQ(Chooser("Avatar"), "[" + defaultAvatar + "] GoldAvatar");
    // The rows keep their places and only the mark has moved, from the default to the background
    // saved a moment ago.
    EXPECT_EQ(Chooser("Background"), defaultBackground + " [StarsBackground]");
    // Closing without a choice compares the preview with the profile as saved, not with the look
    // it had when the test began.
    ASSERT_TRUE(ShowProfileFrame(false));
    ASSERT_TRUE(SaveEnds());
    EXPECT_EQ(Received(), Lines{}) << "the profile's own look is not sent again";
}

}  // namespace ProfileCustomizationTests
