/*
 * Checks the path of a log entry from the caller to the sink. A logger hands an entry on only if
 * logging is enabled and the filter lets its kind through, and adds a stack trace only for kinds
 * set to have one. The first tests use a logger of their own with a capturing sink, while the
 * later ones go through the static Log calls, which use the current player's logger. Stack capture
 * and the registered names of the log kinds are tested at the end.
 */
#include "engine/core/logger.h"

#include <gtest/gtest.h>

#include "engine/reflect/engine_types.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/stack_trace.h"
#include "engine/core/test_player.h"

namespace CoreTest {

// Outside the anonymous namespace, so its symbol is exported and has a name in the trace.
[[gnu::noinline]] std::vector<Engine::StackFrame> CaptureFromHere() { return Engine::StackTrace::Capture(); }

}  // namespace CoreTest

namespace LoggerTests {

using Engine::LogType;

// The filter names the least severe kind that still passes. Warning drops Log but lets Warning and
// Assert through, and Exception drops even Error.
TEST(Logger, FilterPassesItsKindAndMoreSevere) {
    struct Case {
        LogType filter;
        LogType entry;
        bool passes;
    };
    const Case cases[] = {
        {LogType::Log, LogType::Log, true},
        {LogType::Log, LogType::Error, true},
        {LogType::Warning, LogType::Log, false},
        {LogType::Warning, LogType::Warning, true},
        {LogType::Warning, LogType::Assert, true},
        {LogType::Error, LogType::Warning, false},
        {LogType::Error, LogType::Exception, true},
        {LogType::Exception, LogType::Error, false},
        {LogType::Exception, LogType::Exception, true},
    };
    for (const auto& c : cases) {
        // A new logger and sink for each case, so the count can only be one or zero.
        Engine::Logger logger;
        auto sink = std::make_shared<Engine::CaptureLogSink>();
        logger.set_sink(sink);
        logger.set_filterLogType(c.filter);
        logger.Write(c.entry, "x");
        EXPECT_EQ(sink->entries().size(), c.passes ? 1u : 0u)
            << static_cast<int>(c.filter) << " " << static_cast<int>(c.entry);
    }
}

// Uses Exception, which passes even the strictest filter, so only the switch can be what stops it.
TEST(Logger, DisabledWritesNothing) {
    Engine::Logger logger;
    auto sink = std::make_shared<Engine::CaptureLogSink>();
    logger.set_sink(sink);
    logger.set_logEnabled(false);
    logger.Write(LogType::Exception, "x");
    EXPECT_TRUE(sink->entries().empty());
}

// Only Warning is set to Full. Error was never set and must report None, so its entry carries no
// trace.
TEST(Logger, StackTraceOnlyForKindsThatAskForIt) {
    Engine::Logger logger;
    auto sink = std::make_shared<Engine::CaptureLogSink>();
    logger.set_sink(sink);
    logger.SetStackTraceLogType(LogType::Warning, Engine::StackTraceLogType::Full);
    logger.Write(LogType::Warning, "with");
    logger.Write(LogType::Error, "without");
    ASSERT_EQ(sink->entries().size(), 2u);
    EXPECT_FALSE(sink->entries()[0].stackTrace.empty());
    EXPECT_TRUE(sink->entries()[1].stackTrace.empty());
    EXPECT_EQ(logger.GetStackTraceLogType(LogType::Error), Engine::StackTraceLogType::None);
}

TEST(Logger, ASinkThatThrowsOrLogsDoesNotHurtTheCaller) {
    // Misbehaves in both ways at once: it logs from inside Write and then throws.
    struct Echo : Engine::LogSink {
        Engine::Logger* logger = nullptr;
        int writes = 0;
        void Write(const Engine::LogEntry&) override {
            ++writes;
            logger->Write(LogType::Log, "again");  // would recurse
            throw std::runtime_error("sink down");
        }
    };
    Engine::Logger logger;
    auto sink = std::make_shared<Echo>();
    sink->logger = &logger;
    logger.set_sink(sink);
    // The logger has to keep the sink's exception to itself, since a log call must not break the
    // code that makes it.
    EXPECT_NO_THROW(logger.Write(LogType::Error, "x"));
    // A count of one shows that the nested call never reached the sink; otherwise each write would
    // start another without end.
    EXPECT_EQ(sink->writes, 1);
}

// Worker threads and the main thread log at once, through the current player's logger:
// the capture sink gets every line, each thread's in the order it wrote them.
TEST(Log, LinesFromManyThreadsAllArriveInTheirOrder) {
    Engine::TestPlayer player;
    auto sink = std::make_shared<Engine::CaptureLogSink>();
    // Replaces the sink of the current player's logger, so the lines are read from this sink and
    // not from player.log().
    Engine::PlayerContext::Require().logger().set_sink(sink);
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    // Each line holds the thread number and a running number, such as "2 17", which is all the
    // check below needs to rebuild the order.
    auto writeLines = [](int thread) {
        for (int i = 0; i < kLines; ++i) Engine::Log::Info(std::to_string(thread) + " " + std::to_string(i));
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the main thread writes as number 0, giving four writers and 1200 lines.
    for (int t = 1; t < kThreads; ++t) workers.emplace_back(writeLines, t);
    writeLines(0);
    // All writers must be done before the entries are read below, as the test takes no lock of its
    // own.
    for (auto& worker : workers) worker.join();

    ASSERT_EQ(sink->entries().size(), static_cast<size_t>(kThreads * kLines));
    // Holds the next number expected from each thread. Lines of different threads may mix freely,
    // but "2 17" is right only while next[2] is 17, which then becomes 18.
    int next[kThreads] = {};
    for (const auto& entry : sink->entries()) {
        const size_t space = entry.message.find(' ');
        const int thread = std::stoi(entry.message.substr(0, space));
        EXPECT_EQ(std::stoi(entry.message.substr(space + 1)), next[thread]++) << entry.message;
    }
}

// Six calls give five entries, because an assert whose condition holds writes nothing.
TEST(Log, FacadeWritesKindsTextAndContext) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("Ctx");
    Engine::Log::Info("info");
    Engine::Log::Warning("warn", Engine::Ref<Engine::Object>(&node));
    Engine::Log::Error("err");
    Engine::Log::Assert(true, "not written");
    Engine::Log::Assert(false, "assert");
    Engine::Log::Exception(std::invalid_argument("thrown"));
    // A reference, not a copy, so the last check also sees whether the filtered warning was added.
    const auto& entries = player.log().entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].type, LogType::Log);
    EXPECT_EQ(entries[1].context.get(), &node);
    EXPECT_EQ(entries[2].message, "err");
    EXPECT_EQ(entries[3].type, LogType::Assert);
    EXPECT_EQ(entries[4].type, LogType::Exception);
    EXPECT_EQ(entries[4].message, "thrown");
    Engine::Log::set_filterLogType(LogType::Error);
    Engine::Log::Warning("dropped");
    EXPECT_EQ(entries.size(), 5u);
}

// The first frame must be the function that called Capture, not Capture itself. The name is
// searched for as a part, since a function name in a trace can also carry its parameter list.
TEST(StackTrace, StartsAtTheCaller) {
    const auto frames = CoreTest::CaptureFromHere();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.front().function.find("CoreTest::CaptureFromHere"), std::string::npos)
        << Engine::StackTrace::ToText(frames);
}

}  // namespace LoggerTests

namespace LoggerTests {

TEST(LogTypeRegistration, KindsParseFromTheirNames) {
    Engine::Reflect::RegisterEngineTypes();
    const Engine::Reflect::Type* type = Engine::Reflect::Registry::FindType("Engine.LogType,Engine");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->Enumeration(), nullptr);
    // With true as the second argument the lower-case text still finds Warning.
    EXPECT_EQ(type->Enumeration()->Parse("warning", true), static_cast<int64_t>(Engine::LogType::Warning));
}

}  // namespace LoggerTests
