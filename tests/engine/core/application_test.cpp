/*
 * Checks that the static Application calls and the player's ApplicationState work on the same
 * data: settings made on one side are read on the other, and requested URLs are recorded for
 * inspection.
 */
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include "engine/core/application_state.h"
#include "engine/core/test_player.h"

namespace ApplicationTests {

TEST(Application, RecordsRequestsAndAnswersSettings) {
    Engine::TestPlayer player;
    Engine::ApplicationState& state = player.context().application();
    EXPECT_TRUE(Engine::Application::isPlaying());
    EXPECT_EQ(Engine::Application::platform(), "LinuxPlayer");
    state.set_platform("Android");
    EXPECT_EQ(Engine::Application::platform(), "Android");
    Engine::Application::OpenURL("https://example.org/a?b=c");
    ASSERT_EQ(state.openedUrls().size(), 1u);
    EXPECT_EQ(state.openedUrls()[0], "https://example.org/a?b=c");
    // The default is -1 until a rate is set.
    EXPECT_EQ(Engine::Application::targetFrameRate(), -1);
    Engine::Application::set_targetFrameRate(30);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 30);
    EXPECT_FALSE(Engine::Application::isPaused());
    player.Pause(true);
    EXPECT_TRUE(Engine::Application::isPaused());
    EXPECT_FALSE(Engine::Application::isQuitRequested());
    // Quitting takes two stages: the call just marks the request, and the following step sends the
    // quit. Checking quitSent before and after that step pins down the order.
    Engine::Application::Quit();
    EXPECT_TRUE(Engine::Application::isQuitRequested());
    EXPECT_FALSE(player.context().quitSent());
    player.Step();
    EXPECT_TRUE(player.context().quitSent());
}

}  // namespace ApplicationTests
