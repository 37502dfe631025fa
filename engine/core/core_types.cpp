#include "engine/core/core_types.h"

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"

namespace Engine {

namespace {

Reflect::Instance HandleTarget(const Any& handle) {
    Object* object = handle.As<Ref<Object>>().get();
    if (object == nullptr) {
        throw NullReferenceException("The object has been destroyed");
    }
    return Reflect::Instance::Of(object);
}

}  // namespace

void RegisterCoreTypes(Reflect::Module& engine) {
    Object::DescribeType(engine);
    Component::DescribeType(engine);
    Behaviour::DescribeType(engine);
    Transform::DescribeType(engine);
    SceneNode::DescribeType(engine);
    Reflect::Instance::SetHandleAccess(&HandleTarget);
}

}  // namespace Engine
