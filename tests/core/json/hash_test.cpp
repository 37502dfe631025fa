/*
 * Pins Hash as the JSON object that parses from text, keeps its entries in a visible order and
 * prints itself back as JSON. Most checks go through ToString, so they cover entry order and value
 * form at once. The rest cover key comparison, copying from another object or a dictionary, and
 * use across threads.
 */
#include "core/json/hash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "core/json/json_describe.h"
#include "core/json/json_values_utils.h"
#include "engine/lang/dictionary.h"

namespace HashTests {

using CoreTests::Describe;
using Corvel::Json::Hash;
using Corvel::Json::JsonObject;

TEST(Hash, FromStringGivesAnObjectOrNone) {
    // Empty text counts as an empty object, while text of spaces alone gives none.
    const auto empty = Hash::FromString("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0);
    ASSERT_NE(Hash::FromString("{}"), nullptr);
    EXPECT_EQ(Hash::FromString("{}")->Count(), 0);
    // Valid JSON that is no object and malformed JSON such as the unquoted key both give a null
    // pointer, not an exception.
    for (const char* text : {"   ", "[1,2]", "5", "\"x\"", "true", "null", "{a:1}"}) {
        EXPECT_EQ(Hash::FromString(text), nullptr) << text;
    }
}

TEST(Hash, KeepsInsertionOrderAndReusesTheFreedPlace) {
    Hash hash;
    hash.SetValue("a", 1);
    hash.SetValue("b", 2);
    hash.SetValue("c", 3);
    hash.Remove("b");
    // "d" takes the place "b" left, between "a" and "c"; writing "a" again changes its value but
    // not its position.
    hash.SetValue("d", 4);
    hash.SetValue("a", 5);
    EXPECT_EQ(hash.ToString(), R"({"a":5,"d":4,"c":3})");
    hash.Clear();
    hash.SetValue("z", 0);
    EXPECT_EQ(hash.ToString(), R"({"z":0})");
}

TEST(Hash, KeysCompareByExactCodeUnits) {
    Hash hash;
    hash.SetValue("Key", 1);
    hash.SetValue("key", 2);
    hash.SetValue("k\xC3\xA9y", 3);
    EXPECT_EQ(hash.Count(), 3);
    ASSERT_NE(hash.Get("k\xC3\xA9y"), nullptr);
    EXPECT_EQ(hash.Get("KEY"), nullptr);
    // Add refuses a key that is present, where SetValue overwrites it.
    EXPECT_THROW(hash.Add("key", 9), Engine::ArgumentException);
}

TEST(Hash, FromOtherIsAShallowCopy) {
    const auto source = Hash::FromString(R"({"n":1,"child":{"x":1}})");
    const auto copy = Hash::FromOther(*source);
    EXPECT_EQ(copy->ToString(), source->ToString());
    // Both sides hold the same child pointer, so a change inside the child shows in both;
    // replacing "n" below touches the copy alone.
    EXPECT_EQ(Corvel::Json::AsJsonObject(*copy->Get("child")), Corvel::Json::AsJsonObject(*source->Get("child")));
    copy->SetValue("n", 2);
    EXPECT_EQ(Describe(*source->Get("n")), "i1");

    Engine::Dictionary<std::string, int> scores{{"b", 2}, {"a", 1}};
    EXPECT_EQ(Hash::FromOther(scores)->ToString(), R"({"b":2,"a":1})");
}

TEST(Hash, TextFormIsItsJsonTextAndAPlainObjectsIsNot) {
    auto hash = std::make_shared<Hash>();
    hash->SetValue("a", "x");
    EXPECT_EQ(Engine::Any(hash).ToString(), R"({"a":"x"})");
    auto plain = std::make_shared<JsonObject>();
    EXPECT_NE(Engine::Any(plain).ToString(), "{}");
    // CreateEmpty keeps the kind of the object it is called on, even through a base pointer.
    EXPECT_NE(std::dynamic_pointer_cast<Hash>(hash->CreateEmpty()), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Hash>(plain->CreateEmpty()), nullptr);
}

// Replies are read on the socket thread and handed to the main thread: a Hash carries no
// thread-bound state.
TEST(Hash, BuiltOnAnotherThreadReadsOnThisOne) {
    std::shared_ptr<Hash> reply;
    std::thread socket([&reply] { reply = Hash::FromString(R"({"result":true,"messageGuid":"g-1","items":[1,2]})"); });
    // The join orders the write of reply before the reads below; without it they would race.
    socket.join();
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(Corvel::Json::JsonValuesUtils::GetBool(*reply, "result"));
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(*reply, "messageGuid"), "g-1");
    Corvel::Json::JsonValuesUtils::Set(*reply, "handled", true);
    EXPECT_EQ(reply->ToString(), R"({"result":true,"messageGuid":"g-1","items":[1,2],"handled":true})");
}

}  // namespace HashTests
