/*
 * Runs the local advert service over a view source whose answers the test sets, and checks which
 * events a show raises and when. A rewarded show asks the source for a token with Begin and
 * confirms it with Complete at its end; the two answers decide between a reward with a close, a
 * close alone and a failure. Events are raised while the player steps and not inside the call, so
 * the tests show, step and then compare the collected texts. Rewarded videos need a Start that
 * names their unit first.
 */
#include "engine/device/local_advert_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/test_player.h"
#include "engine/device/advert_service.h"
#include "engine/device/device.h"
#include "engine/device/device_services.h"

namespace LocalAdvertServiceTests {

using Engine::AdvertService;
using Engine::LocalAdvertService;
using Texts = std::vector<std::string>;

// A view source that answers as the test says, within the call.
class ScriptedSource : public Engine::AdViewSource {
public:
    // When set, the matching call fails with this text; when empty, it succeeds.
    std::optional<std::string> refuseBegin;
    std::optional<std::string> refuseComplete;
    Texts calls;

    void Begin(const std::string& placement, Done done) override {
        calls.push_back("Begin " + placement);
        if (refuseBegin) return done(false, *refuseBegin);
        // The token is built from the placement, so AdsCoins gives token-AdsCoins and can be
        // recognised in the reward event.
        done(true, "token-" + placement);
    }
    void Complete(const std::string& token, Done done) override {
        calls.push_back("Complete " + token);
        if (refuseComplete) return done(false, *refuseComplete);
        done(true, {});
    }
};

// The device's stand-in over a scripted source with an instant placeholder, its events in order.
class LocalAdvertServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = std::make_unique<ScriptedSource>();
        // The raw pointers are taken before the moves, because ownership passes from the test to
        // the service and from there to the device. They stay valid while the player's device
        // keeps this service.
        source_ = source.get();
        auto service = std::make_unique<LocalAdvertService>(std::move(source), 0.0);
        service_ = service.get();
        player.context().device().set_advertService(std::move(service));
        // The events of different kinds go into one list as texts, so the order between kinds is
        // checked as well.
        service_->rewardedVideoRewarded.Add([this](const std::string& placement, const std::string& token) {
            events_.push_back("rewarded " + placement + " " + token);
        });
        service_->rewardedVideoClosed.Add([this] { events_.push_back("closed"); });
        service_->rewardedVideoShowFailed.Add(
            [this](const std::string& error) { events_.push_back("failed " + error); });
        service_->interstitialClosed.Add([this] { events_.push_back("interstitial closed"); });
        service_->interstitialLoadFailed.Add(
            [this](const std::string& error) { events_.push_back("load failed " + error); });
    }

    Engine::TestPlayer player;
    ScriptedSource* source_ = nullptr;
    LocalAdvertService* service_ = nullptr;
    Texts events_;
};

TEST_F(LocalAdvertServiceTest, TheDeviceDefaultIsTheStandInOverMemoryViews) {
    Engine::DeviceServices services;
    auto* local = dynamic_cast<LocalAdvertService*>(&services.advertService());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->placeholderSeconds(), 0.0);
    Texts events;
    local->rewardedVideoRewarded.Add(
        [&events](const std::string&, const std::string& token) { events.push_back("rewarded " + token); });
    local->Start("", {AdvertService::Unit::RewardedVideo});
    for (int i = 0; i < 2; ++i) {
        local->ShowRewardedVideo("AdsCoins");
        // These services belong to no player, so the test itself runs the pass that ends the show.
        services.OnEarlyUpdate(i);
    }
    EXPECT_EQ(events, (Texts{"rewarded local-view-1", "rewarded local-view-2"}));
}

TEST_F(LocalAdvertServiceTest, RewardedVideosComeWithTheRewardedUnit) {
    EXPECT_FALSE(service_->isRewardedVideoAvailable());
    service_->Start("key", {AdvertService::Unit::Interstitial});
    EXPECT_FALSE(service_->isRewardedVideoAvailable());
    service_->Start("key", {AdvertService::Unit::RewardedVideo, AdvertService::Unit::Interstitial});
    EXPECT_TRUE(service_->isRewardedVideoAvailable());
    EXPECT_EQ(service_->calls(), (Texts{"Start(key: Interstitial)", "Start(key: RewardedVideo Interstitial)"}));
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Log,
                                      "Advert service started with the units: RewardedVideo Interstitial"));
}

TEST_F(LocalAdvertServiceTest, ARewardedShowEndsAsItsViewDoes) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        Texts events;
        // Set for an arrangement that acts on a running show, such as Skip; the others must be in
        // place before the show begins.
        bool afterShow = false;
    };
    const std::vector<Case> cases = {
        {"watched", [] {}, {"rewarded AdsCoins token-AdsCoins", "closed"}},
        {"skipped", [this] { service_->Skip(); }, {"closed"}, true},
        {"failed at the start", [this] { service_->FailNextShow("offline"); }, {"failed No advert: offline"}},
        {"a view the source cannot begin",
         [this] { source_->refuseBegin = "HTTP 429"; },
         {"failed No advert: HTTP 429"}},
        {"a completion refused", [this] { source_->refuseComplete = "HTTP 409 Too early"; }, {"closed"}},
    };
    service_->Start("", {AdvertService::Unit::RewardedVideo});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events_.clear();
        // The source is shared by the cases, so a refusal left over from the one before would
        // spoil the next.
        source_->refuseBegin.reset();
        source_->refuseComplete.reset();
        if (!c.afterShow) c.arrange();
        service_->ShowRewardedVideo("AdsCoins");
        if (c.afterShow) c.arrange();
        EXPECT_TRUE(events_.empty());
        player.Step();
        EXPECT_EQ(events_, c.events);
        EXPECT_FALSE(service_->showing());
        // A second step must add nothing: each show reports its end once.
        player.Step();
        EXPECT_EQ(events_, c.events);
    }
    // Of the five cases just the refused completion logs a warning; the shows that could not start
    // are reported through their failure event.
    EXPECT_EQ(player.log().Count(Engine::LogType::Warning), 1);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Warning, "Advert view not completed: HTTP 409 Too early"));
}

TEST_F(LocalAdvertServiceTest, AHeldShowRunsUntilReleasedAndThePlaceholderLastsItsTime) {
    service_->Start("", {AdvertService::Unit::RewardedVideo});
    service_->HoldEnd();
    service_->ShowRewardedVideo("AdsCoins");
    // Without the hold a zero-second placeholder would have ended the show at the first of these
    // steps.
    for (int i = 0; i < 5; ++i) player.Step();
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(service_->showing());
    service_->ReleaseEnd();
    player.Step();
    EXPECT_EQ(events_, (Texts{"rewarded AdsCoins token-AdsCoins", "closed"}));

    events_.clear();
    service_->set_placeholderSeconds(1.0);
    service_->ShowRewardedVideo("AdsCoins");
    // The steps add up to 0.25 s, 0.75 s and 1.25 s, so the one-second placeholder is over in the
    // third.
    player.Step(0.25f);
    player.Step(0.5f);
    EXPECT_TRUE(events_.empty());
    player.Step(0.5f);
    EXPECT_EQ(events_, (Texts{"rewarded AdsCoins token-AdsCoins", "closed"}));
}

TEST_F(LocalAdvertServiceTest, AnInterstitialIsReadyAFrameAfterItsLoadAndLoadsMayFail) {
    // The first two loads fail and the third succeeds, which is why three rounds give two failure
    // texts.
    service_->FailNextLoads(2);
    for (int i = 0; i < 3; ++i) {
        service_->LoadInterstitial();
        EXPECT_FALSE(service_->isInterstitialReady());
        player.Step();
    }
    EXPECT_EQ(events_, (Texts{"load failed No fill", "load failed No fill"}));
    ASSERT_TRUE(service_->isInterstitialReady());
    service_->ShowInterstitial();
    // Showing uses up the loaded advert at once, before its close event arrives.
    EXPECT_FALSE(service_->isInterstitialReady());
    player.Step();
    EXPECT_EQ(events_.back(), "interstitial closed");
}

TEST_F(LocalAdvertServiceTest, EscapeEndsAShowAndNoKeyReachesTheGameUnderIt) {
    auto script = std::make_shared<Engine::ScriptedInputBackend>();
    std::string error;
    ASSERT_TRUE(script->Load(R"([
        {"frame": 1, "key": "Space", "down": true},
        {"frame": 2, "key": "Space", "down": false},
        {"frame": 3, "key": "Escape", "down": true},
        {"frame": 4, "key": "Escape", "down": false},
        {"frame": 5, "key": "Space", "down": true}
    ])",
                             error))
        << error;
    player.set_inputBackend(script);
    service_->Start("", {AdvertService::Unit::RewardedVideo});
    // The hold keeps the show up until Escape; with no placeholder time it would end before the
    // script's frame 3.
    service_->HoldEnd();
    service_->ShowRewardedVideo("AdsCoins");
    std::vector<bool> spaceDown;
    for (int frame = 0; frame < 6; ++frame) {
        player.Step();
        spaceDown.push_back(Engine::Input::GetKeyDown(Engine::KeyCode::Space));
    }
    // Escape ends the show as skipped; Space reaches the game only after it.
    EXPECT_EQ(events_, Texts{"closed"});
    // Index 1 is the script's first Space press, swallowed by the show; index 5 is the second one,
    // after Escape at frame 3 has ended it.
    EXPECT_EQ(spaceDown, (std::vector<bool>{false, false, false, false, false, true}));
}

}  // namespace LocalAdvertServiceTests
