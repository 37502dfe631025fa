#include "utility/debugging/engine_debug_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/logger.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/core/time_source.h"
#include "engine/lang/text.h"

namespace EngineDebugUtilsTests {

using Corvel::Debugging::EngineDebugUtils;
using Corvel::Debugging::PrintUtils;
using Engine::Any;
using Engine::Log;
using Engine::LogType;
using Engine::StackFrame;
using Engine::StackTraceLogType;

std::vector<int32_t> Lengths(const Engine::CaptureLogSink& log) {
    std::vector<int32_t> lengths;
    for (const auto& entry : log.entries()) lengths.push_back(Engine::Text::Length16(entry.message));
    return lengths;
}

TEST(EngineDebugUtils, SeparateLogCutsLongTextsInto1024UnitPieces) {
    Engine::TestPlayer player;
    ASSERT_EQ(Log::GetStackTraceLogType(LogType::Log), StackTraceLogType::None);
    const std::string text(2500, 'x');
    EngineDebugUtils::SeparateLog(LogType::Log, Any(text));
    EXPECT_EQ(Lengths(player.log()), (std::vector<int32_t>{1024, 1024, 452}));
    std::string joined;
    for (const auto& entry : player.log().entries()) {
        EXPECT_EQ(entry.type, LogType::Log);
        EXPECT_TRUE(entry.stackTrace.empty());
        joined += entry.message;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(Log::GetStackTraceLogType(LogType::Log), StackTraceLogType::None);

    player.log().Clear();
    EngineDebugUtils::SeparateLog(LogType::Warning, Any(std::string(1024, 'y')));
    EXPECT_EQ(Lengths(player.log()), (std::vector<int32_t>{1024}));
    player.log().Clear();
    EngineDebugUtils::SeparateLog(LogType::Error, Any(std::string()));
    EXPECT_TRUE(player.log().entries().empty());
    EngineDebugUtils::SeparateLog(LogType::Error, Any());
    EXPECT_TRUE(player.log().Has(LogType::Error, "null"));
}

TEST(EngineDebugUtils, SeparateLogNeverSplitsACodePoint) {
    Engine::TestPlayer player;
    // 1023 units, then a character of two units that would straddle the cut.
    const std::string text = std::string(1023, 'a') + "\xF0\x9F\x98\x80" + "b";
    EngineDebugUtils::SeparateLog(LogType::Log, Any(text));
    ASSERT_EQ(Lengths(player.log()), (std::vector<int32_t>{1023, 3}));
    EXPECT_EQ(player.log().entries()[1].message,
              "\xF0\x9F\x98\x80"
              "b");
}

TEST(EngineDebugUtils, SeparateLogCarriesTheContext) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("speaker");
    const Engine::Ref<Engine::Object> context(&node);
    EngineDebugUtils::SeparateLog(LogType::Warning, context, Any(std::string(1500, 'z')));
    ASSERT_EQ(player.log().entries().size(), 2u);
    for (const auto& entry : player.log().entries()) EXPECT_TRUE(entry.context == context);
}

TEST(EngineDebugUtils, SeparateLogAppendsItsOwnStackAndRestoresTheSetting) {
    Engine::TestPlayer player;
    Log::SetStackTraceLogType(LogType::Warning, StackTraceLogType::ScriptOnly);
    EngineDebugUtils::SeparateLog(LogType::Warning, Any(std::string("careful")));
    ASSERT_FALSE(player.log().entries().empty());
    const auto& first = player.log().entries().front();
    EXPECT_EQ(first.message.rfind("careful\n", 0), 0u);
    for (const auto& entry : player.log().entries()) EXPECT_TRUE(entry.stackTrace.empty());
    EXPECT_EQ(Log::GetStackTraceLogType(LogType::Warning), StackTraceLogType::ScriptOnly);
}

class ThrowingSink final : public Engine::LogSink {
public:
    void Write(const Engine::LogEntry&) override { throw std::runtime_error("sink failed"); }
};

TEST(EngineDebugUtils, SeparateLogRestoresTheSettingWhenWritingFails) {
    Engine::TestPlayer player;
    player.context().logger().set_sink(std::make_shared<ThrowingSink>());
    Log::SetStackTraceLogType(LogType::Error, StackTraceLogType::Full);
    EXPECT_NO_THROW(EngineDebugUtils::SeparateLog(LogType::Error, Any(std::string("boom"))));
    EXPECT_EQ(Log::GetStackTraceLogType(LogType::Error), StackTraceLogType::Full);
    // A message whose text cannot be built fails once the setting has been changed for it;
    // the setting comes back all the same.
    const Any failing(
        std::make_shared<PrintUtils::PrintQuery>([]() -> std::string { throw std::runtime_error("no text"); }));
    EXPECT_THROW(EngineDebugUtils::SeparateLog(LogType::Error, failing), std::runtime_error);
    EXPECT_EQ(Log::GetStackTraceLogType(LogType::Error), StackTraceLogType::Full);
}

TEST(EngineDebugUtils, StackTraceToStringFormatsEachFrame) {
    struct Case {
        StackFrame frame;
        const char* text;
    };
    const Case cases[] = {
        {{"", "", "", 0}, "Unknown method"},
        {{"Corvel::Debugging::EngineDebugUtils::SeparateLog(Engine::LogType, Engine::Any const&)", "", "", 0},
         "Corvel.Debugging.EngineDebugUtils:SeparateLog(LogType, Any const&)"},
        {{"Race::Track::Lap() const", "", "track.cpp", 12}, "Race.Track:Lap() at (track.cpp:12)"},
        {{"main", "", "", 0}, "global.:main()"},
        {{"(anonymous namespace)::Helper::Run(std::vector<int, std::allocator<int> > const&)", "", "", 0},
         "(anonymous namespace).Helper:Run(vector<int, std::allocator<int> > const&)"},
        {{"int Ns::Box<int>::Get<int>(int)", "", "", 0}, "Ns.Box<int>:Get<int>(int)"},
        {{"Ns::Call::operator()(float, bool)", "", "", 0}, "Ns.Call:operator()(float, bool)"},
        {{"Ns::Key::operator<(Ns::Key const&) const", "", "", 0}, "Ns.Key:operator<(Key const&)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngineDebugUtils::StackTraceToString({c.frame}, false), c.text) << c.frame.function;
    }
    const std::vector<StackFrame> two{{"", "", "", 0}, {"", "", "", 0}};
    EXPECT_EQ(EngineDebugUtils::StackTraceToString(two, false), "Unknown method\nUnknown method");
    EXPECT_EQ(EngineDebugUtils::StackTraceToString(two, true), "\nUnknown method\nUnknown method");
    EXPECT_EQ(EngineDebugUtils::ToPrintQuery(two)->ToString(), "Unknown method\nUnknown method");
}

TEST(EngineDebugUtils, LogLineAndElapsedTime) {
    Engine::TestPlayer player;
    EngineDebugUtils::LogLine(LogType::Warning);
    EXPECT_TRUE(player.log().Has(LogType::Warning, std::string(32, '-')));
    const float from = Engine::Time::realtimeSinceStartup();
    player.clock().Advance(1.5);
    EXPECT_FLOAT_EQ(EngineDebugUtils::ElapsedSeconds(from), 1.5f);
    EXPECT_FLOAT_EQ(EngineDebugUtils::ElapsedMilliseconds(from), 1500.0f);
    EXPECT_EQ(EngineDebugUtils::MaxLogSize(), 1024);
}

}  // namespace EngineDebugUtilsTests
