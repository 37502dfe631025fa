#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bike/rider/rider_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/event.h"
#include "engine/lang/generator.h"
#include "engine/render/renderer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Dresses a clone of a rider model's template for a look: its skinned meshes give way to a
// clone of the suit's mesh, rebound to this rider's bones by bone name and textured with
// the look's style. Reconstructs whenever the very look record it shows changes style.
class Rider : public Engine::Behaviour {
public:
    // Raised after every reconstruction.
    Engine::Event<> reconstructed;

    std::string suitObjectKey = "Obj";
    std::string materialKey = "Mat";
    std::string styleTextureReferenceKey = "Obj";
    std::string styleSpecularReferenceKey = "Specular";
    std::string shaderSpecularKey = "_SpecGlossMap";

    const Engine::Ref<Engine::Transform>& root() const { return _root; }
    const std::shared_ptr<RiderData>& data() const { return _data; }
    const std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>>& skins() const { return _skins; }

    // Takes the look to show, applied by the next Reconstruct. InvalidOperationException
    // "Wrong rider data!!!" when the look is not made for this node's rider model (a look
    // without suit included).
    void Init(std::shared_ptr<RiderData> data);
    void Reconstruct();
    // The bone of that name, or none.
    Engine::Transform* GetBone(std::string_view name) const;
    // The bones of the names, none for a missing name; read when enumerated.
    Engine::Enumerable<Engine::Transform*> GetBones(std::vector<std::string> names) const;
    // The look's style (the suit's default without one) on the node's instanced material.
    void SetStyle(Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    static Engine::Generator<Engine::Transform*> WalkBones(Engine::Ref<Rider> rider, std::vector<std::string> names);
    void OnPartsChanged(const RiderData& changed);
    Engine::Ref<RiderSuitStyleInfo> ShownStyle();

    Engine::Ref<Engine::Transform> _root;
    std::shared_ptr<RiderData> _data;
    Engine::Dictionary<std::string, Engine::Ref<Engine::Transform>> _bones;
    std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>> _skins;
    bool _reconstructed = false;
};

}  // namespace Corvel::Brolt
