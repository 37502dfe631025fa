/*
 * Plays a one-second placeholder advert over a game in a real window and judges it by screenshots,
 * raised events and key state. The fixture sets up a blue camera and hands the advert service to
 * the device; the test then shows the advert, runs frames and pushes SDL keys. Pushed keys wait in
 * SDL's queue, so each push is followed by a frame before its effect is checked.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/scene_node.h"
#include "engine/device/advert_service.h"
#include "engine/device/device_services.h"
#include "engine/device/local_advert_service.h"
#include "engine/math/color.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "support/window_test.h"

namespace AdvertWindowTests {

using Engine::AdvertService;
using Texts = std::vector<std::string>;

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A blue game under the stand-in's placeholder advert of one second.
class AdvertWindowTest : public TestSupport::WindowTest {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        WindowTest::SetUp();
        // Without a window the service is never made and service_ stays null, which is why the
        // test body checks the window again before using it.
        if (window == nullptr) return;
        Engine::Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        camera.set_clearFlags(Engine::CameraClearFlags::SolidColor);
        camera.set_backgroundColor(Engine::Color(0, 0, 1, 1));
        auto service =
            std::make_unique<Engine::LocalAdvertService>(std::make_unique<Engine::MemoryAdViewSource>(), 1.0);
        // The raw pointer is taken before the move, since the device owns the service from then on
        // and the local unique_ptr is left empty.
        service_ = service.get();
        player->context().device().set_advertService(std::move(service));
        service_->rewardedVideoRewarded.Add(
            [this](const std::string&, const std::string&) { events_.push_back("rewarded"); });
        service_->rewardedVideoClosed.Add([this] { events_.push_back("closed"); });
        service_->Start("", {AdvertService::Unit::RewardedVideo});
    }
    // The screenshot's pixel at a share of the width, `y` pixels from the bottom, as bytes.
    std::vector<int> Pixel(float share, int32_t y) {
        const auto shot = Screenshot();
        const Engine::Color color = shot->GetPixel(static_cast<int32_t>(share * shot->width()), y);
        // Adding a half rounds to the nearest byte; a channel stored slightly under 96 / 255 would
        // otherwise be cut to 95.
        return {static_cast<int>(color.r * 255 + 0.5f), static_cast<int>(color.g * 255 + 0.5f),
                static_cast<int>(color.b * 255 + 0.5f)};
    }

    Engine::LocalAdvertService* service_ = nullptr;
    Texts events_;
};

const std::vector<int> kBlue{0, 0, 255};
const std::vector<int> kPanel{96, 96, 96};
const std::vector<int> kBar{230, 230, 230};

TEST_F(AdvertWindowTest, ThePlaceholderCoversTheGameTakesItsKeysAndEscapeSkipsIt) {
    if (window == nullptr) GTEST_SKIP() << "no display";
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Pixel(0.5f, 120), kBlue);
    service_->ShowRewardedVideo("AdsCoins");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(Pixel(0.5f, 120), kPanel);
    // The bar along the bottom runs nearly the whole width at first...
    EXPECT_EQ(Pixel(0.9f, 4), kBar);
    // With the three frames above, 33 have run. The samples at 0.3 and 0.7 leave a wide margin
    // around the middle, so the bar's end need not be exact.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    // ...and about half of it after half the time.
    EXPECT_EQ(Pixel(0.3f, 4), kBar);
    EXPECT_EQ(Pixel(0.7f, 4), kPanel);
    EXPECT_EQ(Pixel(0.7f, 60), kPanel);

    // A key under the advert reaches no game input.
    PushKey(SDLK_SPACE, true);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Engine::Input::GetKeyDown(Engine::KeyCode::Space));
    EXPECT_FALSE(Engine::Input::GetKey(Engine::KeyCode::Space));
    // The key is released so that it doesn't stay held for the frames that follow.
    PushKey(SDLK_SPACE, false);
    ASSERT_TRUE(Frame());

    PushKey(SDLK_ESCAPE, true);
    ASSERT_TRUE(Frame());
    // Comparing the whole list also shows that skipping granted no reward and that the close was
    // raised once.
    EXPECT_EQ(events_, Texts{"closed"});
    PushKey(SDLK_ESCAPE, false);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Pixel(0.5f, 120), kBlue);
    EXPECT_FALSE(service_->showing());
}

}  // namespace AdvertWindowTests
