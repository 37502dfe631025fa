#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/lang/event.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/attribute.h"
#include "engine/reflect/module.h"

// A small hierarchy the registry tests share: interfaces at two levels (one extending
// another), a generic list field, enums, overloads, static and instance members and events.
namespace ReflectSample {

class IShape {
public:
    virtual ~IShape() = default;
    virtual double Area() const = 0;
};

class INamed {
public:
    virtual ~INamed() = default;
    virtual std::string name() const = 0;
};

class ILabelled : public virtual INamed {
public:
    virtual Engine::Event<std::string>& relabelled() = 0;
};

enum class Mode : int32_t { Idle = 0, Running = 2, Paused = 1, Stopped = -1 };
enum class Features : uint8_t { None = 0, Wheels = 1, Engine = 2, Lights = 4, Motor = 3 };

// A marker that stays on the class it is put on.
class LocalMarker : public Engine::Reflect::Attribute {
public:
    bool Inherited() const override { return false; }
};
class SharedMarker : public Engine::Reflect::Attribute {
public:
    explicit SharedMarker(int32_t level) : level(level) {}
    int32_t level;
};

struct Point {
    float x = 0;
    float y = 0;
};

// A registered record with padding after `tag` and no equality of its own.
struct Tagged {
    int8_t tag = 0;
    int32_t value = 0;
};

class Base : public Engine::SharedObject, public virtual IShape {
public:
    int32_t id = 0;
    float weight = 1.5f;
    Point origin;
    static inline int32_t created = 0;
    static inline Engine::Event<> counterChanged;
    Engine::Event<int32_t> changed;

    double Area() const override { return 2.0; }
    int32_t size() const { return size_; }
    void set_size(int32_t value) { size_ = value; }
    int32_t version() const { return version_; }

    int32_t Add(int32_t a) { return total_ += a; }
    int32_t Add(int32_t a, int32_t b) { return total_ += a + b; }
    std::string Add(const std::string& text) { return text + "!"; }
    bool TryGet(const std::string& key, int32_t& value) const {
        if (key != "size") return false;
        value = size_;
        return true;
    }
    void Reset() { total_ = 0; }
    // A result an Any cannot hold, as routines are.
    std::unique_ptr<int32_t> Take() const { return std::make_unique<int32_t>(size_); }
    static int32_t Twice(int32_t value) { return value * 2; }
    static std::string& label() {
        static std::string text = "base";
        return text;
    }
    static void set_label(std::string value) { label() = std::move(value); }

    void OnSizeSet() { ++sizeWrites; }
    int32_t sizeWrites = 0;
    int32_t total() const { return total_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    int32_t _level = 3;

private:
    std::string _secret = "hidden";
    float _cache = 0;
    int32_t size_ = 0;
    int32_t version_ = 7;
    int32_t total_ = 0;
};

class Derived final : public Base, public virtual ILabelled {
public:
    std::vector<int32_t> scores;
    Mode mode = Mode::Idle;
    Features features = Features::None;
    std::shared_ptr<Base> link;
    Engine::Any tag;

    std::string name() const override { return "derived"; }
    Engine::Event<std::string>& relabelled() override { return relabelled_; }
    double Area() const override { return 8.0; }
    // Hides the base's overload of the same parameters.
    int32_t Add(int32_t a) { return a * 100; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::string _nickname = "d";
    Engine::Event<std::string> relabelled_;
};

// Same simple name as Base, another namespace: the simple-name index keeps both, in order.
namespace Other {
class Base : public Engine::SharedObject {
public:
    int32_t other = 0;
};
}  // namespace Other

class Outer : public Engine::SharedObject {
public:
    class Inner : public Engine::SharedObject {};
};

// Made only through a factory of its own.
class Made : public Engine::SharedObject {
public:
    explicit Made(int32_t seed) : seed(seed) {}
    int32_t seed;
};

class Helpers {
public:
    Helpers() = delete;
    static int32_t Square(int32_t value) { return value * value; }
};

template <typename T>
class Box : public Engine::SharedObject {
public:
    T value{};
};

class IntBox : public Box<int32_t> {};

// Registers the sample types once (a second call does nothing) and returns their module.
const Engine::Reflect::Module& RegisterSampleTypes();

}  // namespace ReflectSample
