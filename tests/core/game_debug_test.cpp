/*
 * Checks a component that sets the engine's global log filter when it wakes and puts it back when
 * it is destroyed. The tests configure it directly or through the registry while its node is
 * inactive, then activate the node and read Log::filterLogType. Messages sent through
 * DebuggableUtils show which log types pass the filter.
 */
#include "core/game_debug.h"

#include <gtest/gtest.h>

#include "core/debug_settings.h"
#include "core/debuggable_utils.h"
#include "core/i_debuggable.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/reflection/corvel_types.h"
#include "utility/reflection/reflection_utils.h"

namespace GameDebugTests {

using Corvel::DebuggableUtils;
using Corvel::GameDebug;
using Engine::Log;
using Engine::LogType;

// Has all its settings switched on, so that a message missing from the log is held back by the
// engine filter and not by the sender.
class Warner final : public Corvel::IDebuggable {
public:
    Corvel::DebugSettings debugSettings() const override { return Corvel::DebugSettings{true, true, true}; }
};

TEST(GameDebug, HoldsTheEngineFilterWhileItExists) {
    Engine::TestPlayer player;
    const Warner warner;
    Engine::SceneNode& node = Engine::SceneNode::Create("debug");
    // With the node inactive, the component does not wake inside AddComponent and its field can be
    // set first.
    node.SetActive(false);
    GameDebug& debug = node.AddComponent<GameDebug>();
    debug.filterLogType = LogType::Error;
    // Writing the field alone leaves the engine filter as it was; waking the component applies it.
    EXPECT_EQ(Log::filterLogType(), LogType::Log);
    node.SetActive(true);
    EXPECT_EQ(Log::filterLogType(), LogType::Error);

    DebuggableUtils::LogWarning(warner, "held back");
    DebuggableUtils::LogError(warner, "let through");
    EXPECT_FALSE(player.log().Has(LogType::Warning, "held back"));
    EXPECT_TRUE(player.log().Has(LogType::Error, "let through"));

    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&debug));
    EXPECT_EQ(Log::filterLogType(), LogType::Log);
    DebuggableUtils::Log(warner, "everything again");
    EXPECT_TRUE(player.log().Has(LogType::Log, "everything again"));
}

TEST(GameDebug, FilterCanBeSetAndResetByHand) {
    Engine::TestPlayer player;
    // Here the node is active, so the component wakes with its default, LogType::Log. A later
    // change to the field needs InitFilter to take effect.
    GameDebug& debug = Engine::SceneNode::Create("debug").AddComponent<GameDebug>();
    EXPECT_EQ(Log::filterLogType(), LogType::Log);
    debug.filterLogType = LogType::Warning;
    debug.InitFilter();
    EXPECT_EQ(Log::filterLogType(), LogType::Warning);
    debug.ResetFilter();
    EXPECT_EQ(Log::filterLogType(), LogType::Log);
}

// As scene data makes it: by its stored name, its filter set through the registry.
TEST(GameDebug, MadeByNameAndConfiguredThroughTheRegistry) {
    // The types must be registered before AddComponent can find one by its stored name.
    Corvel::RegisterCorvelTypes();
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("debug");
    node.SetActive(false);
    Engine::Component* component = node.AddComponent("Corvel.GameDebug,Corvel.Utils");
    ASSERT_NE(dynamic_cast<GameDebug*>(component), nullptr);
    EXPECT_TRUE(Corvel::Reflection::ReflectionUtils::SetFieldValue(Engine::Reflect::Instance::Of(component),
                                                                   "filterLogType", Engine::Any(LogType::Warning)));
    node.SetActive(true);
    EXPECT_EQ(Log::filterLogType(), LogType::Warning);
}

}  // namespace GameDebugTests
