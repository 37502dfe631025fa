/*
 * Checks what an empty class inherits from Engine::SharedObject: equality by identity, a counted
 * hash code and a type name.
 */
#include "engine/lang/shared_object.h"

#include <gtest/gtest.h>

namespace Sample {
class Crate : public Engine::SharedObject {};
}  // namespace Sample

namespace SharedObjectTests {

TEST(SharedObject, IdentityByDefault) {
    Sample::Crate a, b;
    EXPECT_TRUE(a.Equals(a));
    EXPECT_FALSE(a.Equals(b));
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
}

TEST(SharedObject, HashesComeFromACounterInCreationOrder) {
    Sample::Crate a, b;
    // The difference is 1 only if no other object draws from the counter between a and b.
    EXPECT_EQ(b.GetHashCode(), a.GetHashCode() + 1);
    // A copy is a new object.
    Sample::Crate c(a);
    EXPECT_EQ(c.GetHashCode(), b.GetHashCode() + 1);
    // Assignment creates no object, so c keeps its own hash.
    c = a;
    EXPECT_EQ(c.GetHashCode(), b.GetHashCode() + 1);
}

TEST(SharedObject, ToStringNamesTheDynamicType) {
    Sample::Crate crate;
    const Engine::SharedObject& root = crate;
    EXPECT_EQ(root.ToString(), "Sample::Crate");
}

}  // namespace SharedObjectTests
