/*
 * Checks a container that keeps components sorted by priority and finds them by C++ type or by
 * registered type. The tests add small named parts and, where order matters, compare the names
 * joined in storage order with an expected string such as "DBAC". That order also decides the
 * lookups, as Get returns the first match and GetComponents lists matches in the same sequence.
 * Lookups by registered type depend on RegisterParts having run, while those by C++ type do not.
 */
#include "core/components/component_storage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lang/shared_object.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace ComponentStorageTests {

using Corvel::Components::ComponentStorage;

struct Part : Engine::SharedObject {
    explicit Part(std::string name) : name(std::move(name)) {}
    std::string name;
};
struct Wheel : Part {
    using Part::Part;
};
// Has no tie to SharedObject, so reaching it from a stored component takes a dynamic cast across
// the class, which needs a polymorphic type on both sides.
struct IGlowing {
    virtual ~IGlowing() = default;
};
struct Lamp : Part, IGlowing {
    using Part::Part;
};
// Equal to any other Twin of the same name.
struct Twin : Part {
    using Part::Part;
    // The cast refuses anything that is not a Twin, so a plain Part with the same name is not
    // equal.
    bool Equals(const Engine::SharedObject& other) const override {
        const auto* o = dynamic_cast<const Twin*>(&other);
        return o != nullptr && o->name == name;
    }
};

// Registered, so that lookups by registered type can see them. Unregistered stays out.
struct Unregistered : Wheel {
    using Wheel::Wheel;
};

void RegisterParts() {
    namespace Reflect = Engine::Reflect;
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("component storage tests", [] {
        Reflect::Module& module = Reflect::Registry::DefineModule("StorageTest");
        module.Interface<IGlowing>("StorageTest.IGlowing");
        module.Class<Part>("StorageTest.Part");
        module.Class<Wheel>("StorageTest.Wheel").Base<Part>();
        // Bases and interfaces are named by hand because the registry knows only what it is told.
        // A lookup for Part or IGlowing by registered type finds a Lamp through this line.
        module.Class<Lamp>("StorageTest.Lamp").Base<Part>().Interface<IGlowing>();
    });
}

template <typename TBase>
std::string Order(const ComponentStorage<TBase>& storage) {
    std::string text;
    for (const auto& entry : storage.internalComponents()) {
        // The cast result is used unchecked, so every stored component must be a Part.
        text += std::dynamic_pointer_cast<Part>(entry.component)->name;
    }
    return text;
}

std::shared_ptr<Part> P(const char* name) { return std::make_shared<Part>(name); }

TEST(ComponentStorage, KeepsAscendingPriorityWithTiesInAddingOrder) {
    ComponentStorage<Part> storage;
    storage.Add(P("A"), 5);
    storage.Add(P("B"));
    storage.Add(P("C"), 5);
    storage.Add(P("D"), -1);
    // D has -1, B the default 0, and A and C share 5 in the order they were added. E then joins
    // with 0, level with B, and lands right behind it.
    EXPECT_EQ(Order(storage), "DBAC");
    storage.Add(P("E"), 0);
    storage.Add(P("F"), 9);
    EXPECT_EQ(Order(storage), "DBEACF");
}

TEST(ComponentStorage, ANeverFilledStorageReadsEmpty) {
    ComponentStorage<Part> storage;
    EXPECT_TRUE(storage.internalComponents().empty());
    EXPECT_FALSE(storage.Remove(P("A")));
    // Clearing a storage that never held anything must do no harm, just as the failed Remove
    // above.
    storage.Clear();
    EXPECT_EQ(storage.Get<Part>(), nullptr);
}

TEST(ComponentStorage, RemoveTakesOutTheFirstOfTwoEqualEntries) {
    ComponentStorage<Part> storage;
    auto a = P("A");
    storage.Add(a, 3);
    storage.Add(P("B"), 2);
    // The same object is now stored twice, with priorities 3 and 1. First means first in storage
    // order, so Remove takes the entry with 1 although it was added last, and B with 2 moves to
    // the front.
    storage.Add(a, 1);
    EXPECT_EQ(Order(storage), "ABA");
    EXPECT_TRUE(storage.Remove(a));
    EXPECT_EQ(storage.internalComponents()[0].priority, 2);
    EXPECT_EQ(Order(storage), "BA");
    EXPECT_TRUE(storage.Remove(a));
    EXPECT_FALSE(storage.Remove(a));
    EXPECT_EQ(Order(storage), "B");
}

TEST(ComponentStorage, RemoveUsesTheComponentsOwnEquality) {
    ComponentStorage<Part> storage;
    storage.Add(std::make_shared<Twin>("T"));
    // Neither argument is the stored object, so identity would fail both times. The second call
    // succeeds through Twin's Equals.
    EXPECT_FALSE(storage.Remove(std::make_shared<Part>("T")));
    EXPECT_TRUE(storage.Remove(std::make_shared<Twin>("T")));
    EXPECT_TRUE(storage.internalComponents().empty());
}

TEST(ComponentStorage, TypedLookupsFindBasesAndInterfacesInStorageOrder) {
    ComponentStorage<> storage;
    storage.Add(std::make_shared<Lamp>("L2"), 2);
    storage.Add(std::make_shared<Wheel>("W1"), 1);
    storage.Add(std::make_shared<Lamp>("L1"), 1);
    storage.Add(std::make_shared<Part>("P0"), 0);

    // By priority, then adding order, the storage reads P0, W1, L1, L2. L1 is therefore the first
    // glowing part even though L2 was added before it.
    EXPECT_EQ(storage.Get<Part>()->name, "P0");
    EXPECT_EQ(storage.Get<Wheel>()->name, "W1");
    EXPECT_EQ(std::dynamic_pointer_cast<Part>(storage.Get<IGlowing>())->name, "L1");
    EXPECT_EQ(storage.Get<Twin>(), nullptr);

    // The old entry shows that the list is emptied before it is filled, and below that this
    // happens even when nothing matches.
    std::vector<std::shared_ptr<IGlowing>> glowing{std::make_shared<Lamp>("stale")};
    storage.GetComponents<IGlowing>(glowing);
    ASSERT_EQ(glowing.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<Part>(glowing[1])->name, "L2");
    std::vector<std::shared_ptr<Twin>> none{std::make_shared<Twin>("stale")};
    storage.GetComponents<Twin>(none);
    EXPECT_TRUE(none.empty());
}

TEST(ComponentStorage, TheComponentsViewIsLiveAndMadeOnce) {
    ComponentStorage<Part> storage;
    EXPECT_EQ(storage.components().Count(), 0);
    auto a = P("A");
    storage.Add(a, 1);
    // Taken while only A is stored. B, added later with a lower priority, must appear through it
    // in front of A, and the reference must still be valid after Clear.
    const auto& view = storage.components();
    auto b = P("B");
    storage.Add(b, 0);
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view[0], b);
    EXPECT_EQ(view.IndexOf(a), 1);
    storage.Clear();
    EXPECT_EQ(&storage.components(), &view);
    EXPECT_EQ(view.Count(), 0);
}

TEST(ComponentStorage, LookupsByRegisteredTypeFindBasesAndInterfaces) {
    RegisterParts();
    namespace Reflect = Engine::Reflect;
    ComponentStorage<> storage;
    storage.Add(std::make_shared<Lamp>("L"), 3);
    storage.Add(std::make_shared<Wheel>("W"), 2);
    storage.Add(std::make_shared<Part>("P"), 1);
    // Sits at the front, yet the lookup for Part skips it because its class is not registered.
    // Only a lookup for the common object type returns it.
    storage.Add(std::make_shared<Unregistered>("U"), 0);

    const auto name = [](const std::shared_ptr<Engine::SharedObject>& c) {
        return c ? std::dynamic_pointer_cast<Part>(c)->name : std::string("none");
    };
    EXPECT_EQ(name(storage.Get(Reflect::Type::Of<Part>())), "P");
    EXPECT_EQ(name(storage.Get(Reflect::Type::Of<Wheel>())), "W");
    EXPECT_EQ(name(storage.Get(Reflect::Type::Of<IGlowing>())), "L");
    EXPECT_EQ(name(storage.Get(Reflect::Type::Object())), "U");  // everything is an object
    EXPECT_EQ(name(storage.Get(nullptr)), "none");

    std::vector<std::shared_ptr<Engine::SharedObject>> result{std::make_shared<Part>("stale")};
    storage.GetComponents(Reflect::Type::Of<Part>(), result);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(name(result[0]), "P");
    EXPECT_EQ(name(result[2]), "L");
    // The three entries from the last call are replaced, not added to.
    storage.GetComponents(Reflect::Type::Of<Lamp>(), result);
    EXPECT_EQ(result.size(), 1u);
}

TEST(ComponentStorage, ClearEmptiesButKeepsTheStorageUsable) {
    ComponentStorage<Part> storage;
    storage.Add(P("A"));
    storage.Clear();
    EXPECT_TRUE(storage.internalComponents().empty());
    storage.Add(P("B"));
    EXPECT_EQ(Order(storage), "B");
}

TEST(ComponentStorage, InsertComponentsToMergesByPriority) {
    ComponentStorage<Part> from;
    from.Add(P("X"), 1);
    ComponentStorage<Part> into;
    into.Add(P("Y"), 1);
    into.Add(P("Z"), 2);
    // X has priority 1, the same as Y, so it goes behind Y and ahead of Z. The source keeps its
    // own entry.
    from.InsertComponentsTo(into);
    EXPECT_EQ(Order(into), "YXZ");
    EXPECT_EQ(Order(from), "X");

    // Source and target are the same list, which grows while its entries are being copied. Only
    // the entries present at the start may be added, so one X becomes two and the call ends.
    from.InsertComponentsTo(from);
    EXPECT_EQ(Order(from), "XX");
}

}  // namespace ComponentStorageTests
