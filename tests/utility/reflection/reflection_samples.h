#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "engine/lang/any.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"
#include "engine/lang/shared_object.h"
#include "engine/math/vector3.h"
#include "engine/reflect/attribute.h"
#include "engine/reflect/module.h"

// Types the reflection helper tests share: a class hierarchy with every kind of field
// mark, records for deep copies, generic bases, a second module and look-alike names.
namespace ReflectionSamples {

class Tagged : public Engine::Reflect::Attribute {
public:
    explicit Tagged(int32_t level) : level(level) {}
    int32_t level;
};

class IWalker {
public:
    virtual ~IWalker() = default;
    virtual int32_t Steps() const = 0;
};

class IRunner : public virtual IWalker {};

class Animal : public Engine::SharedObject, public virtual IWalker {
public:
    int32_t legs = 4;
    std::string name;
    int32_t scratch = 0;        // do-not-store
    int32_t forcedScratch = 0;  // do-not-store and store-this-field
    std::string token;          // do-not-log
    static inline int32_t population = 0;
    Engine::Event<int32_t> barked;
    static inline Engine::Event<> counted;

    int32_t Steps() const override { return legs * 10; }
    int32_t age() const { return _age; }
    void set_age(int32_t value) { _age = value; }
    int32_t weight() const { return _weight; }
    int32_t Speak(int32_t times) { return spoken += times; }
    static int32_t Census() { return population; }
    int32_t spoken = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    int32_t _age = 0;
    int32_t _keptAge = 0;  // protected, store-this-field

private:
    int32_t _id = 0;
    int32_t _stored = 0;  // private, store-this-field
    int32_t _weight = 30;
    int32_t Hidden() const { return _id; }
};

class Dog : public Animal, public virtual IRunner {
public:
    bool goodBoy = true;

    int32_t Fetch() { return ++fetched; }
    std::string Bark() const { return "woof"; }
    bool TryLookup(int32_t key, int32_t& value) const {
        value = key * 10;
        return key > 0;
    }
    template <typename T>
    T Echo(T value) {
        return value;
    }
    int32_t fetched = 0;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t _bones = 0;
};

class Cat : public Animal {
public:
    int32_t lives = 9;
};

// A record held by value.
struct Stat {
    std::string key;
    int32_t value = 0;
    int32_t cache = 0;  // private in the registry, never copied
};

// A plain record registered as a class: held by std::shared_ptr, not a SharedObject.
struct Note {
    std::string text;
};

class Part : public Engine::SharedObject {
public:
    std::string label;
    int32_t count = 0;
    std::vector<int32_t> values;
    std::shared_ptr<Part> next;
    Engine::Vector3 offset;
    Engine::DateTime made;
    int32_t cache = 0;  // private in the registry, never copied
};

class Assembly : public Engine::SharedObject {
public:
    std::vector<std::shared_ptr<Part>> parts;
    std::array<std::array<int32_t, 2>, 3> grid{};
    std::vector<std::vector<Stat>> table;
    std::vector<Stat> stats;
    std::shared_ptr<Note> note;
    std::shared_ptr<std::vector<int32_t>> shared;
    Engine::Any extra;
};

// A class the registry is never told of.
class Stranger : public Engine::SharedObject {
public:
    int32_t x = 0;
};

template <typename T>
class Pool : public Engine::SharedObject {
public:
    T item{};
};
class IntPool : public Pool<int32_t> {};
class AbstractPool : public Pool<float> {
public:
    virtual void Drain() = 0;
};
class IntPoolChild : public IntPool {};

// Registers the samples once (with the game's own types first).
void Register();

// The fixture of the ReflectionUtils tests: the samples are registered before each test.
class ReflectionUtils : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
};

}  // namespace ReflectionSamples
