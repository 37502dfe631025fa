/*
 * Forwards a component's transform, tag and name to the node that holds it; only the name also
 * works while no node is attached.
 */
#include "engine/core/component.h"

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"

namespace Engine {

Transform& Component::transform() const { return node_->transform(); }
const std::string& Component::tag() const { return node_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return node_->CompareTag(tag); }
// Without a node the name lives in Object itself; set_name makes the same choice, so a read finds
// what was written.
const std::string& Component::name() const { return node_ != nullptr ? node_->name() : Object::name(); }

void Component::set_name(std::string name) {
    if (node_ != nullptr) {
        node_->set_name(std::move(name));
    } else {
        Object::set_name(std::move(name));
    }
}

void Component::DescribeType(Reflect::Module& module) {
    module.Class<Component>("Engine.Component").Base<Object>().NoFactory().Property("tag", &Component::tag);
}

}  // namespace Engine
