#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "engine/lang/shared_object.h"
#include "engine/lang/time_span.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"

// Objects the delegate tests bind to: one property of each kind a binding meets, overloads
// by parameter count, events of zero, one and two arguments, static members, and a scene
// component for engine-object targets.
namespace DelegateSample {

enum class Mode : int32_t { Idle = 0, Running = 1, Stopped = 2 };

class Link : public Engine::SharedObject {
public:
    int32_t id = 0;
};
class SpecialLink : public Link {};

class Dial;

class Meter : public Engine::SharedObject {
public:
    Engine::Ref<Dial> dial() const { return dial_; }
    void set_dial(Engine::Ref<Dial> value) { dial_ = std::move(value); }
    int32_t count() const { return count_; }
    void set_count(int32_t value) { count_ = value; }
    float level() const { return level_; }
    void set_level(float value) { level_ = value; }
    bool on() const { return on_; }
    void set_on(bool value) { on_ = value; }
    const std::string& label() const { return label_; }
    void set_label(std::string value) { label_ = std::move(value); }
    Engine::Any payload() const { return payload_; }
    void set_payload(Engine::Any value) { payload_ = std::move(value); }
    Engine::Color tint() const { return tint_; }
    void set_tint(Engine::Color value) { tint_ = value; }
    Engine::Vector3 position() const { return position_; }
    void set_position(Engine::Vector3 value) { position_ = value; }
    Engine::Vector2 offset() const { return offset_; }
    void set_offset(Engine::Vector2 value) { offset_ = value; }
    Engine::TimeSpan duration() const { return duration_; }
    void set_duration(Engine::TimeSpan value) { duration_ = value; }
    Mode mode() const { return mode_; }
    void set_mode(Mode value) { mode_ = value; }
    std::shared_ptr<Link> link() const { return link_; }
    void set_link(std::shared_ptr<Link> value) { link_ = std::move(value); }
    int32_t readOnly() const { return 11; }
    // Registered with a private getter: writable from data, not readable.
    int32_t secret() const { return secret_; }
    void set_secret(int32_t value) { secret_ = value; }

    static int32_t total() { return total_; }
    static void set_total(int32_t value) { total_ = value; }
    static inline int32_t total_ = 0;

    void Ping() { calls.push_back("Ping()"); }
    void Ping(const std::string& text) { calls.push_back("Ping(" + text + ")"); }
    int32_t Twice(int32_t value) { return value * 2; }
    void Store(int32_t value) { count_ = value; }
    int32_t Sum2(int32_t a, int32_t b) { return a + b; }
    float Sum3(int32_t a, float b, int32_t c) { return static_cast<float>(a) + b + static_cast<float>(c); }
    std::string Join4(std::string a, int32_t b, bool c, float d);
    int32_t Sum5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) { return a + b + c + d + e; }
    std::shared_ptr<Link> MakeLink() { return std::make_shared<Link>(); }
    static int32_t Square(int32_t value) { return value * value; }
    // Registered under two names whose (name, parameter count) keys hash alike.
    int32_t First() { return -1; }
    int32_t Second(int32_t value) { return value; }
    static int32_t Combine(int32_t a) { return a; }
    static int32_t Combine(int32_t a, int32_t b) { return a * 100 + b; }

    Engine::Event<> changed;
    Engine::Event<int32_t> counted;
    Engine::Event<int32_t, int32_t> moved;
    static inline Engine::Event<std::string> announced;

    std::vector<std::string> calls;

private:
    int32_t count_ = 0;
    float level_ = 0.0f;
    bool on_ = false;
    std::string label_;
    Engine::Any payload_;
    Engine::Color tint_;
    Engine::Vector3 position_;
    Engine::Vector2 offset_;
    Engine::TimeSpan duration_;
    Mode mode_ = Mode::Idle;
    std::shared_ptr<Link> link_;
    int32_t secret_ = 0;
    Engine::Ref<Dial> dial_;
};

// Declares nothing of its own: members are found on its base.
class SubMeter : public Meter {};

// A scene component target.
class Dial : public Engine::Behaviour {
public:
    float value() const { return value_; }
    void set_value(float value) { value_ = value; }
    void Turn() { ++turns; }

    Engine::Event<> clicked;
    Engine::Event<float> turned;
    int32_t turns = 0;

private:
    float value_ = 0.0f;
};

// A receiver of events: its member functions are the receivers the tests add and remove.
class Listener {
public:
    void OnChanged() { ++changes; }
    void OnObject(Engine::Any value) { objects.push_back(std::move(value)); }
    void OnText(std::string value) { texts.push_back(std::move(value)); }
    void OnFloat(float value) { floats.push_back(value); }

    int32_t changes = 0;
    std::vector<Engine::Any> objects;
    std::vector<std::string> texts;
    std::vector<float> floats;
};

// Registers the delegate classes and the samples (once per process).
void RegisterSamples();

}  // namespace DelegateSample
