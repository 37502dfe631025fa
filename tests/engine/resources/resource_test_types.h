#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "engine/lang/shared_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/texture2d.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/text_asset.h"

namespace ResourcesTest {

// Lifecycle calls of the test behaviours, as "node.Callback".
std::vector<std::string>& Calls();

// A plain object an item holds by shared pointer, and one derived from it.
class Tuning : public Engine::SharedObject {
public:
    float gain = 0;
};
class SportTuning : public Tuning {
public:
    int32_t boost = 0;
};

// A kind kept in its own format: a ".blob" file is one asset holding the file's size.
class Blob : public Engine::Object {
public:
    size_t size = 0;
};

class ItemBase : public Engine::DataAsset {
public:
    bool debug() const { return _debug; }
    static void DescribeType(Engine::Reflect::Module& module);

private:
    bool _debug = false;
};

// A data item with a field of every kind the registry stores.
class BikeItem : public ItemBase {
public:
    bool flag = false;
    int32_t count = 0;
    int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    uint8_t small = 0;
    char16_t letter = u' ';
    std::string title;
    Engine::TextureFormat format = Engine::TextureFormat::Alpha8;
    Engine::Vector3 offset;
    std::vector<int32_t> scores;
    std::vector<Engine::Vector2> points;
    Engine::Ref<BikeItem> rival;
    Engine::Ref<Engine::TextAsset> notes;
    Engine::Any extra;
    Engine::Any typedExtra;
    std::shared_ptr<Tuning> tuning;
    std::string itemReference;  // plain text that a game registry would resolve

    int32_t secret() const { return secret_; }
    static void DescribeType(Engine::Reflect::Module& module);

private:
    int32_t secret_ = 0;
};

class Wheel;

class Body : public Engine::Behaviour {
public:
    Engine::Ref<Wheel> wheel;
    float mass = 0;
    Engine::Ref<BikeItem> item;
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { Calls().push_back(name() + ".Awake"); }
    void OnEnable() override { Calls().push_back(name() + ".OnEnable"); }
    void Start() override { Calls().push_back(name() + ".Start"); }
    void OnDestroy() override { Calls().push_back(name() + ".OnDestroy"); }
};

// A polymorphic record held by value in a list, as a button's message delegates are.
class Tag {
public:
    virtual ~Tag() = default;
    std::string label;
    Engine::Ref<Engine::Object> target;
    static void DescribeType(Engine::Reflect::Module& module);
};

class Wheel : public Engine::Behaviour {
public:
    Engine::Ref<Body> body;
    Engine::Ref<Engine::SceneNode> hub;
    // Any object: a node reference names a component of it through "component".
    Engine::Ref<Engine::Object> target;
    std::vector<Tag> tags;
    static void DescribeType(Engine::Reflect::Module& module);
};

void RegisterTestTypes();

}  // namespace ResourcesTest
