#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/reflect/module.h"

namespace SceneTest {

// A light-like component whose settings are copied through the registry.
class Lamp : public Engine::Behaviour {
public:
    float intensity = 1.0f;
    int32_t mode = 0;
    std::string cookie;
    int32_t hidden = 0;  // registered as private: never copied
    int32_t readOnly_ = 0;

    float range() const { return range_; }
    void set_range(float value) { range_ = value; }
    int32_t readOnly() const { return readOnly_; }
    const std::string& label() const { return label_; }
    void set_label(const std::string& value) { label_ = value; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    float range_ = 10.0f;
    std::string label_ = "lamp";
};

// Answers engine messages, with and without an argument, by noting them.
class Pinger : public Engine::Behaviour {
public:
    std::string heard;
    void OnPing() { heard += "ping "; }
    void OnPing(int32_t value) { heard += "ping " + std::to_string(value) + " "; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Registers the types above once per process.
void RegisterSceneTestTypes();

}  // namespace SceneTest
