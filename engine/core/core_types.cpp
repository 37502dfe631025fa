/*
 * Describes the scene runtime's types to the reflection module so that data can name them.
 * RegisterCoreTypes runs the types' own DescribeType blocks, then the animation types, then fills
 * the enums with their names. Its last step installs HandleTarget, which turns an object handle
 * held in an Any into a reflected instance.
 */
#include "engine/core/core_types.h"

#include "engine/core/animation.h"
#include "engine/core/animation_clip.h"
#include "engine/core/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/key_code.h"
#include "engine/core/log_entry.h"
#include "engine/core/rect_transform.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

// The Any must hold exactly a Ref<Object>. A handle whose object is gone yields null from get(),
// which is raised here as an exception so that reflection never works on a dead object.
Reflect::Instance HandleTarget(const Any& handle) {
    Object* object = handle.As<Ref<Object>>().get();
    if (object == nullptr) {
        throw NullReferenceException("The object has been destroyed");
    }
    return Reflect::Instance::Of(object);
}

// The animation stand-ins, as scene data and bindings name them.
void DescribeAnimationTypes(Reflect::Module& engine) {
    // The clip has no factory, while Animation below goes through ComponentClass, which also
    // records a maker when the type can be default-constructed.
    engine.Class<AnimationClip>("Engine.AnimationClip")
        .Base<Object>()
        .NoFactory()
        .Property("length", &AnimationClip::length, &AnimationClip::set_length)
        .Property("frameRate", &AnimationClip::frameRate, &AnimationClip::set_frameRate);
    // Play and Stop are overloaded, so their explicit signatures select the overload each entry
    // binds; Sample and CrossFade need none.
    ComponentClass<Animation>(engine, "Engine.Animation")
        .Base<Behaviour>()
        .Property("clip", &Animation::clip, &Animation::set_clip)
        .Property("isPlaying", &Animation::isPlaying)
        .Method<bool()>("Play", &Animation::Play)
        .Method<bool(std::string_view)>("Play", &Animation::Play)
        .Method<void()>("Stop", &Animation::Stop)
        .Method<void(std::string_view)>("Stop", &Animation::Stop)
        .Method("Sample", &Animation::Sample)
        .Method("CrossFade", &Animation::CrossFade);
    Animator::DescribeType(engine);
}

}  // namespace

void RegisterCoreTypes(Reflect::Module& engine) {
    // Types come after the bases they build on: Object before Component, Component before
    // Behaviour.
    Object::DescribeType(engine);
    Component::DescribeType(engine);
    Behaviour::DescribeType(engine);
    Transform::DescribeType(engine);
    RectTransform::DescribeType(engine);
    SceneNode::DescribeType(engine);
    DescribeAnimationTypes(engine);
    // Log kinds are named in data (a log filter set in a scene).
    engine.Enum<LogType>("Engine.LogType")
        .Value("Error", LogType::Error)
        .Value("Assert", LogType::Assert)
        .Value("Warning", LogType::Warning)
        .Value("Log", LogType::Log)
        .Value("Exception", LogType::Exception);
    // Platform items list the platforms they serve; language items are named after languages.
    auto platforms = engine.Enum<RuntimePlatform>("Engine.RuntimePlatform");
    // Only the platforms listed here can be named in data; a further one must be added to this
    // list.
    for (const RuntimePlatform platform :
         {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        platforms.Value(std::string(RuntimePlatformName(platform)), platform);
    }
    auto languages = engine.Enum<SystemLanguage>("Engine.SystemLanguage");
    // Walks the numeric values from 0 up to and including Unknown, so the enum must stay
    // contiguous with Unknown last; a language placed after it would get no name.
    for (int32_t i = 0; i <= static_cast<int32_t>(SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        languages.Value(std::string(SystemLanguageName(language)), language);
    }
    // Input items name their keys ("keyCode": "Escape").
    auto keys = engine.Enum<KeyCode>("Engine.KeyCode").DefinedValuesOnly();
    // The names come from the shared key table, so a key added there is registered without a
    // change here.
    for (const KeyCodeEntry& entry : KeyCodeEntries()) keys.Value(std::string(entry.name), entry.key);
    Reflect::Instance::SetHandleAccess(&HandleTarget);
}

}  // namespace Engine
