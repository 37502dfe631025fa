/*
 * Exercises the copying helpers of JsonConvertUtils: merging, replacing contents, cloning,
 * converting to another object kind, and copying lists and single values. The rule behind them is
 * that a copy shares no container or text with its source. The tests check it by comparing
 * addresses, by changing the copy, and by watching the parser's arena byte count fall back once
 * the source is released. Copying recurses through the values and is bounded by depth, so that
 * nesting beyond the limit and cycles end in DepthLimitException.
 */
#include "core/json/json_convert_utils.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "core/json/hash.h"
#include "core/json/json_describe.h"
#include "core/json/json_text.h"
#include "engine/lang/errors.h"

namespace JsonConvertUtilsTests {

using CoreTests::Describe;
using Corvel::Json::AsJsonObject;
using Corvel::Json::Hash;
using Corvel::Json::JsonConvertUtils;
using Corvel::Json::JsonList;
using Corvel::Json::JsonObject;
using Corvel::Json::JsonText;

TEST(JsonConvertUtils, MergeFromReplacesOneLevelDeepWithCopies) {
    const auto target = Hash::FromString(R"({"a":{"y":2},"b":1})");
    const auto source = Hash::FromString(R"({"a":{"x":1}})");
    JsonConvertUtils::MergeFrom(target, source);
    // The objects under a are not combined: {"y":2} gives way to {"x":1} as a whole. The member b
    // has no counterpart in the source and stays.
    EXPECT_EQ(target->ToString(), R"({"a":{"x":1},"b":1})");
    // Different addresses show that the target received its own object and not a second handle to
    // the source's.
    EXPECT_NE(AsJsonObject(*target->Get("a")), AsJsonObject(*source->Get("a")));
}

TEST(JsonConvertUtils, DeepCopyIsIndependentOfItsSource) {
    const auto source = Hash::FromString(R"({"n":1,"o":{"l":[1,{"deep":true}]},"t":"text"})");
    const auto copy = JsonConvertUtils::CloneJsonObject(source);
    EXPECT_EQ(copy->ToString(), source->ToString());
    auto copiedList = AsJsonObject(*copy->Get("o"))->Get("l")->As<std::shared_ptr<JsonList>>();
    // The change is made two levels down, where a copy of the outer object alone would still share
    // the list with its source.
    copiedList->push_back(Engine::Any(2));
    EXPECT_EQ(source->ToString(), R"({"n":1,"o":{"l":[1,{"deep":true}]},"t":"text"})");
    EXPECT_NE(AsJsonObject(*copy->Get("o")), AsJsonObject(*source->Get("o")));

    // Copies take the asked kind of object.
    const auto plain = JsonConvertUtils::ConvertJsonObject<JsonObject>(source);
    EXPECT_EQ(std::dynamic_pointer_cast<Hash>(plain), nullptr);
    // The asked kind applies to nested objects too, not just to the root.
    EXPECT_EQ(dynamic_cast<const Hash*>(AsJsonObject(*plain->Get("o"))), nullptr);
    // Describe shows members and value kinds but not the kind of object, so a plain object and a
    // Hash with equal contents compare equal here.
    EXPECT_EQ(Describe(Engine::Any(plain)), Describe(Engine::Any(source)));
}

TEST(JsonConvertUtils, CopyListMakesPlainListsAndTextsOfTheirOwn) {
    const auto list = JsonConvertUtils::CopyList(Engine::Any(std::array<float, 3>{1.5f, 0.0f, -2.0f}));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    // Items keep the number type they had: a float is not widened to double on the way into the
    // list.
    EXPECT_TRUE((*list)[0].Is<float>());
    EXPECT_EQ((*list)[2].As<float>(), -2.0f);
    // A value that is not a list gives a null pointer and no exception.
    EXPECT_EQ(JsonConvertUtils::CopyList(Engine::Any(5)), nullptr);
    const Engine::Any text = std::string(100, 'x');
    const Engine::Any copy = JsonConvertUtils::CopyValue(text);
    ASSERT_NE(copy.GetIf<std::string>(), nullptr);
    // GetIf points at the stored text itself, so equal addresses would mean that both values share
    // one text.
    EXPECT_NE(copy.GetIf<std::string>(), text.GetIf<std::string>());
    EXPECT_EQ(*copy.GetIf<std::string>(), *text.GetIf<std::string>());
}

// A reply as the server sends one, ~140 KB: records with short and long texts, numbers,
// nested objects and lists.
std::string Reply() {
    // The member c holds one character, for the case below that copies nothing but that text.
    std::string text = R"({"c":"x","records":[)";
    for (int i = 0; i < 1000; ++i) {
        if (i > 0) text += ',';
        text += R"({"id":)" + std::to_string(i) + R"(,"name":"record number )" + std::to_string(i) +
                R"( with a long name","tag":"t","pos":[1.5,2.25,)" + std::to_string(i) +
                R"(],"more":{"flag":true,"note":"café au lait, a text of its own"}})";
    }
    text += "]}";
    return text;
}

TEST(JsonConvertUtils, CopiesKeepNothingOfTheirSourceParseAlive) {
    using Keep = Engine::Any (*)(const std::shared_ptr<Hash>& source);
    const std::pair<const char*, Keep> cases[] = {
        {"clone", [](const auto& source) { return Engine::Any(JsonConvertUtils::CloneJsonObject(source)); }},
        {"merge",
         [](const auto& source) {
             auto target = std::make_shared<Hash>();
             // The member of its own makes this a merge into a filled object, which sets the case
             // apart from the one after it.
             target->SetValue("own", Engine::Any(1));
             JsonConvertUtils::MergeFrom(target, source);
             return Engine::Any(target);
         }},
        {"copy from",
         [](const auto& source) {
             auto target = std::make_shared<Hash>();
             JsonConvertUtils::CopyFrom(target, source);
             return Engine::Any(target);
         }},
        {"a list", [](const auto& source) { return Engine::Any(JsonConvertUtils::CopyList(*source->Get("records"))); }},
        {"a one-character text", [](const auto& source) { return JsonConvertUtils::CopyValue(*source->Get("c")); }},
    };
    const std::string reply = Reply();
    for (const auto& [name, keep] : cases) {
        SCOPED_TRACE(name);
        // The baseline is taken before the parse and anew for each case, since the check is for a
        // return to exactly this count.
        const int64_t before = JsonText::Parser::ArenaBytesInUse();
        auto source = Hash::FromString(reply);
        ASSERT_NE(source, nullptr);
        // Unless parsing raises the count, the equality after the release would prove nothing.
        ASSERT_GT(JsonText::Parser::ArenaBytesInUse(), before);
        const Engine::Any kept = keep(source);
        // The text is taken while the source is still alive, to be compared with the one written
        // after it is gone.
        const std::string text = JsonText::Serialize(kept);
        // Drops the last handle to the parsed root. If kept still held a container or text of that
        // parse, the count would stay above before.
        source.reset();
        EXPECT_EQ(JsonText::Parser::ArenaBytesInUse(), before);
        EXPECT_EQ(JsonText::Serialize(kept), text);
    }
}

TEST(JsonConvertUtils, CopyFromReplacesTheContents) {
    const auto target = Hash::FromString(R"({"old":1})");
    JsonConvertUtils::CopyFrom(target, Hash::FromString(R"({"a":[1],"b":{}})"));
    EXPECT_EQ(target->ToString(), R"({"a":[1],"b":{}})");
    // Onto itself nothing is lost.
    JsonConvertUtils::CopyFrom(target, target);
    // Source and target are one object here, so clearing the target first and copying afterwards
    // would leave {}.
    EXPECT_EQ(target->ToString(), R"({"a":[1],"b":{}})");
}

TEST(JsonConvertUtils, CopiesNestAsDeepAsTheTextIsRead) {
    // An object holding lists nested to depth - 1: `depth` containers in all.
    auto nested = [](int depth) {
        // nested(3) gives {"k":[[]]}, which is one object around two lists.
        std::string text = "{\"k\":" + std::string(static_cast<size_t>(depth - 1), '[') +
                           std::string(static_cast<size_t>(depth - 1), ']') + "}";
        return text;
    };
    const auto deepest = Hash::FromString(nested(Corvel::Json::JsonText::kMaxDepth));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(JsonConvertUtils::CloneJsonObject(deepest)->ToString(), nested(Corvel::Json::JsonText::kMaxDepth));
    auto deeper = std::make_shared<Hash>();
    // One more object around the deepest readable value makes kMaxDepth + 1 containers, the first
    // depth that must be refused.
    deeper->SetValue("outer", deepest);
    EXPECT_THROW(JsonConvertUtils::CloneJsonObject(deeper), Engine::DepthLimitException);
}

TEST(JsonConvertUtils, ACycleRaisesInsteadOfOverflowingTheStack) {
    auto hash = std::make_shared<Hash>();
    auto list = std::make_shared<JsonList>();
    // The list holds the hash and the hash holds the list, so following the values never comes to
    // an end.
    list->push_back(Engine::Any(hash));
    hash->SetValue("loop", list);
    EXPECT_THROW(JsonConvertUtils::CloneJsonObject(hash), Engine::DepthLimitException);
    // The two shared_ptrs keep each other alive, so the cycle has to be broken by hand for the
    // objects to be freed.
    hash->Clear();
}

}  // namespace JsonConvertUtilsTests
