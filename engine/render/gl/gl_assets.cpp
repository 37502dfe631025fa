/*
 * Holds the OpenGL copies of meshes, pictures and render targets, looked up by instance id and
 * made the first time they are asked for. Meshes and pictures are uploaded again when their
 * version or apply count differs from the one recorded at the last upload; targets are rebuilt
 * when their size, depth or sample count differs. Uploads and rebuilds run inside a KeepBindings
 * scope, so a caller in the middle of a pass finds its bindings unchanged. Release gives up what
 * is held for one id, and the destructor gives up the rest. The GL context must be current
 * throughout.
 */
#include "engine/render/gl/gl_assets.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// Position, normal, uv, uv2, colour: 14 floats a vertex; 8 more (bone indices and weights)
// for a mesh with bone weights.
constexpr int32_t kFloatsPerVertex = 14;
constexpr int32_t kFloatsPerSkinnedVertex = 22;

// Acts on the texture bound to GL_TEXTURE_2D, so callers bind theirs first. Trilinear is the one
// filter here that reads mipmaps and needs a texture that has them; the other two read level 0.
void SetSampling(FilterMode filter, TextureWrapMode wrap) {
    const GLint wrapMode = wrap == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    switch (filter) {
        case FilterMode::Point:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            break;
        case FilterMode::Bilinear:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
        case FilterMode::Trilinear:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
    }
}

// Uploads and new targets happen in the middle of a pass: what they bind is bound back
// afterwards, so that the backend's record of bound state stays true.
class KeepBindings {
public:
    KeepBindings() {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        // The element buffer binding belongs to the vertex array's state, so restoring the vertex
        // array brings it back. The array buffer binding does not, and is saved on its own.
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        // MakeTarget turns the scissor test off for its clears, so its state is kept along with
        // the bindings.
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~KeepBindings() {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glBindVertexArray(static_cast<GLuint>(vertexArray_));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
        scissor_ ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
    KeepBindings(const KeepBindings&) = delete;
    KeepBindings& operator=(const KeepBindings&) = delete;

private:
    GLint texture_ = 0;
    GLint framebuffer_ = 0;
    GLint vertexArray_ = 0;
    GLint arrayBuffer_ = 0;
    GLboolean scissor_ = GL_FALSE;
};

}  // namespace

// Makes the single white texel that TextureOf hands out when there is no picture to show, so that
// its callers have a texture to bind in that case too.
GlAssets::GlAssets() {
    glGenTextures(1, &white_);
    ++objects_;
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(FilterMode::Point, TextureWrapMode::Repeat);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Entries are freed without being erased, because the maps themselves go away right after this
// body.
GlAssets::~GlAssets() {
    for (auto& [id, buffers] : meshes_) FreeMesh(buffers);
    for (auto& [id, entry] : textures_) {
        glDeleteTextures(1, &entry.name);
    }
    for (auto& [id, target] : targets_) FreeTarget(target);
    FreeTarget(screen_);
    glDeleteTextures(1, &white_);
}

// Makes the three GL objects once per mesh and keeps them for its later versions: a changed mesh
// refills the same buffers, so their names stay the same until Release.
const GlAssets::MeshBuffers& GlAssets::BuffersOf(const Mesh& mesh) {
    auto [it, made] = meshes_.try_emplace(mesh.GetInstanceID());
    MeshBuffers& buffers = it->second;
    if (made) {
        glGenVertexArrays(1, &buffers.vao);
        glGenBuffers(1, &buffers.vbo);
        glGenBuffers(1, &buffers.ibo);
        objects_ += 3;
        Upload(mesh, buffers);
    } else if (buffers.version != mesh.version()) {
        Upload(mesh, buffers);
    }
    return buffers;
}

// Interleaves the mesh's separate streams into one vertex buffer and joins its submeshes into one
// index buffer, then records the attribute layout in the vertex array.
void GlAssets::Upload(const Mesh& mesh, MeshBuffers& buffers) {
    const KeepBindings keep;
    buffers.version = mesh.version();
    const auto n = static_cast<size_t>(mesh.vertexCount());
    // A stream counts only when it has one entry per vertex. A mesh of 24 vertices with 24 normals
    // uses them; with none, or with 10, each normal is written as the default vector and nothing
    // is read past the end.
    const bool normals = mesh.normals().size() == n;
    const bool uv = mesh.uv().size() == n;
    const bool uv2 = mesh.uv2().size() == n;
    const bool colors = mesh.colors().size() == n;
    buffers.hasUv2 = uv2;
    const bool skinned = n > 0 && mesh.boneWeights().size() == n;
    buffers.skinned = skinned;
    // The stride depends on the mesh: 100 vertices take 1,400 floats, or 2,200 with bone weights.
    const size_t floats = skinned ? kFloatsPerSkinnedVertex : kFloatsPerVertex;
    vertexScratch_.resize(n * floats);
    for (size_t i = 0; i < n; ++i) {
        float* v = vertexScratch_.data() + i * floats;
        const Vector3& p = mesh.vertices()[i];
        const Vector3 normal = normals ? mesh.normals()[i] : Vector3();
        const Vector2 texcoord = uv ? mesh.uv()[i] : Vector2();
        // Without lightmap coordinates, lightmaps are read at the main ones.
        const Vector2 texcoord2 = uv2 ? mesh.uv2()[i] : texcoord;
        const Color color = colors ? mesh.colors()[i] : Color(1, 1, 1, 1);
        const float values[kFloatsPerVertex] = {p.x,      p.y,        p.z,        normal.x,    normal.y,
                                                normal.z, texcoord.x, texcoord.y, texcoord2.x, texcoord2.y,
                                                color.r,  color.g,    color.b,    color.a};
        std::memcpy(v, values, sizeof(values));
        if (skinned) {
            const BoneWeight& w = mesh.boneWeights()[i];
            // Past the bones the programs hold: the first bone.
            auto bone = [](int32_t index) { return static_cast<float>(index >= 0 && index < 64 ? index : 0); };
            // Bone indices are stored as floats because all attributes are declared GL_FLOAT
            // below. Index 63 is kept, while 64 and -1 become 0.
            const float extra[8] = {bone(w.boneIndex0), bone(w.boneIndex1), bone(w.boneIndex2), bone(w.boneIndex3),
                                    w.weight0,          w.weight1,          w.weight2,          w.weight3};
            std::memcpy(v + kFloatsPerVertex, extra, sizeof(extra));
        }
    }
    const bool wide = mesh.indexFormat() == IndexFormat::UInt32;
    const size_t indexSize = wide ? 4 : 2;
    buffers.indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    buffers.subMeshes.clear();
    indexScratch_.clear();
    for (int32_t s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<int32_t>& triangles = mesh.GetTriangles(s);
        // The start is a byte offset into the joined index buffer, not an index count. With 16-bit
        // indices, a submesh of 36 indices followed by another puts the second at 72; with 32-bit
        // ones, at 144.
        buffers.subMeshes.push_back(SubMesh{indexScratch_.size(), static_cast<int32_t>(triangles.size())});
        const size_t at = indexScratch_.size();
        indexScratch_.resize(at + triangles.size() * indexSize);
        uint8_t* out = indexScratch_.data() + at;
        for (size_t i = 0; i < triangles.size(); ++i) {
            if (wide) {
                const auto index = static_cast<uint32_t>(triangles[i]);
                std::memcpy(out + i * 4, &index, 4);
            } else {
                const auto index = static_cast<uint16_t>(triangles[i]);
                std::memcpy(out + i * 2, &index, 2);
            }
        }
    }
    // The vertex array must be bound before the element buffer and the attribute pointers, since
    // it records both. With another one bound, that one would be changed instead.
    glBindVertexArray(buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float)), vertexScratch_.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size()), indexScratch_.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(floats * sizeof(float));
    const GLint sizes[7] = {3, 3, 2, 2, 4, 4, 4};
    size_t offset = 0;
    const GLuint attributes = skinned ? 7 : 5;
    // The vertex array remembers attributes from earlier uploads. If the mesh had bone weights
    // before and has none now, 5 and 6 must be switched off, as the buffer no longer holds data
    // for them.
    for (GLuint a = attributes; a < 7; ++a) glDisableVertexAttribArray(a);
    for (GLuint a = 0; a < attributes; ++a) {
        glEnableVertexAttribArray(a);
        // Each pointer takes the buffer bound to GL_ARRAY_BUFFER at this moment. The offsets come
        // to 0, 3, 6, 8 and 10 floats, then 14 and 18 for bone indices and weights; the stride is
        // 56 or 88 bytes.
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[a]);
    }
}

// The names are not zeroed, so the entry must be dropped afterwards: a second call would lower the
// object count twice.
void GlAssets::FreeMesh(MeshBuffers& buffers) {
    glDeleteVertexArrays(1, &buffers.vao);
    glDeleteBuffers(1, &buffers.vbo);
    glDeleteBuffers(1, &buffers.ibo);
    objects_ -= 3;
}

// Gives the GL name to bind for a texture, uploading first if needed. A render texture gives the
// colour texture of its target, which is made here if it does not exist yet.
uint32_t GlAssets::TextureOf(const Texture* texture) {
    if (texture == nullptr) return white_;
    if (const auto* target = dynamic_cast<const RenderTexture*>(texture)) {
        return TargetOf(*target).color;
    }
    const auto* picture = dynamic_cast<const Texture2D*>(texture);
    if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) return white_;
    auto [it, made] = textures_.try_emplace(picture->GetInstanceID());
    TextureEntry& entry = it->second;
    if (made) {
        glGenTextures(1, &entry.name);
        ++objects_;
    }
    const auto filter = static_cast<int32_t>(picture->filterMode());
    const auto wrap = static_cast<int32_t>(picture->wrapMode());
    const bool upload = entry.applyCount != picture->applyCount();
    // The usual path for an unchanged picture: it leaves before KeepBindings, whose queries to the
    // driver would otherwise run on each call.
    if (!upload && entry.filter == filter && entry.wrap == wrap) return entry.name;
    const KeepBindings keep;
    glBindTexture(GL_TEXTURE_2D, entry.name);
    if (upload) {
        entry.applyCount = picture->applyCount();
        entry.width = picture->width();
        entry.height = picture->height();
        const std::span<const Color32> pixels = picture->pixelData();
        // Rows are packed without padding. An RGB24 picture 3 pixels wide has rows of 9 bytes,
        // while GL's default alignment of 4 would step 12 and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Set on each upload, not just for Alpha8, because the swizzle stays with the texture: a
        // picture that changes from Alpha8 to another format would otherwise still read as white.
        GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        switch (picture->format()) {
            case TextureFormat::RGB24:
                pixelScratch_.resize(pixels.size() * 3);
                for (size_t i = 0; i < pixels.size(); ++i) {
                    pixelScratch_[i * 3] = pixels[i].r;
                    pixelScratch_[i * 3 + 1] = pixels[i].g;
                    pixelScratch_[i * 3 + 2] = pixels[i].b;
                }
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, entry.width, entry.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                             pixelScratch_.data());
                break;
            case TextureFormat::Alpha8:
                // One channel, read as white with that alpha.
                pixelScratch_.resize(pixels.size());
                for (size_t i = 0; i < pixels.size(); ++i) pixelScratch_[i] = pixels[i].a;
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, entry.width, entry.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                             pixelScratch_.data());
                swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE;
                swizzle[3] = GL_RED;
                break;
            default:
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             pixels.data());
                break;
        }
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Mipmaps are built from the level 0 pixels, so they are due after new pixels or on a switch
    // to trilinear. A change of wrap mode alone keeps the ones already there.
    if (picture->filterMode() == FilterMode::Trilinear && (upload || entry.filter != filter)) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    entry.filter = filter;
    entry.wrap = wrap;
    SetSampling(picture->filterMode(), picture->wrapMode());
    return entry.name;
}

// A new map entry has no framebuffer and is built by the same branch as one whose settings
// changed. A rebuild loses the old picture and gives the texture a new GL name, so callers should
// ask again rather than keep the name.
GlAssets::Target& GlAssets::TargetOf(const RenderTexture& texture) {
    Target& target = targets_[texture.GetInstanceID()];
    const int32_t samples = std::max(texture.antiAliasing(), 1);
    if (target.framebuffer == 0 || target.width != texture.width() || target.height != texture.height() ||
        target.depth != texture.depth() || target.samples != samples) {
        // Freeing comes before MakeTarget saves the bindings: GL unbinds a deleted object that is
        // bound, so no dead name is saved and bound back.
        FreeTarget(target);
        MakeTarget(target, texture.width(), texture.height(), texture.depth(), samples);
    }
    return target;
}

// Looks up without making anything; null means that no target is held for this id. The pointer is
// good until Release drops the entry.
const GlAssets::Target* GlAssets::FindTarget(int32_t instanceId) const {
    auto it = targets_.find(instanceId);
    return it != targets_.end() ? &it->second : nullptr;
}

// This target is kept outside the map, so Release does not reach it. It has 24-bit depth with
// stencil and no multisampling.
GlAssets::Target& GlAssets::Screen(int32_t width, int32_t height) {
    if (screen_.framebuffer == 0 || screen_.width != width || screen_.height != height) {
        FreeTarget(screen_);
        MakeTarget(screen_, width, height, 24, 1);
    }
    return screen_;
}

// Expects every name in the target to be 0, as FreeTarget leaves them. Names for parts it does not
// need are left untouched, so an old one would remain.
void GlAssets::MakeTarget(Target& target, int32_t width, int32_t height, int32_t depth, int32_t samples) {
    const KeepBindings keep;
    target.width = std::max(width, 1);
    target.height = std::max(height, 1);
    target.depth = depth;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The requested count is recorded, not the one the driver allows. If 8 were asked for and 4
    // recorded, TargetOf would see a difference on each call and rebuild the target every time.
    target.samples = samples;
    const GLsizei drawSamples = std::min(samples, std::max(maxSamples, 1));
    // 24 bits come with stencil, as the window's own buffer has it.
    const GLenum depthFormat = depth >= 24 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16;
    const GLenum depthAttachment = depth >= 24 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    const bool multisampled = drawSamples > 1;

    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width, target.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter reads mipmaps, and this texture has level 0 alone, so it could
    // not be sampled without this.
    SetSampling(FilterMode::Bilinear, TextureWrapMode::Clamp);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    objects_ += 2;
    // When multisampled, depth testing happens in the other framebuffer, so this one gets no depth
    // buffer. A depth of 0 gives neither of them one.
    if (depth > 0 && !multisampled) {
        glGenRenderbuffers(1, &target.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, target.width, target.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, target.depthBuffer);
        ++objects_;
    }
    // Multisampled drawing goes to renderbuffers, which shaders cannot sample, so the picture has
    // to be blitted to the first framebuffer to reach the colour texture. With depth, such a
    // target counts five GL objects, against three without multisampling.
    if (multisampled) {
        glGenFramebuffers(1, &target.msFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.msFramebuffer);
        glGenRenderbuffers(1, &target.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, target.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, drawSamples, GL_RGBA8, target.width, target.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.msColor);
        objects_ += 2;
        if (depth > 0) {
            glGenRenderbuffers(1, &target.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, drawSamples, depthFormat, target.width, target.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, target.msDepth);
            ++objects_;
        }
    }
    // A new target reads transparent black until its camera draws.
    for (const GLuint framebuffer : {target.framebuffer, target.msFramebuffer}) {
        if (framebuffer == 0) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // glClear obeys the scissor test, so a rectangle left over from the current pass would
        // leave part of the target uncleared. KeepBindings restores the test.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Works on a target that was never made or is only partly filled, since names of 0 are skipped.
// Zeroing the names makes a second call harmless and marks the target as unmade for TargetOf and
// Screen.
void GlAssets::FreeTarget(Target& target) {
    auto drop = [this](GLuint& name, void (*remove)(GLsizei, const GLuint*)) {
        if (name == 0) return;
        remove(1, &name);
        name = 0;
        --objects_;
    };
    drop(target.framebuffer, [](GLsizei n, const GLuint* names) { glDeleteFramebuffers(n, names); });
    drop(target.msFramebuffer, [](GLsizei n, const GLuint* names) { glDeleteFramebuffers(n, names); });
    drop(target.color, [](GLsizei n, const GLuint* names) { glDeleteTextures(n, names); });
    drop(target.depthBuffer, [](GLsizei n, const GLuint* names) { glDeleteRenderbuffers(n, names); });
    drop(target.msColor, [](GLsizei n, const GLuint* names) { glDeleteRenderbuffers(n, names); });
    drop(target.msDepth, [](GLsizei n, const GLuint* names) { glDeleteRenderbuffers(n, names); });
}

// The id is looked up in all three maps, and one that is not found is ignored. If the object is
// asked for again later, its GL copy is made anew.
void GlAssets::Release(int32_t instanceId) {
    if (auto it = meshes_.find(instanceId); it != meshes_.end()) {
        FreeMesh(it->second);
        meshes_.erase(it);
    }
    if (auto it = textures_.find(instanceId); it != textures_.end()) {
        glDeleteTextures(1, &it->second.name);
        --objects_;
        textures_.erase(it);
    }
    if (auto it = targets_.find(instanceId); it != targets_.end()) {
        FreeTarget(it->second);
        targets_.erase(it);
    }
}

}  // namespace Engine
