#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

namespace Engine {

// Holds the mesh that the mesh renderer on the same node draws.
class MeshFilter final : public Component {
public:
    const Ref<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(const Ref<Mesh>& value) { sharedMesh_ = value; }
    // The mesh; the stand-in shares it rather than copying on first access.
    const Ref<Mesh>& mesh() const { return sharedMesh_; }
    void set_mesh(const Ref<Mesh>& value) { sharedMesh_ = value; }

    static void DescribeType(Reflect::Module& module);

private:
    Ref<Mesh> sharedMesh_;
};

}  // namespace Engine
