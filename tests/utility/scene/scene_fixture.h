#pragma once

#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"

namespace SceneTest {

inline Engine::SceneNode& ChildOf(Engine::SceneNode& parent, std::string name) {
    Engine::SceneNode& child = Engine::SceneNode::Create(std::move(name));
    child.transform().SetParent(&parent.transform());
    return child;
}

// The names of a node's children, in order, joined by spaces.
inline std::string ChildNames(const Engine::SceneNode& node) {
    std::string text;
    for (int32_t i = 0; i < node.childCount(); ++i) {
        text += (text.empty() ? "" : " ") + node.GetChildNode(i).name();
    }
    return text;
}

// A (root) -> B -> C chain.
struct Chain {
    Engine::SceneNode& a = Engine::SceneNode::Create("A");
    Engine::SceneNode& b = ChildOf(a, "B");
    Engine::SceneNode& c = ChildOf(b, "C");
};

}  // namespace SceneTest
