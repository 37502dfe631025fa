#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bike/bike_items.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Engine {
class Material;
class Renderer;
class Transform;
}  // namespace Engine

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// One part model node inside a part template: which part model it belongs to, the point it
// hangs from on an assembled bike with its local placement there, and how it is dressed
// (its material per level of detail, and whether the part's style texture and colours
// apply).
class BikePartModel : public Engine::Behaviour {
public:
    Engine::Ref<BikePartInfo> bikePartInfo;
    std::string path;
    Engine::Vector3 position;
    Engine::Vector3 angles;
    Engine::Vector3 scale = Engine::Vector3::one;
    bool useStyle = false;
    bool useColorStyle = false;
    // Resource paths of the material, one per level of detail.
    std::vector<std::string> materials;

    Engine::Transform& modelTransform() const;
    // The renderer on this node, taken when the component wakes (looked up on a node that
    // never woke, such as a template's).
    Engine::Ref<Engine::Renderer> modelRenderer() const;
    bool hasRenderer() const { return static_cast<bool>(modelRenderer()); }

    // Local position, Euler angles and scale from the authored placement.
    void InitLocalTransform();
    // The entry at `lod` when there is one, else the last entry; empty for an empty list.
    std::string GetMaterialPath(int32_t lod) const;
    // The synchronous load of GetMaterialPath(lod); none without a path.
    Engine::Ref<Engine::Material> LoadMaterial(int32_t lod) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Renderer> _renderer;
    bool _cached = false;
};

}  // namespace Corvel::Brolt
