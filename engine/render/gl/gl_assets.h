#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/color32.h"

namespace Engine {

class Mesh;
class RenderTexture;
class Texture;

// What the GPU holds for the frame's assets, made on first use and keyed by instance id:
// a mesh's buffers (re-uploaded when its version changed), a texture (re-uploaded when it
// was applied since), a render texture's framebuffer (remade when its size, depth or
// samples changed). Release frees what was made for an id. Needs the current OpenGL context
// from construction to destruction.
class GlAssets {
public:
    struct SubMesh {
        // Into the index buffer.
        uintptr_t offset = 0;
        int32_t count = 0;
    };
    struct MeshBuffers {
        uint32_t vao = 0;
        uint32_t vbo = 0;
        uint32_t ibo = 0;
        uint32_t indexType = 0;
        uint32_t version = 0;
        bool hasUv2 = false;
        // Bone indices and weights are in the vertices (the skinned programs read them).
        bool skinned = false;
        std::vector<SubMesh> subMeshes;
    };
    struct Target {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        int32_t samples = 1;
        // The resolved picture: a framebuffer over `color` (a texture materials can show).
        uint32_t framebuffer = 0;
        uint32_t color = 0;
        uint32_t depthBuffer = 0;
        // Drawn into when multisampled, then resolved into `framebuffer`.
        uint32_t msFramebuffer = 0;
        uint32_t msColor = 0;
        uint32_t msDepth = 0;
        uint32_t drawFramebuffer() const { return msFramebuffer != 0 ? msFramebuffer : framebuffer; }
    };

    GlAssets();
    ~GlAssets();
    GlAssets(const GlAssets&) = delete;
    GlAssets& operator=(const GlAssets&) = delete;

    const MeshBuffers& BuffersOf(const Mesh& mesh);
    // The texture's GL name; a 1 × 1 white texture for none (or a kind not drawn).
    uint32_t TextureOf(const Texture* texture);
    Target& TargetOf(const RenderTexture& texture);
    // The target made for a render texture; null when it never drew.
    const Target* FindTarget(int32_t instanceId) const;
    // A target of the screen's size, not keyed by any asset.
    Target& Screen(int32_t width, int32_t height);
    uint32_t white() const { return white_; }

    void Release(int32_t instanceId);
    // GL buffers, textures, renderbuffers, framebuffers and vertex arrays alive.
    int32_t objectCount() const { return objects_; }

private:
    struct TextureEntry {
        uint32_t name = 0;
        int32_t applyCount = -1;
        int32_t width = 0;
        int32_t height = 0;
        int32_t filter = -1;
        int32_t wrap = -1;
    };
    void Upload(const Mesh& mesh, MeshBuffers& buffers);
    void MakeTarget(Target& target, int32_t width, int32_t height, int32_t depth, int32_t samples);
    void FreeTarget(Target& target);
    void FreeMesh(MeshBuffers& buffers);

    std::unordered_map<int32_t, MeshBuffers> meshes_;
    std::unordered_map<int32_t, TextureEntry> textures_;
    std::unordered_map<int32_t, Target> targets_;
    Target screen_;
    uint32_t white_ = 0;
    int32_t objects_ = 0;
    // Reused between uploads.
    std::vector<float> vertexScratch_;
    std::vector<uint8_t> indexScratch_;
    std::vector<uint8_t> pixelScratch_;
};

}  // namespace Engine
