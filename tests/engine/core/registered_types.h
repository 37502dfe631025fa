#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/shared_object.h"
#include "engine/math/vector3.h"

namespace CoreTest {

// A record held by value that carries a handle.
struct Link {
    Engine::Ref<Engine::Transform> target;
    float weight = 0.0f;
};

// A registered shared object, passed to messages.
class Memo : public Engine::SharedObject {
public:
    std::string text;
};

// A registered behaviour with stored fields of every kind a clone copies.
class Gauge : public Engine::Behaviour {
public:
    float value = 0.0f;
    std::string label;
    Engine::Vector3 offset;
    Engine::Ref<Engine::Transform> pivot;
    Engine::Ref<Gauge> buddy;
    std::vector<Engine::Ref<Engine::Component>> watched;
    std::vector<Link> links;
    Link link;
    int notStored = 0;  // registered DoNotStore: a clone keeps the default
    int unregistered = 0;

    std::vector<std::string> heard;

    void Ping() { heard.push_back("Ping"); }
    void Ping(int32_t n) { heard.push_back("Ping " + std::to_string(n)); }
    void Fail() { throw std::runtime_error("gauge failed"); }
    // One-argument messages whose argument is a handle, a shared object, a text view.
    void Hear() { heard.push_back("Hear"); }
    void Hear(Engine::Ref<Gauge> from) { heard.push_back("Hear " + from->name()); }
    void Take() { heard.push_back("Take"); }
    void Take(std::shared_ptr<Memo> memo) { heard.push_back("Take " + memo->text); }
    void Read() { heard.push_back("Read"); }
    void Read(std::string_view text) { heard.push_back("Read " + std::string(text)); }
    Engine::Routine C_Hear(Engine::Ref<Gauge> from);
    Engine::Routine C_Read(std::string_view text);
    Engine::Routine C_Count(int32_t frames);
    Engine::Routine C_Idle();

    int32_t secret() const { return secret_; }
    void set_secret(int32_t v) { secret_ = v; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t secret_ = 0;  // private, registered Stored
};

// A registered component type derived from a registered base, with no fields of its own.
class Needle : public Gauge {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Registers the engine and these types once per test binary.
void RegisterTestTypes();

}  // namespace CoreTest
