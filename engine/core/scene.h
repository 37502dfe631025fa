#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class SceneNode;

// A handle to a scene of the current player: a named set of root nodes. Handles stay
// valid to hold after the scene is unloaded; they then report !IsValid().
class Scene {
public:
    Scene() = default;
    explicit Scene(int32_t handle) : handle_(handle) {}

    int32_t handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const { return IsValid(); }
    // Empty for an invalid scene.
    std::string name() const;
    int32_t rootCount() const;
    // The root nodes in order.
    std::vector<SceneNode*> GetRootNodes() const;
    void GetRootNodes(std::vector<SceneNode*>& result) const;

    friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

private:
    int32_t handle_ = 0;
};

}  // namespace Engine
