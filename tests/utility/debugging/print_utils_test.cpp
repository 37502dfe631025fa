#include "utility/debugging/print_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lang/date_time.h"
#include "engine/reflect/registry.h"
#include "utility/fake_object.h"
#include "utility/reflection/corvel_types.h"

namespace PrintSamples {

namespace Reflect = Engine::Reflect;

class Name : public Engine::SharedObject {
public:
    int32_t a = 1;
    std::string b = "x";
};

class Pair : public Engine::SharedObject {
public:
    std::shared_ptr<Name> first;
    std::shared_ptr<Name> second;
};

class Secretive : public Engine::SharedObject {
public:
    std::string user = "u";
    std::string token = "t0k3n";
    std::string _key = "k3y";
    std::string _stored = "s";
};

struct Point {
    int32_t x = 1;
    int32_t y = 2;
};

class Node : public Engine::SharedObject {
public:
    std::shared_ptr<Node> next;
};

enum class Mood : int32_t { Calm = 0, Cross = 1 };

// The registry describes a list once a registration mentions it.
class Bag : public Engine::SharedObject {
public:
    std::vector<int32_t> numbers;
    std::vector<Point> points;
};

void RegisterSamples() {
    Reflect::Module& module = Reflect::Registry::DefineModule("Corvel.Brolt");
    module.Class<Name>("Print.Samples.Name").Field("a", &Name::a).Field("b", &Name::b);
    module.Class<Pair>("Print.Samples.Pair").Field("first", &Pair::first).Field("second", &Pair::second);
    module.Class<Secretive>("Print.Samples.Secretive")
        .Field("user", &Secretive::user)
        .Field("token", &Secretive::token, Reflect::DoNotLog)
        .Field("_key", &Secretive::_key, Reflect::Private)
        .Field("_stored", &Secretive::_stored, Reflect::Private | Reflect::Stored);
    module.Struct<Point>("Print.Samples.Point").Field("x", &Point::x).Field("y", &Point::y);
    module.Class<Node>("Print.Samples.Node").Field("next", &Node::next);
    module.Class<Bag>("Print.Samples.Bag").Field("numbers", &Bag::numbers).Field("points", &Bag::points);
    module.Enum<Mood>("Print.Samples.Mood").Value("Calm", Mood::Calm).Value("Cross", Mood::Cross);
}

void Register() {
    Corvel::RegisterCorvelTypes();
    Reflect::Registry::RegisterLibrary("utility tests: print samples", &RegisterSamples);
}

}  // namespace PrintSamples

namespace PrintUtilsTests {

using Corvel::Debugging::PrintUtils;
using Engine::Any;
using namespace PrintSamples;

std::string Pretty(const Any& value) { return PrintUtils::PrettyPrint(value)->ToString(); }

TEST(PrintUtils, PrintAllJoinsTheItems) {
    EXPECT_EQ(PrintUtils::PrintAll(std::vector<int32_t>{1, 2, 3})->ToString(), "[1;\t2;\t3]");
    EXPECT_EQ(PrintUtils::PrintAll(std::vector<int32_t>{})->ToString(), "[]");
    EXPECT_EQ(PrintUtils::PrintAll(std::shared_ptr<std::vector<int32_t>>())->ToString(), "[list is null]");
    EXPECT_EQ(PrintUtils::PrintAll(Engine::Enumerable<int32_t>())->ToString(), "[list is null]");
    const std::vector<std::optional<std::string>> items{"a", std::nullopt, "b"};
    EXPECT_EQ(PrintUtils::PrintAll(items, ", ")->ToString(), "[a,  element is null , b]");
    EXPECT_EQ(PrintUtils::PrintAll(std::vector<bool>{true, false})->ToString(), "[True;\tFalse]");
}

TEST(PrintUtils, PrintAllThroughAPrintFunction) {
    const auto twice = [](const int32_t& value) { return value * 2; };
    EXPECT_EQ(PrintUtils::PrintAll(std::vector<int32_t>{1, 2}, twice)->ToString(), "[2;\t4]");
    EXPECT_EQ(PrintUtils::PrintAll(std::vector<int32_t>{1, 2}, twice, "|")->ToString(), "[2|4]");
    const auto nothingForOdd = [](const int32_t& value) {
        return value % 2 == 0 ? std::optional<int32_t>(value) : std::nullopt;
    };
    EXPECT_EQ(PrintUtils::PrintAll(std::vector<int32_t>{1, 2}, nothingForOdd)->ToString(), "[ print is null ;\t2]");
    // The list is read when the text is built, not when the query is made.
    auto shared = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1});
    const auto query = PrintUtils::PrintAll(shared);
    shared->push_back(2);
    EXPECT_EQ(query->ToString(), "[1;\t2]");
}

TEST(PrintUtils, PrintQueryRunsItsFunctionOnce) {
    int32_t calls = 0;
    const PrintUtils::PrintQuery query([&] {
        ++calls;
        return "text " + std::to_string(calls);
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(query.ToString(), "text 1");
    EXPECT_EQ(query.ToString(), "text 1");
    EXPECT_EQ(calls, 1);
    // Boxed, the query is its text.
    auto builder = std::make_shared<std::string>("built");
    const Any boxed(std::make_shared<PrintUtils::PrintQuery>(builder));
    *builder += " later";
    EXPECT_EQ(boxed.ToString(), "built later");
}

TEST(PrintUtils, PrettyPrintShapes) {
    Register();
    EXPECT_EQ(Pretty(Any()), "null");
    EXPECT_EQ(Pretty(Any(true)), "true");
    EXPECT_EQ(Pretty(Any(int32_t{-3})), "-3");
    EXPECT_EQ(Pretty(Any(1.5)), "1.5");
    EXPECT_EQ(Pretty(Any(std::string("say \"hi\""))), "\"say \"hi\"\"");
    EXPECT_EQ(Pretty(Any(FakeObject{7})), "\"Object 7\"");
    EXPECT_EQ(Pretty(Any(Engine::DateTime(2024, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc))),
              "\"2024-01-02T03:04:05.0000000Z\"");
    EXPECT_EQ(Pretty(Any(std::make_shared<Name>())), "{\"&RefIndex\":\"&0\",\"&Type\":\"Name\",\"a\":1,\"b\":\"x\",}");
    EXPECT_EQ(Pretty(Any(std::vector<int32_t>{1, 2})), "{\"&RefIndex\":\"&0\",\"&Type\":\"List`1\",\"list\":[1,2]}");
    EXPECT_EQ(Pretty(Any(Mood::Cross)), "{\"&RefIndex\":\"&0\",\"&Type\":\"Mood\",}");
}

TEST(PrintUtils, PrettyPrintRefersToObjectsPrintedBefore) {
    Register();
    auto pair = std::make_shared<Pair>();
    pair->first = pair->second = std::make_shared<Name>();
    EXPECT_EQ(Pretty(Any(pair)),
              "{\"&RefIndex\":\"&0\",\"&Type\":\"Pair\","
              "\"first\":{\"&RefIndex\":\"&1\",\"&Type\":\"Name\",\"a\":1,\"b\":\"x\",},"
              "\"second\":{\"&RefIndex\":\"&1\"},}");
    auto node = std::make_shared<Node>();
    node->next = node;
    EXPECT_EQ(Pretty(Any(node)), "{\"&RefIndex\":\"&0\",\"&Type\":\"Node\",\"next\":{\"&RefIndex\":\"&0\"},}");
    node->next.reset();
    // Values are never met again, but take their places in the count.
    EXPECT_EQ(Pretty(Any(std::vector<Point>{Point{}, Point{}})),
              "{\"&RefIndex\":\"&0\",\"&Type\":\"List`1\",\"list\":["
              "{\"&RefIndex\":\"&1\",\"&Type\":\"Point\",\"x\":1,\"y\":2,},"
              "{\"&RefIndex\":\"&2\",\"&Type\":\"Point\",\"x\":1,\"y\":2,}]}");
}

TEST(PrintUtils, PrettyPrintShowsNoSecretsAndStopsAtItsDepth) {
    Register();
    EXPECT_EQ(Pretty(Any(std::make_shared<Secretive>())),
              "{\"&RefIndex\":\"&0\",\"&Type\":\"Secretive\",\"user\":\"u\",\"_stored\":\"s\",}");
    std::vector<const void*> used;
    std::string text;
    PrintUtils::PrettyPrint(Any(std::make_shared<Name>()), used, text, 1);
    EXPECT_EQ(text, "{\"&RefIndex\":\"&0\",\"&Type\":\"Name\",\"a\":,\"b\":,}");
    text.clear();
    PrintUtils::PrettyPrint(Any(1), used, text, 0);
    EXPECT_EQ(text, "");
    // A chain longer than the depth limit ends in empty values, not in a crash.
    auto head = std::make_shared<Node>();
    auto tail = head;
    for (int32_t i = 0; i < 150; ++i) tail = tail->next = std::make_shared<Node>();
    const std::string deep = Pretty(Any(head));
    EXPECT_NE(deep.find("\"&RefIndex\":\"&98\""), std::string::npos);
    EXPECT_EQ(deep.find("\"&RefIndex\":\"&100\""), std::string::npos);
}

}  // namespace PrintUtilsTests
