/*
 * Pins down the identity objects that stand for C++ types at run time. TypeOf yields a pointer,
 * and two types are the same when their pointers are equal, so the tests compare addresses and
 * then read names, flags, size and element through them. An identity is shared by its users, which
 * is why the test that writes to one puts it back.
 */
#include "engine/lang/type_id.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/lang/shared_object.h"

namespace {
// Named apart from every other test file's types: batched files share one anonymous namespace.
struct TypeIdAnonymousPoint {};
}  // namespace

namespace TypeIdTests {

// The unsigned underlying type is what makes the Signed flag absent and uint8_t the element.
enum class Mode : uint8_t { Off, On };
struct Point {
    float x, y;
};
class Widget : public Engine::SharedObject {};
// Cannot be instantiated, so its flags must come from the type alone.
class Shape {
public:
    virtual ~Shape() = default;
    virtual float Area() const = 0;
};

TEST(TypeIdentity, OneIdentityPerTypeIgnoringQualifiers) {
    EXPECT_EQ(Engine::TypeOf<int>(), Engine::TypeOf<int>());
    // References and cv-qualifiers are stripped before the identity is chosen.
    EXPECT_EQ(Engine::TypeOf<const int&>(), Engine::TypeOf<int>());
    EXPECT_EQ(Engine::TypeOf<volatile Point>(), Engine::TypeOf<Point>());
    EXPECT_NE(Engine::TypeOf<int>(), Engine::TypeOf<int64_t>());
    EXPECT_NE(Engine::TypeOf<int>(), Engine::TypeOf<uint32_t>());
}

TEST(TypeIdentity, ReadableNames) {
    EXPECT_EQ(Engine::TypeOf<int>()->name, "int");
    EXPECT_EQ(Engine::TypeOf<std::string>()->name, "std::string");
    EXPECT_EQ(Engine::TypeOf<Point>()->name, "TypeIdTests::Point");
    EXPECT_EQ(Engine::TypeOf<TypeIdAnonymousPoint>()->name, "{anonymous}::TypeIdAnonymousPoint");
    EXPECT_EQ(Engine::TypeOf<Engine::SharedObject>()->name, "Engine::SharedObject");
}

TEST(TypeIdentity, Flags) {
    const auto* mode = Engine::TypeOf<Mode>();
    EXPECT_TRUE(mode->IsEnum());
    EXPECT_TRUE(mode->IsValue());
    EXPECT_FALSE(mode->Has(Engine::TypeFlags::Signed));
    // The meaning of element depends on the kind of type: the underlying type of an enum here, the
    // pointee of a shared pointer and the content of an optional below.
    EXPECT_EQ(mode->element, Engine::TypeOf<uint8_t>());

    EXPECT_TRUE(Engine::TypeOf<int>()->Has(Engine::TypeFlags::Integral | Engine::TypeFlags::Signed));
    EXPECT_TRUE(Engine::TypeOf<double>()->Has(Engine::TypeFlags::FloatingPoint));
    EXPECT_TRUE(Engine::TypeOf<bool>()->Has(Engine::TypeFlags::Bool));
    // Differs from std::is_integral, which is true for bool.
    EXPECT_FALSE(Engine::TypeOf<bool>()->Has(Engine::TypeFlags::Integral));
    EXPECT_TRUE(Engine::TypeOf<char16_t>()->Has(Engine::TypeFlags::Char));
    EXPECT_TRUE(Engine::TypeOf<std::string>()->Has(Engine::TypeFlags::String));
    EXPECT_TRUE(Engine::TypeOf<Point>()->Has(Engine::TypeFlags::TriviallyCopyable));
    EXPECT_EQ(Engine::TypeOf<Point>()->size, sizeof(Point));

    const auto* widget = Engine::TypeOf<Widget>();
    EXPECT_TRUE(widget->IsSharedObject());
    EXPECT_FALSE(widget->IsValue());
    EXPECT_TRUE(Engine::TypeOf<Shape>()->Has(Engine::TypeFlags::Abstract | Engine::TypeFlags::Polymorphic));

    const auto* pointer = Engine::TypeOf<std::shared_ptr<Widget>>();
    EXPECT_TRUE(pointer->Has(Engine::TypeFlags::SharedPointer));
    EXPECT_EQ(pointer->element, widget);
    const auto* optional = Engine::TypeOf<std::optional<int>>();
    EXPECT_TRUE(optional->Has(Engine::TypeFlags::Optional));
    EXPECT_EQ(optional->element, Engine::TypeOf<int>());
}

TEST(TypeIdentity, FindByRuntimeType) {
    const auto* widget = Engine::TypeOf<Widget>();
    EXPECT_EQ(Engine::TypeIdentity::Find(typeid(Widget)), widget);
    // TypeOf is not used for this local type, so the lookup has nothing to find and yields null
    // instead of creating an identity.
    struct NeverAsked {};
    EXPECT_EQ(Engine::TypeIdentity::Find(typeid(NeverAsked)), nullptr);
}

TEST(TypeIdentity, DescriptorSlotIsWritable) {
    // Static, so the address stored in the shared identity stays valid beyond this scope.
    static const int descriptor = 7;
    const auto* point = Engine::TypeOf<Point>();
    point->descriptor = &descriptor;
    EXPECT_EQ(Engine::TypeOf<Point>()->descriptor, &descriptor);
    // Point's identity is also used by other tests, so the slot is emptied again.
    point->descriptor = nullptr;
}

}  // namespace TypeIdTests
