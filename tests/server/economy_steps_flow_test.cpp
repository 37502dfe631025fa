// The season, held-reward and new-offer steps of the flows against the embedded local game
// server and the shipped data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/rewards.h"
#include "economy/seasons/ranked_seasons.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_item.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "forms/gui_base_layer.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_popup_info.h"
#include "forms/layer_event_handlers.h"
#include "screens/flow/app_action_info.h"
#include "screens/flow/economy_steps.h"
#include "server/profile_data.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_config.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/session.h"

namespace EconomyStepsFlowTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::ServerProfile;
namespace Actions = Corvel::Brolt::Actions;
namespace Forms = Corvel::Forms;
using Json = Tools::GameServer::Json;

// The arguments of the last open request of each form, as the layer saw them.
class ArgsSpy : public Forms::Events::ILayerFormBeforeOpenHandler {
public:
    // Oldest first. The kept arguments also hold the objects passed in them, so a test that counts
    // references has to clear this list before it counts.
    std::vector<std::pair<std::string, Forms::GUIFormArgArrayPtr>> opens;
    void OnBeforeFormOpen(const Forms::OpenGUIFormParams& params, const Forms::GUIFormRecordPtr&) override {
        // A request without form info is still recorded, under an empty name.
        opens.emplace_back(params.formInfo ? params.formInfo->name() : std::string(), params.argArray);
    }
    Engine::Any Last(const std::string& form, const char* key) const {
        // Searches from the newest request backwards, so of two "Confirm" requests the second
        // answers. Requests without arguments are passed over, which lets an older one of the same
        // form answer instead.
        for (auto it = opens.rbegin(); it != opens.rend(); ++it) {
            if (it->first == form && it->second != nullptr) return it->second->Get(key);
        }
        return {};
    }
};

// Puts a logged-in player in front of the embedded server with the game's own flows switched off.
// A test sets up server data, makes a step with MakeStep, starts it, then alternates NextReady and
// Close until the step ends. What the popups were given is read back through the spy.
class EconomyStepsFlowTest : public ServerTests::GameStartTest {
protected:
    // The server's catalogue reads the game's own items, as the embedded one does.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // Without the variable the data folder is looked for under the working directory.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        config.picturesPath = (std::filesystem::path(config.dataPath) / "Pictures").string();
    }
    void BeforeStart(Tools::GameServer::GameServerHost& host) override {
        // Lets a test write straight into a profile: each top-level key of the body replaces that
        // key of the profile data. The tests reconnect afterwards, so that the game takes the
        // change with its next login.
        host.handlers().Add("test.set",
                            [](Tools::GameServer::Session&, const Json& body, Tools::GameServer::Reply& reply) {
                                for (const auto& [key, value] : body.items()) reply.Change(key, value);
                            });
    }
    void SetUp() override {
        GameStartTest::SetUp();
        Start();
    }
    // The test drives the steps itself.
    void Start() {
        for (const char* flow : {"Startup", "RaceFinished", "RaceContinue", "BackToMenu"}) {
            const auto item = Corvel::DB::DBList::GetItem<Corvel::Brolt::AppActionInfo>(flow);
            ASSERT_TRUE(item) << flow;
            // Must be done before StartGame, or the game's flows could show and claim the very
            // results and offers a test has prepared.
            item->enabled = false;
        }
        StartGame();
        ASSERT_TRUE(Reconnect());
        ASSERT_TRUE(AppModules::GetInstance<ServerProfile>()->isLoggedIn());
        spy_ = std::make_shared<ArgsSpy>();
        // The spy sits on the layer of "Confirm" and hears only what opens there. The other popups
        // whose arguments the tests read, "Warning" and "ServerRewardText", have to share that
        // layer.
        const auto info = Item<Forms::GUIFormInfo>("Confirm");
        ASSERT_TRUE(info);
        auto* layer = dynamic_cast<Forms::GUIBaseLayer*>(Forms::GUIFormManager::GetLayer(info->layer()).get());
        ASSERT_NE(layer, nullptr) << "the popups' layer";
        layer->AddEventHandler(spy_);
    }
    static std::string ProfileId() { return AppModules::GetInstance<ServerProfile>()->serverId(); }
    static int32_t Coins() { return AppModules::GetInstance<ServerProfile>()->profileData().GetInt32("Coins@count"); }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    static Forms::GUIFormRecordPtr Record(const char* form) {
        return Forms::GUIFormManagerUtils::FindRecord(Engine::Ref<Forms::IGUIFormInfo>(Item<Forms::GUIFormInfo>(form)));
    }
    // A form without a record counts as not ready, and so does one that is still opening.
    static bool IsReady(const char* form) {
        const Forms::GUIFormRecordPtr record = Record(form);
        return record != nullptr && record->formState() == Forms::GUILayerFormState::Ready;
    }
    static void Close(const char* form) {
        Forms::GUIFormManagerUtils::SimpleClose(Engine::Ref<Forms::IGUIFormInfo>(Item<Forms::GUIFormInfo>(form)), true);
    }
    // Each step gets a node of its own and starts with no popups assigned. A test sets the popups
    // it needs before StartAction; one left out is itself a case here.
    template <typename T>
    T& MakeStep() {
        return Engine::SceneNode::Create("Step").AddComponent<T>();
    }
    // Counts entries whose type and whole text match, so a message logged twice fails a test that
    // expects one.
    int32_t Logged(Engine::LogType type, const std::string& text) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message == text ? 1 : 0;
        return count;
    }
    // Steps until one of the forms is Ready (its name) or the step has ended (none).
    std::optional<std::string> NextReady(const Corvel::Brolt::AppAction& step, const std::vector<const char*>& forms) {
        // The caller has to close the returned form before calling again, or the same popup is
        // reported a second time. With several forms ready at once the last in the list wins. An
        // empty result is what ends the callers' loops.
        std::optional<std::string> ready;
        StepUntil([&] {
            for (const char* form : forms) {
                if (IsReady(form)) ready = form;
            }
            return ready.has_value() || !step.executing();
        });
        return ready;
    }

    // Created only after the login, so forms opened during the start are not in it.
    std::shared_ptr<ArgsSpy> spy_;
};

TEST_F(EconomyStepsFlowTest, SeasonResultsShowSmallestIndexFirstAndAnUnclaimedOneAtMostThreeTimes) {
    // The result numbered 3 is sent ahead of number 1, so the order of the popups below cannot
    // come from the order of the list.
    ASSERT_TRUE(host_->DispatchAs(
        ProfileId(), "test.set",
        Json({{"seasonResults",
               {{{"id", "three"}, {"seasonNumber", 3}, {"rewards", {{{"item", "Coins"}, {"count", 5}}}}},
                {{"id", "one"}, {"seasonNumber", 1}, {"rewards", {{{"item", "Coins"}, {"count", 9}}}}}}}})
            .dump()));
    ASSERT_TRUE(Reconnect());
    auto* seasons = AppModules::GetInstance<Corvel::Brolt::RankedSeasons>();
    ASSERT_NE(seasons, nullptr);
    ASSERT_EQ(seasons->seasonResults().size(), 2u);
    auto& step = MakeStep<Actions::AppActionClaimSeasonRewards>();
    step.messagePopup = Item<Corvel::GUIPopupInfo>("Confirm");
    // Reads the id from the "item" argument of the latest "Confirm" request, or "none" when that
    // holds no season result.
    auto shownId = [this] {
        const auto result = spy_->Last("Confirm", "item").As<std::shared_ptr<Corvel::Brolt::SeasonResultData>>();
        return result != nullptr ? result->id() : std::string("none");
    };

    // Closed unclaimed: shown again, three times in all, then the step gives up.
    ASSERT_TRUE(step.StartAction());
    std::vector<std::string> shown;
    // Closing without a claim brings the same result back. The loop ends when the step gives up
    // and NextReady returns nothing.
    while (NextReady(step, {"Confirm"})) {
        shown.push_back(shownId());
        Close("Confirm");
    }
    // "three" never appears: giving up on the first result ends the whole step instead of moving
    // on to the next.
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "one", "one"}));
    EXPECT_EQ(Logged(Engine::LogType::Warning, "Season result one not claimed"), 1);
    EXPECT_EQ(seasons->seasonResults().size(), 2u) << "kept for the next start";

    // Claimed in the popup: each is shown until none is left.
    const int32_t coins = Coins();
    // The same step object can run again, and its count of showings starts over: "one" is offered
    // once more although the last run gave up on it.
    ASSERT_TRUE(step.StartAction());
    int32_t popups = 0;
    while (NextReady(step, {"Confirm"})) {
        ++popups;
        const Engine::RoutineHandle claim = seasons->ClaimSeasonReward();
        // The claim has to finish before the popup closes; a result still unclaimed at that point
        // would be shown again and spoil the count of popups.
        ASSERT_TRUE(StepUntil([&claim] { return claim.isDone(); }));
        Close("Confirm");
    }
    EXPECT_EQ(popups, 2);
    EXPECT_FALSE(seasons->hasSeasonResult());
    // The two results hold 9 and 5 coins, 14 together.
    EXPECT_EQ(Coins(), coins + 14);
}

TEST_F(EconomyStepsFlowTest, ASeasonPopupThatCannotOpenEndsTheStepAndTheFramesGoOn) {
    ASSERT_TRUE(host_->DispatchAs(ProfileId(), "test.set",
                                  Json({{"seasonResults", {{{"id", "only"}, {"seasonNumber", 2}}}}}).dump()));
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(AppModules::GetInstance<Corvel::Brolt::RankedSeasons>()->hasSeasonResult());
    // The step's messagePopup stays unset, so there is no popup to open for the pending result.
    auto& step = MakeStep<Actions::AppActionClaimSeasonRewards>();
    step.StartAction();
    player.Frames(3);
    // The step must end by itself within the three frames; waiting for a popup that never comes
    // would hold up every step after it.
    EXPECT_FALSE(step.executing());
    EXPECT_EQ(Logged(Engine::LogType::Error, "Season result popup did not open"), 1);
}

TEST_F(EconomyStepsFlowTest, HeldRewardsShowTheirTextThenTheRewardAndAreClaimedAfterIt) {
    // Adds a held reward on the server only. The game learns of it when the rewards are loaded
    // further down.
    const auto add = [&](const Json& reward) {
        const std::optional<std::string> id = host_->AddServerReward(ProfileId(), reward);
        EXPECT_TRUE(id.has_value());
    };
    // The counts 1, 20 and 300 give the sums 1, 21 and 321, so any balance tells which rewards
    // have been claimed so far.
    add({{"reward", Json::array({{{"item", "Coins"}, {"count", 1}}})}});
    // The only one of the three with texts, and so the only one that gets a message popup before
    // its reward.
    add({{"texts", {{"English", "A gift"}, {"Russian", "Podarok"}}},
         {"reward", Json::array({{{"item", "Coins"}, {"count", 20}}})}});
    add({{"reward", Json::array({{{"item", "Coins"}, {"count", 300}}})}});
    auto* profile = AppModules::GetInstance<Corvel::Brolt::ProfileRewards>();
    ASSERT_NE(profile, nullptr);
    // The rewards were added after the login, so they are fetched here; the claim step works on
    // the list this leaves in the profile.
    const Engine::RoutineHandle load = profile->LoadServerRewards();
    ASSERT_TRUE(StepUntil([&load] { return load.isDone(); }));
    ASSERT_EQ(profile->currentServerRewards().size(), 3u);
    ASSERT_NE(Corvel::Brolt::Rewards::instance(), nullptr);
    auto* queue = Corvel::Brolt::Rewards::instance()->queue();
    ASSERT_NE(queue, nullptr);
    // The shipped reward popup has no screen yet: a popup that opens stands in for it.
    queue->rewardItemsPopup = Item<Forms::GUIFormInfo>("Warning");

    const int32_t coins = Coins();
    auto& step = MakeStep<Actions::AppActionClaimServerRewards>();
    step.messagePopup = Item<Corvel::GUIPopupInfo>("Confirm");
    ASSERT_TRUE(step.StartAction());
    std::vector<std::string> shown;
    std::vector<int32_t> coinsAtReward;
    // "Confirm" carries a reward's text and "Warning" stands for the reward itself, so the form's
    // name tells which stage the step has reached.
    while (const std::optional<std::string> form = NextReady(step, {"Confirm", "Warning"})) {
        std::string entry = *form;
        if (*form != "Warning") {
            entry += ":" + spy_->Last(*form, "text").As<std::string>();
        } else {
            // Taken while the reward popup is open, before that reward has been claimed.
            coinsAtReward.push_back(Coins());
        }
        shown.push_back(entry);
        Close(form->c_str());
    }
    // The first and third rewards show only their reward popup; the second shows its text and then
    // its reward.
    EXPECT_EQ(shown, (std::vector<std::string>{"Warning", "Confirm:A gift", "Warning", "Warning"}));
    // Each claim comes after its reward popup: the balance grows one reward at a time.
    EXPECT_EQ(coinsAtReward, (std::vector<int32_t>{coins, coins + 1, coins + 21}));
    EXPECT_EQ(Coins(), coins + 321);
    EXPECT_TRUE(profile->currentServerRewards().empty());
    EXPECT_FALSE(Corvel::Brolt::Rewards::instance()->showingRewards());
}

TEST_F(EconomyStepsFlowTest, NewOffersArePresentedOnceEachInTheOrderOfTheActiveItems) {
    auto* shop = AppModules::GetInstance<Corvel::Brolt::GameShop>();
    auto* marks = AppModules::GetInstance<Corvel::Brolt::ShopNewItems>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(marks, nullptr);
    // Gives null for an unknown id. The casts below fail on null, so the later dereferences are
    // reached only with both offers present.
    const auto find = [shop](const char* id) -> std::shared_ptr<Corvel::Brolt::ShopItem> {
        for (const auto& item : shop->shopItems)
            if (item->id() == id) return item;
        return nullptr;
    };
    // The default catalogue: a bike bundle and a picture offer, both new at the first login,
    // and currency packs, which no presentation takes.
    ASSERT_NE(std::dynamic_pointer_cast<Corvel::Brolt::ShopItemBikeBundle>(find("starter_bundle")), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<Corvel::Brolt::RemoteRewardBundleShopItemData>(find("picture_offer")), nullptr);
    ASSERT_TRUE(marks->IsNew(*find("starter_bundle")));
    ASSERT_TRUE(marks->IsNew(*find("picture_offer")));

    auto& step = MakeStep<Actions::AppActionShowNewSpecialOffers>();
    // The two kinds of offer get different popups, so the form's name shows which kind the step
    // took the offer for.
    step.bundleDetailsPopup = Item<Forms::GUIFormInfo>("Confirm");
    step.remoteRewardBundlePopup = Item<Forms::GUIFormInfo>("Warning");
    const auto shownId = [this](const std::string& form) {
        const auto item = spy_->Last(form, "item").As<std::shared_ptr<Corvel::Brolt::ShopItem>>();
        return form + ":" + (item != nullptr ? item->id() : std::string("none"));
    };
    // One full run of the step: starts it, notes each popup with the offer it was given, closes it
    // and returns the list in order.
    const auto run = [&] {
        std::vector<std::string> shown;
        EXPECT_TRUE(step.StartAction());
        while (const std::optional<std::string> form = NextReady(step, {"Confirm", "Warning"})) {
            shown.push_back(shownId(*form));
            // Viewed as soon as its popup is Ready, before it closes.
            EXPECT_FALSE(marks->IsNew(*spy_->Last(*form, "item").As<std::shared_ptr<Corvel::Brolt::ShopItem>>()));
            Close(form->c_str());
        }
        return shown;
    };

    // A weak pointer adds nothing to the count, and the shared one returned by find is gone after
    // this statement, so the number below covers lasting holders only.
    const std::weak_ptr<Corvel::Brolt::ShopItem> bundle = find("starter_bundle");
    const long holders = bundle.use_count();
    EXPECT_EQ(run(), (std::vector<std::string>{"Confirm:starter_bundle", "Warning:picture_offer"}));
    // Presenting gives back every reference it took: the shop's offer outlives the step.
    spy_->opens.clear();
    // Comparable only because the spy's recorded arguments, which hold the offers too, were
    // dropped just before.
    EXPECT_EQ(bundle.use_count(), holders);
    EXPECT_FALSE(marks->IsNew(*find("starter_bundle")));
    EXPECT_FALSE(marks->IsNew(*find("picture_offer")));
    // The step runs again at every start: nothing is left to present, also after the shop
    // answered its list again (the same offers, reloaded in place).
    EXPECT_TRUE(run().empty());
    // The viewed marks must survive this reload; if they were lost, the next run would present
    // both offers again.
    const Engine::RoutineHandle update = shop->UpdateShopData();
    ASSERT_TRUE(StepUntil([&update] { return update.isDone(); }));
    EXPECT_TRUE(run().empty());
    EXPECT_FALSE(marks->IsNew(*find("starter_bundle")));
}

TEST_F(EconomyStepsFlowTest, AnOfferWhosePopupNeverGotReadyStaysNew) {
    auto* shop = AppModules::GetInstance<Corvel::Brolt::GameShop>();
    auto* marks = AppModules::GetInstance<Corvel::Brolt::ShopNewItems>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(marks, nullptr);
    auto& step = MakeStep<Actions::AppActionShowNewSpecialOffers>();
    // No bundle popup: the bundle is passed over; the picture offer is shown.
    step.remoteRewardBundlePopup = Item<Forms::GUIFormInfo>("Warning");
    ASSERT_TRUE(step.StartAction());
    std::vector<std::string> shown;
    // "Confirm" stays in the list although no offer should use it, so an unexpected popup would
    // show up in the result.
    while (const std::optional<std::string> form = NextReady(step, {"Confirm", "Warning"})) {
        shown.push_back(*form);
        Close(form->c_str());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Warning"}));
    for (const auto& item : shop->shopItems) {
        if (item->id() == "starter_bundle") {
            // Being passed over does not count as viewed: the mark stays, and a later run with a
            // popup can still present the offer.
            EXPECT_TRUE(marks->IsNew(*item));
        } else if (item->id() == "picture_offer") {
            EXPECT_FALSE(marks->IsNew(*item));
        }
    }
}

// The default server: a new profile holds the welcome reward.
class WelcomeRewardFlowTest : public EconomyStepsFlowTest {
protected:
    // Keeps the base settings, since the catalogue still needs the data paths, and adds only the
    // rewards a new profile starts with.
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        EconomyStepsFlowTest::Configure(config);
        config.welcomeRewards = Tools::GameServer::DefaultWelcomeRewards();
    }
};

TEST_F(WelcomeRewardFlowTest, ANewProfileIsWelcomedOnceWithItsTextAndOneHundredCoins) {
    auto* profile = AppModules::GetInstance<Corvel::Brolt::ProfileRewards>();
    ASSERT_NE(profile, nullptr);
    // Plays the two steps in the order they depend on: the first loads the held rewards into the
    // profile, the second shows and claims them. Both are made anew for each run.
    const auto runSteps = [&] {
        auto& load = MakeStep<Actions::AppActionUpdateServerRewards>();
        EXPECT_TRUE(load.StartAction());
        // Claiming before the load has ended could find an empty list and finish without showing
        // anything.
        StepUntil([&load] { return !load.executing(); });
        // The shipped reward popup has no screen yet: a popup that opens stands in for it.
        Corvel::Brolt::Rewards::instance()->queue()->rewardItemsPopup = Item<Forms::GUIFormInfo>("Warning");
        auto& claim = MakeStep<Actions::AppActionClaimServerRewards>();
        claim.messagePopup = Item<Corvel::GUIPopupInfo>("ServerRewardText");
        EXPECT_TRUE(claim.StartAction());
        std::vector<std::string> shown;
        // The text in its shipped popup, then the reward.
        while (const std::optional<std::string> form = NextReady(claim, {"ServerRewardText", "Warning"})) {
            shown.push_back(*form == "ServerRewardText" ? *form + ":" + spy_->Last(*form, "text").As<std::string>()
                                                        : *form);
            Close(form->c_str());
        }
        return shown;
    };
    const int32_t coins = Coins();
    EXPECT_EQ(runSteps(), (std::vector<std::string>{
                              "ServerRewardText:Welcome to the races! Here is a gift to start with.", "Warning"}));
    EXPECT_EQ(Coins(), coins + 100);
    // A later login of the same profile holds nothing more.
    ASSERT_TRUE(Reconnect());
    // The profile on the server is the same one, so an empty run shows that the claim was recorded
    // there and not just in the game.
    EXPECT_TRUE(runSteps().empty());
    EXPECT_EQ(Coins(), coins + 100);
}

}  // namespace EconomyStepsFlowTests
