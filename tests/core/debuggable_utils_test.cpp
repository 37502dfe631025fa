/*
 * Sends messages through the DebuggableUtils calls and inspects the log of a TestPlayer to see
 * which ones came out, with what text and what context. An object's DebugSettings hold one switch
 * per level; a call first asks the object for them and writes only if its level is on and the
 * engine's own filter agrees. A table of all twelve call forms lets the same checks run over
 * plain, formatted and context variants. Further tests cover work that must not happen while a
 * level is off, and the default context of a component.
 */
#include "core/debuggable_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "utility/debugging/print_utils.h"

namespace DebuggableUtilsTests {

using Corvel::DebuggableUtils;
using Corvel::DebugSettings;
using Engine::LogType;

// Debuggable without being an engine object, so it cannot supply a context. It counts how often
// its settings are asked for; the counter is mutable because the getter is const.
class Service final : public Corvel::IDebuggable {
public:
    explicit Service(DebugSettings settings) : settings(settings) {}
    DebugSettings debugSettings() const override {
        ++reads;
        return settings;
    }
    DebugSettings settings;
    mutable int32_t reads = 0;
};

// Debuggable and a component at once, which is the case where the object itself can serve as the
// log context.
class Chatty final : public Engine::Behaviour, public Corvel::IDebuggable {
public:
    DebugSettings debugSettings() const override { return DebugSettings::CreateDefault(); }
};

TEST(DebugSettings, DefaultIsWarningsAndErrorsAsOneByteEach) {
    const DebugSettings settings = DebugSettings::CreateDefault();
    EXPECT_FALSE(settings.log);
    EXPECT_TRUE(settings.warning);
    EXPECT_TRUE(settings.error);
    // Starts at zero so that the byte not covered by the copy stays zero. The bytes 0 (log), 1
    // (warning), 1 (error) read as a little-endian number give 0x100 + 0x10000 = 0x10100.
    // Reordering or widening the fields would change the result.
    uint32_t bits = 0;
    std::memcpy(&bits, &settings, sizeof(settings));
    EXPECT_EQ(bits, 0x10100u);
    // Empty braces switch everything off, which differs from CreateDefault.
    const DebugSettings unconfigured{};
    EXPECT_FALSE(unconfigured.log || unconfigured.warning || unconfigured.error);
}

// A call form with its label and expected level. The label is more than a message for failures: a
// test searches it for "Format" and "+context" to decide what to expect, so new entries must keep
// to that wording.
struct Form {
    const char* name;
    LogType level;
    std::function<void(const Corvel::IDebuggable&, const Engine::Ref<Engine::Object>&)> call;
};

std::vector<Form> TwelveForms() {
    using Ctx = const Engine::Ref<Engine::Object>&;
    using Item = const Corvel::IDebuggable&;
    // Four forms for each of three levels. The forms without "+context" ignore the second
    // argument; the formatted ones take the context before the format text, the plain ones after
    // the message.
    return {
        {"Log", LogType::Log, [](Item i, Ctx) { DebuggableUtils::Log(i, "m"); }},
        {"Log+context", LogType::Log, [](Item i, Ctx c) { DebuggableUtils::Log(i, "m", c); }},
        {"LogFormat", LogType::Log, [](Item i, Ctx) { DebuggableUtils::LogFormat(i, "m{0}", 1); }},
        {"LogFormat+context", LogType::Log, [](Item i, Ctx c) { DebuggableUtils::LogFormat(i, c, "m{0}", 1); }},
        {"LogWarning", LogType::Warning, [](Item i, Ctx) { DebuggableUtils::LogWarning(i, "m"); }},
        {"LogWarning+context", LogType::Warning, [](Item i, Ctx c) { DebuggableUtils::LogWarning(i, "m", c); }},
        {"LogWarningFormat", LogType::Warning, [](Item i, Ctx) { DebuggableUtils::LogWarningFormat(i, "m{0}", 1); }},
        {"LogWarningFormat+context", LogType::Warning,
         [](Item i, Ctx c) { DebuggableUtils::LogWarningFormat(i, c, "m{0}", 1); }},
        {"LogError", LogType::Error, [](Item i, Ctx) { DebuggableUtils::LogError(i, "m"); }},
        {"LogError+context", LogType::Error, [](Item i, Ctx c) { DebuggableUtils::LogError(i, "m", c); }},
        {"LogErrorFormat", LogType::Error, [](Item i, Ctx) { DebuggableUtils::LogErrorFormat(i, "m{0}", 1); }},
        {"LogErrorFormat+context", LogType::Error,
         [](Item i, Ctx c) { DebuggableUtils::LogErrorFormat(i, c, "m{0}", 1); }},
    };
}

TEST(DebuggableUtils, TwelveFormsWithTheDefaultSwitches) {
    Engine::TestPlayer player;
    const Service service(DebugSettings::CreateDefault());
    const Engine::Ref<Engine::Object> context(&Engine::SceneNode::Create("source"));
    for (const Form& form : TwelveForms()) {
        // The log is emptied per form, so the single-entry check below concerns this form alone.
        player.log().Clear();
        const int32_t readsBefore = service.reads;
        form.call(service, context);
        // Exactly one read, whether or not the message passes. This holds for the suppressed Log
        // forms too, as it is checked before they are skipped.
        EXPECT_EQ(service.reads - readsBefore, 1) << form.name;
        if (form.level == LogType::Log) {
            EXPECT_TRUE(player.log().entries().empty()) << form.name;
            continue;
        }
        ASSERT_EQ(player.log().entries().size(), 1u) << form.name;
        const auto& entry = player.log().entries().front();
        EXPECT_EQ(entry.type, form.level) << form.name;
        const bool formatted = std::string(form.name).find("Format") != std::string::npos;
        // Formatting puts the argument 1 into "m{0}", giving "m1"; the plain forms pass "m"
        // through.
        EXPECT_EQ(entry.message, formatted ? "m1" : "m") << form.name;
        const bool withContext = std::string(form.name).find("+context") != std::string::npos;
        // Tests both directions: the context arrives when given, and is not this node when left
        // out.
        EXPECT_EQ(entry.context == context, withContext) << form.name;
    }
}

TEST(DebuggableUtils, AnUnconfiguredServiceLogsNothing) {
    Engine::TestPlayer player;
    const Service service(DebugSettings{});
    const Engine::Ref<Engine::Object> context(&Engine::SceneNode::Create("source"));
    for (const Form& form : TwelveForms()) form.call(service, context);
    // With all switches off even errors are dropped.
    EXPECT_TRUE(player.log().entries().empty());
}

TEST(DebuggableUtils, EverySwitchOnLetsEveryFormThrough) {
    Engine::TestPlayer player;
    const Service service(DebugSettings{true, true, true});
    for (const Form& form : TwelveForms()) form.call(service, {});
    // Twelve forms over three levels leave four entries per level.
    EXPECT_EQ(player.log().Count(LogType::Log), 4u);
    EXPECT_EQ(player.log().Count(LogType::Warning), 4u);
    EXPECT_EQ(player.log().Count(LogType::Error), 4u);
}

TEST(DebuggableUtils, NothingIsFormattedOrBuiltWhileGatedOff) {
    Engine::TestPlayer player;
    const Service service(DebugSettings::CreateDefault());
    // "{1}" asks for a second argument that is not there, so formatting it must fail. No exception
    // here proves that the text was never formatted; the warning level, which is on, throws for
    // the same input.
    EXPECT_NO_THROW(DebuggableUtils::LogFormat(service, "{1}", 1));
    EXPECT_THROW(DebuggableUtils::LogWarningFormat(service, "{1}", 1), Engine::FormatException);
    int32_t built = 0;
    // A query builds its text only when asked. The counter shows that the suppressed Log never
    // runs it and the error runs it once.
    const auto query = std::make_shared<Corvel::Debugging::PrintUtils::PrintQuery>([&] {
        ++built;
        return std::string("expensive");
    });
    DebuggableUtils::Log(service, query);
    EXPECT_EQ(built, 0);
    DebuggableUtils::LogError(service, query);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(player.log().Has(LogType::Error, "expensive"));
}

TEST(DebuggableUtils, TheEngineFilterGatesToo) {
    Engine::TestPlayer player;
    const Service service(DebugSettings::CreateDefault());
    // The service allows warnings, but the engine now lets only errors through. Both gates have to
    // be open.
    Engine::Log::set_filterLogType(LogType::Error);
    DebuggableUtils::LogWarning(service, "quiet");
    DebuggableUtils::LogError(service, "loud");
    ASSERT_EQ(player.log().entries().size(), 1u);
    EXPECT_TRUE(player.log().Has(LogType::Error, "loud"));
}

TEST(DebuggableUtils, MessagesAsTextAndInPieces) {
    Engine::TestPlayer player;
    const Service service(DebugSettings{true, true, true});
    DebuggableUtils::Log(service, Engine::Any());
    DebuggableUtils::Log(service, 42);
    // Too long for one entry: the 2000 characters are written as two, which is what the count of
    // errors below checks.
    DebuggableUtils::LogError(service, std::string(2000, 'e'));
    EXPECT_TRUE(player.log().Has(LogType::Log, "null"));
    EXPECT_TRUE(player.log().Has(LogType::Log, "42"));
    EXPECT_EQ(player.log().Count(LogType::Error), 2u);
}

TEST(DebuggableUtils, AComponentIsItsOwnContext) {
    Engine::TestPlayer player;
    Chatty& chatty = Engine::SceneNode::Create("chatty").AddComponent<Chatty>();
    const Engine::Ref<Engine::Object> self(&chatty);
    const Engine::Ref<Engine::Object> other(&Engine::SceneNode::Create("other"));
    DebuggableUtils::LogWarning(chatty, "mine");
    // A context that is passed in takes precedence over the component itself.
    DebuggableUtils::LogWarning(chatty, "theirs", other);
    DebuggableUtils::LogErrorFormat(chatty, "{0}", "formatted");
    ASSERT_EQ(player.log().entries().size(), 3u);
    EXPECT_TRUE(player.log().entries()[0].context == self);
    EXPECT_TRUE(player.log().entries()[1].context == other);
    EXPECT_TRUE(player.log().entries()[2].context == self);
    // A plain service has no context of its own.
    const Service service(DebugSettings::CreateDefault());
    DebuggableUtils::LogWarning(service, "plain");
    // The fourth entry, after the three from the component.
    EXPECT_FALSE(player.log().entries()[3].context.IsAssigned());
}

}  // namespace DebuggableUtilsTests
