/*
 * Draws a RenderFrame with OpenGL: cameras with a render texture first, then the screen's cameras
 * and the overlay into an off-screen screen target, which Present copies to the window. Each
 * camera goes through shadow map, clear, sorted 3D items, 2D list and, if multisampled, a resolve.
 * State remembers what is bound, so code that binds something directly must write it back there or
 * mark it unknown. Per-draw uniform data is gathered in staging_ at aligned strides, uploaded once
 * per pass and bound by range. Particles and sprites become small 2D lists and go through DrawList
 * like the overlay.
 */
#include "engine/render/gl/gl_render_backend.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/math/color32.h"
#include "engine/render/gl/gl_assets.h"
#include "engine/render/gl/gl_blocks.h"
#include "engine/render/gl/gl_programs.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// Whether each pass is checked (the sanitized and debug builds), or once per frame.
#ifdef NDEBUG
constexpr bool kCheckEachPass = false;
#else
// Also decides whether the driver's debug messages are hooked up in the constructor.
constexpr bool kCheckEachPass = true;
#endif

// A material whose queue is 3000 or more is sorted and blended as transparent; 2999 is still
// opaque.
constexpr int32_t kTransparentQueue = 3000;
// Draw items that are not a sub-mesh.
constexpr int32_t kParticlesItem = -1;
// Both markers are negative, so `subMesh < 0` tells them from real sub-meshes, which count from 0.
constexpr int32_t kSpriteItem = -2;
// Entry i fills styleColors[i], which the painted program weights with the mask's channel i in the
// order r, g, b, a.
constexpr const char* kStyleColors[4] = {"_Color1", "_Color2", "_Color3", "_Color4"};

// The frame's memory stays with the process. Our passes allocate nothing per frame, but the
// driver does: Mesa's software rasteriser (what Xvfb and machines without a GPU draw with)
// bins a frame of 2,000 draws into some 2,800 blocks of 64 KB and frees them all once the
// frame is drawn. glibc's default trimming hands that free heap top straight back to the
// kernel, and the next frame faults every page in afresh (about 19,000 faults a frame, three
// quarters of its time). So the heap keeps up to kKeptFreeHeap free before it trims, which
// only keeps what the frame needed at its peak anyway. A fixed trim threshold turns glibc's
// adaptive thresholds off, so the mmap threshold is fixed too (at glibc's largest), or every
// block past 128 KB would be mapped and unmapped each time. Process-wide, once, when the first
// GL backend is made: headless runs keep glibc's defaults.
constexpr int kKeptFreeHeap = 256 << 20;
constexpr int kMmapThreshold = 32 << 20;  // glibc's largest on 64-bit

// The static's initialiser runs once per process, so later backends pass through without touching
// malloc again.
void KeepFrameHeap() {
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
        return true;
    }();
    (void)kept;
}

const char* ErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "invalid enum";
        case GL_INVALID_VALUE:
            return "invalid value";
        case GL_INVALID_OPERATION:
            return "invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "invalid framebuffer operation";
        case GL_OUT_OF_MEMORY:
            return "out of memory";
        default:
            return "unknown error";
    }
}

// Called by the driver inside GL calls, so it only logs and makes no GL call of its own.
void GLAPIENTRY DebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                             const void*) {
    // Notifications are the lowest severity and would drown the warnings and errors.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
    // A negative length means that the message ends with a zero.
    const std::string text(message, length < 0 ? std::char_traits<char>::length(message) : size_t(length));
    if (type == GL_DEBUG_TYPE_ERROR) {
        Log::Error("OpenGL: " + text);
    } else {
        Log::Warning("OpenGL: " + text);
    }
}

// Works as a plain memory copy because Matrix4x4 is exactly 16 floats in the order std140 expects
// of a mat4; a further member in it would break the assert.
void Copy(const Matrix4x4& m, float (&out)[16]) {
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16);
    std::memcpy(out, &m, sizeof(out));  // both column-major
}

GlBlocks::Vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// Alpha is left unscaled and nothing is clamped: (1, 0.5, 0, 1) at scale 2 gives (2, 1, 0, 1), so
// intensities above 1 brighten.
GlBlocks::Vec4 Vec(const Color& c, float scale) { return {c.r * scale, c.g * scale, c.b * scale, c.a}; }

// Whole pixels, edges rounded, so that cameras side by side share no column.
void PixelBox(const Rect& rect, GLint (&box)[4]) {
    // The size comes from the rounded edges, not from a rounded width. Two cameras 50.5 wide side
    // by side give 0 to 51 and 51 to 101; rounding the widths would make both 51 and push the
    // second past the edge.
    const auto x0 = static_cast<GLint>(std::lround(rect.x));
    const auto y0 = static_cast<GLint>(std::lround(rect.y));
    const auto x1 = static_cast<GLint>(std::lround(rect.x + rect.width));
    const auto y1 = static_cast<GLint>(std::lround(rect.y + rect.height));
    box[0] = x0;
    box[1] = y0;
    // A rectangle of negative size becomes empty, since glViewport and glScissor reject negative
    // sizes.
    box[2] = std::max(0, x1 - x0);
    box[3] = std::max(0, y1 - y0);
}

const char* LightKindName(LightType type) {
    switch (type) {
        case LightType::Spot:
            return "Spot";
        case LightType::Point:
            return "Point";
        case LightType::Area:
            return "Area";
        case LightType::Directional:
            return "Directional";
    }
    // Reached for a value outside the named kinds.
    return "Other";
}

}  // namespace

// One sub-mesh with its material, as a pass draws it.
struct GlRenderBackend::DrawItem {
    // Index into frame.renderers, good for this frame's data only.
    int32_t renderer = 0;
    // The sub-mesh, which is also its material slot, or one of the negative markers above.
    int32_t subMesh = 0;
    // Borrowed from the frame; null for a sprite, which takes its texture from the frame's sprite
    // list.
    const Material* material = nullptr;
    GlProgramKind program = GlProgramKind::Standard;
    // Can differ from the program's own blend: CollectItems turns opaque into alpha for
    // transparent items.
    GlBlend blend = GlBlend::Opaque;
    bool transparent = false;
    int32_t queue = 0;
    int32_t materialId = 0;
    int32_t meshId = 0;
    // Squared distance from the camera to the centre of the bounds, enough for ordering without a
    // square root.
    float distance = 0.0f;
};

// What is bound now, so that a state is set only when it changes. Forgotten at the start of
// each frame, since other code may draw between frames.
struct GlRenderBackend::State {
    // ~0u stands for unknown: it matches no name that is bound here, so the first bind after a
    // reset goes through. 0 would not do, as it is the window's own framebuffer.
    GLuint framebuffer = ~0u;
    GLuint program = ~0u;
    GLuint vertexArray = ~0u;
    // One entry per texture unit that GlPrograms names, 0 to 3.
    GLuint textures[4] = {~0u, ~0u, ~0u, ~0u};
    // -1 is neither a GlBlend value nor a bool, so the first setting takes effect.
    int32_t blend = -1;
    int32_t depthTest = -1;
    int32_t depthWrite = -1;
};

// The context must be current already: the programs and assets are made before the body runs. The
// body reads the limits, hooks the debug output, and creates the uniform buffers and the vertex
// array of the 2D lists.
GlRenderBackend::GlRenderBackend()
    : programs_(std::make_unique<GlPrograms>()),
      assets_(std::make_unique<GlAssets>()),
      state_(std::make_unique<State>()) {
    KeepFrameHeap();
    GLint viewport[4] = {};
    // A context's viewport starts at its window's size, which serves as the screen size until
    // set_screenSize is called.
    glGetIntegerv(GL_VIEWPORT, viewport);
    width_ = viewport[2];
    height_ = viewport[3];
    if (kCheckEachPass && (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) {
        glEnable(GL_DEBUG_OUTPUT);
        // Synchronous output reports from within the offending call, so a debugger's stack shows
        // it.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(&DebugMessage, nullptr);
        debugOutput_ = true;
    }
    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    // Offsets given to glBindBufferRange must be multiples of this; the strides of all staged
    // blocks are rounded up to it.
    blockAlignment_ = std::max<GLint>(alignment, 16);
    glGenBuffers(1, &cameraBlock_);
    glBindBuffer(GL_UNIFORM_BUFFER, cameraBlock_);
    // The camera block has a fixed size and gets its storage here. The other uniform buffers have
    // none until the first pass that needs them grows them.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(GlBlocks::Camera), nullptr, GL_DYNAMIC_DRAW);
    glGenBuffers(1, &drawBlocks_);
    glGenBuffers(1, &batchBlocks_);
    glGenBuffers(1, &boneBlocks_);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // The 2D lists' vertices: position, uv and colour as the lists hold them.
    glGenVertexArrays(1, &uiArray_);
    glGenBuffers(1, &uiVertices_);
    glGenBuffers(1, &uiIndices_);
    glBindVertexArray(uiArray_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // The element buffer binding belongs to the vertex array, so it has to be made while uiArray_
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    constexpr GLsizei stride = sizeof(Vertex2D);
    // Locations 0, 2 and 4 are those kVertexUI declares.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(4);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    // Unbound so that a later element buffer binding does not alter this array.
    glBindVertexArray(0);
}

// Needs the context current. GL ignores the name 0, so the shadow map may never have been made.
// The assets and programs are reset here by hand to fix their order among the GL deletions.
GlRenderBackend::~GlRenderBackend() {
    glDeleteBuffers(1, &cameraBlock_);
    glDeleteBuffers(1, &drawBlocks_);
    glDeleteBuffers(1, &batchBlocks_);
    glDeleteBuffers(1, &boneBlocks_);
    glDeleteVertexArrays(1, &uiArray_);
    glDeleteBuffers(1, &uiVertices_);
    glDeleteBuffers(1, &uiIndices_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowMap_);
    assets_.reset();
    programs_.reset();
    if (debugOutput_) glDebugMessageCallback(nullptr, nullptr);
}

// Just records the size; the screen target for it is asked for at the next draw.
void GlRenderBackend::set_screenSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
}

int32_t GlRenderBackend::glObjectCount() const { return assets_->objectCount(); }

// GL keeps several error flags and glGetError hands back one at a time, so it is called until none
// is left. A negative camera leaves the camera out of the message; camera 1 in its clear reads
// "camera 1's clear".
void GlRenderBackend::CheckErrors(std::string_view pass, int32_t camera) {
    // A lost context keeps reporting; a bounded loop keeps the frame going.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        const std::string where = camera >= 0 ? Format("camera {0}'s {1}", camera, pass) : std::string(pass);
        Log::Error(Format("OpenGL error in {0}: {1} (0x{2:X4})", where, ErrorName(error), static_cast<int32_t>(error)));
    }
}

// --- state ---

void GlRenderBackend::Trace(GlTracedCall call, const void* data, size_t size) {
    // The bytes are copied into one growing array, and the call keeps an offset rather than a
    // pointer, since growing moves the storage. Callers test trace_ for null first.
    if (data != nullptr) {
        call.offset = trace_->data.size();
        call.size = size;
        const auto* bytes = static_cast<const uint8_t*>(data);
        trace_->data.insert(trace_->data.end(), bytes, bytes + size);
    }
    trace_->calls.push_back(call);
}

// Binds for reading and drawing at once, and the cache holds that one name; code that binds the
// two separately has to correct the cache afterwards.
void GlRenderBackend::BindFramebuffer(uint32_t framebuffer) {
    if (state_->framebuffer == framebuffer) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    state_->framebuffer = framebuffer;
    if (trace_ != nullptr) Trace({GlTracedCall::Op::BindFramebuffer, framebuffer});
}

// `unit` must be 0 to 3. When the texture is already bound the active unit is left alone, so no
// caller can count on which unit is active afterwards.
void GlRenderBackend::BindTexture(int32_t unit, uint32_t texture) {
    if (state_->textures[unit] == texture) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    state_->textures[unit] = texture;
    if (trace_ != nullptr) Trace({GlTracedCall::Op::BindTexture, static_cast<uint32_t>(unit), texture});
}

void GlRenderBackend::UseProgram(uint32_t program) {
    if (state_->program == program) return;
    glUseProgram(program);
    state_->program = program;
    if (trace_ != nullptr) Trace({GlTracedCall::Op::UseProgram, program});
}

void GlRenderBackend::SetBlend(int32_t blend) {
    if (state_->blend == blend) return;
    state_->blend = blend;
    if (trace_ != nullptr) Trace({GlTracedCall::Op::Blend, static_cast<uint32_t>(blend)});
    switch (static_cast<GlBlend>(blend)) {
        case GlBlend::Opaque:
            glDisable(GL_BLEND);
            break;
        case GlBlend::Alpha:
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that coverage builds up properly: 0.5 drawn over 0.5
            // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case GlBlend::Additive:
            glEnable(GL_BLEND);
            // Adds the colour weighted by its alpha and keeps the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// The trace comes first because it compares with the cached values that the lines below overwrite;
// one entry records both settings even if just one changes.
void GlRenderBackend::SetDepth(bool test, bool write) {
    if (trace_ != nullptr &&
        (state_->depthTest != static_cast<int32_t>(test) || state_->depthWrite != static_cast<int32_t>(write))) {
        Trace({GlTracedCall::Op::Depth, test, write});
    }
    if (state_->depthTest != static_cast<int32_t>(test)) {
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        state_->depthTest = test;
    }
    if (state_->depthWrite != static_cast<int32_t>(write)) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        state_->depthWrite = write;
    }
}

// --- the frame ---

// Each skinned draw's bone matrices, a block of 64 per draw in one buffer, uploaded once per
// pass; `offsets[i]` is draw i's block (or none). Bones past a renderer's own count repeat
// its first, so that no vertex reads an unset matrix.
template <typename F>
void GlRenderBackend::UploadBones(const RenderFrame& frame, size_t draws, F&& skinnedDraw) {
    // 4 * 16 * 64 = 4096 bytes, the size of the shader's BoneBlock.
    constexpr size_t kBlock = sizeof(float) * 16 * GlPrograms::kMaxBones;
    const size_t stride = (kBlock + static_cast<size_t>(blockAlignment_) - 1) / static_cast<size_t>(blockAlignment_) *
                          static_cast<size_t>(blockAlignment_);
    // -1 marks a draw without bones, and the draw loops test for it before calling BindBones.
    boneOffsets_.assign(draws, -1);
    boneStaging_.clear();
    for (size_t i = 0; i < draws; ++i) {
        const RendererDraw* renderer = skinnedDraw(i);
        if (renderer == nullptr || renderer->boneCount == 0) continue;
        boneOffsets_[i] = static_cast<int64_t>(boneStaging_.size());
        // Resizing can move the storage, so `out` is taken afterwards and the offsets, not
        // pointers, are kept.
        boneStaging_.resize(boneStaging_.size() + stride);
        auto* out = reinterpret_cast<float*>(boneStaging_.data() + static_cast<size_t>(boneOffsets_[i]));
        for (int32_t b = 0; b < GlPrograms::kMaxBones; ++b) {
            // With 20 bones, entries 20 to 63 hold bone 0's matrix; bones from 64 on are not
            // copied.
            const int32_t from = b < renderer->boneCount ? b : 0;
            std::memcpy(out + b * 16, &frame.bones[static_cast<size_t>(renderer->firstBone + from)],
                        sizeof(float) * 16);
        }
    }
    // With nothing skinned every offset is -1 and the buffer is not used in this pass.
    if (boneStaging_.empty()) return;
    glBindBuffer(GL_UNIFORM_BUFFER, boneBlocks_);
    // The buffer grows and does not shrink, so once it has met its largest pass no more storage is
    // allocated.
    if (boneBlocksSize_ < boneStaging_.size()) {
        boneBlocksSize_ = boneStaging_.size();
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(boneBlocksSize_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(boneStaging_.size()), boneStaging_.data());
}

// Only for a draw whose offset is 0 or more, and after UploadBones of the same pass: the next pass
// overwrites both the offsets and the buffer.
void GlRenderBackend::BindBones(size_t draw) {
    glBindBufferRange(GL_UNIFORM_BUFFER, GlPrograms::kBoneBlock, boneBlocks_, static_cast<GLintptr>(boneOffsets_[draw]),
                      sizeof(float) * 16 * GlPrograms::kMaxBones);
}

// Must run before any camera is drawn: it forgets the cached state, restarts the draw count, frees
// released assets and picks the sun. sun_ points into frame.lights, so it is good only as long as
// this frame is.
void GlRenderBackend::BeginFrame(const RenderFrame& frame) {
    *state_ = State{};
    drawCalls_ = 0;
    // Freed before anything draws: nothing the frame uses can be among them.
    for (const int32_t id : frame.released) assets_->Release(id);
    // Other code may draw between frames, so the state the passes rely on is checked; it is
    // set only where it differs, since a change, even to the same value, costs the driver a
    // validation of everything on the next draw.
    if (!glIsEnabled(GL_SCISSOR_TEST)) glEnable(GL_SCISSOR_TEST);
    if (glIsEnabled(GL_CULL_FACE)) glDisable(GL_CULL_FACE);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    if (depthFunc != GL_LEQUAL) glDepthFunc(GL_LEQUAL);
    GLboolean colorMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    if (!colorMask[0] || !colorMask[1] || !colorMask[2] || !colorMask[3])
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Lit programs sample a shadow map whether or not a shadow is cast: one always exists.
    if (shadowMap_ == 0) EnsureShadowMap(16);
    // The collection chose the light the lit programs use.
    sun_ = frame.sun >= 0 ? &frame.lights[static_cast<size_t>(frame.sun)] : nullptr;
    for (const LightDraw& light : frame.lights) {
        if (light.type == LightType::Directional) continue;
        const auto kind = static_cast<size_t>(light.type);
        // Each kind is reported once per backend, not once per frame; the bound guards the array
        // against an unexpected value.
        if (kind < std::size(lightKindNoted_) && !lightKindNoted_[kind]) {
            lightKindNoted_[kind] = true;
            Log::Info(Format("{0} lights are not drawn: the scene is lit by its sun and ambient light",
                             LightKindName(light.type)));
        }
    }
}

// Draws the whole frame and shows it. A frame without cameras still ends with a cleared screen,
// its overlay and a Present.
void GlRenderBackend::Render(const RenderFrame& frame) {
    BeginFrame(frame);
    // Targets first, so that a render texture shown on screen holds this frame's picture.
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        if (frame.cameras[i].target != nullptr) DrawCamera(frame, i);
    }
    bool screenDrawn = false;
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        if (frame.cameras[i].target == nullptr) {
            DrawCamera(frame, i);
            screenDrawn = true;
        }
    }
    GlAssets::Target& screen = assets_->Screen(width_, height_);
    BindFramebuffer(screen.framebuffer);
    // The overlay's viewport, which DrawList also uses to bound its scissors.
    GLint whole[4] = {0, 0, width_, height_};
    // The cameras left their own boxes set, so the whole screen has to be restored before the
    // clear and the overlay.
    glViewport(0, 0, width_, height_);
    glScissor(0, 0, width_, height_);
    if (!screenDrawn) {
        // Nothing draws to the screen: black, not whatever the buffer held.
        SetDepth(true, true);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (trace_ != nullptr) {
            const float black[4] = {0, 0, 0, 1};
            Trace({GlTracedCall::Op::Viewport, 0, 0, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_)});
            Trace({GlTracedCall::Op::Clear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}, black,
                  sizeof(black));
        }
        if (kCheckEachPass) CheckErrors("the screen's clear");
    }
    if (!frame.overlay.empty()) {
        // Maps pixels straight to clip space with the origin at the lower left: (0, 0) is that
        // corner and (width_, height_) the opposite one.
        const Matrix4x4 pixels =
            Matrix4x4::Ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
        DrawList(frame.overlay, pixels, whole);
        if (kCheckEachPass) CheckErrors("the overlay");
    }
    Present();
    ++frames_;
    // Builds that do not check each pass collect the frame's errors here in one go.
    if (!kCheckEachPass) CheckErrors("the frame");
}

// Draws the first camera of the frame and ignores any others. It goes through BeginFrame, so it
// also frees the frame's released assets and restarts drawCalls_. The window is updated only if
// the camera draws to the screen.
void GlRenderBackend::RenderCamera(const RenderFrame& frame) {
    recording_.RenderCamera(frame);
    if (frame.cameras.empty()) return;
    BeginFrame(frame);
    DrawCamera(frame, 0);
    if (frame.cameras.front().target == nullptr) Present();
    CheckErrors("an on-request camera");
}

void GlRenderBackend::Present() {
    const GlAssets::Target& screen = assets_->Screen(width_, height_);
    if (trace_ != nullptr) {
        Trace({GlTracedCall::Op::Present, screen.framebuffer, 0, static_cast<uint32_t>(width_),
               static_cast<uint32_t>(height_)});
    }
    // Source and destination are bound apart, which the cache cannot express; that is why the
    // function ends by binding 0 for both.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test also cuts blits, so a leftover box would copy just part of the picture. It
    // is turned on again because the passes rely on it.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    state_->framebuffer = 0;
}

// The shadow pass comes first because it binds its own framebuffer and viewport, which are then
// replaced by the camera's. The resolve comes last, when the 2D list is in the picture too.
void GlRenderBackend::DrawCamera(const RenderFrame& frame, size_t index) {
    const CameraDraw& camera = frame.cameras[index];
    const auto place = static_cast<int32_t>(index);
    if (camera.shadows) {
        DrawShadow(frame, camera);
        if (kCheckEachPass) CheckErrors("shadow", place);
    }
    GlAssets::Target* target = nullptr;
    if (camera.target != nullptr) {
        target = &assets_->TargetOf(*camera.target);
        BindFramebuffer(target->drawFramebuffer());
    } else {
        BindFramebuffer(assets_->Screen(width_, height_).framebuffer);
    }
    GLint box[4];
    PixelBox(camera.pixelRect, box);
    glViewport(box[0], box[1], box[2], box[3]);
    // glClear ignores the viewport but obeys the scissor, so this box is what keeps a camera's
    // clear inside its own part of the target.
    glScissor(box[0], box[1], box[2], box[3]);
    if (trace_ != nullptr) {
        Trace({GlTracedCall::Op::Viewport, static_cast<uint32_t>(box[0]), static_cast<uint32_t>(box[1]),
               static_cast<uint32_t>(box[2]), static_cast<uint32_t>(box[3])});
    }
    Clear(frame, camera);
    if (kCheckEachPass) CheckErrors("clear", place);

    CollectItems(frame, camera);
    DrawItems(frame, camera);
    if (kCheckEachPass) CheckErrors("3D passes", place);

    // The list of camera i sits at index i, and the lists may be fewer than the cameras.
    if (index < frame.cameraLists.size() && !frame.cameraLists[index].empty()) {
        DrawList(frame.cameraLists[index], camera.projection * camera.worldToCamera, box);
        if (kCheckEachPass) CheckErrors("2D list", place);
    }
    // A multisampled target is drawn in msFramebuffer and copied into the plain framebuffer, the
    // one ReadPixels reads. Without this step that one would lack the camera's picture.
    if (target != nullptr && target->msFramebuffer != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target->msFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer);
        // The camera's box is still the scissor and would limit the copy, which covers the whole
        // target.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, target->width, target->height, 0, 0, target->width, target->height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        state_->framebuffer = 0;
        if (kCheckEachPass) CheckErrors("resolve", place);
    }
}

// Makes the shadow map or gives it a new size. The texture keeps its name when resized, so its
// attachment and bindings carry on. Both the shadow unit's texture and the framebuffer are bound
// directly, which is why the cache is updated by hand.
void GlRenderBackend::EnsureShadowMap(int32_t size) {
    // A request of 20000 yields 8192, so later code goes by shadowSize_ and not by the size asked
    // for.
    size = std::clamp(size, 16, 8192);
    if (shadowMap_ != 0 && shadowSize_ == size) return;
    if (shadowMap_ == 0) {
        glGenTextures(1, &shadowMap_);
        glGenFramebuffers(1, &shadowFramebuffer_);
    }
    shadowSize_ = size;
    glActiveTexture(GL_TEXTURE0 + GlPrograms::kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Unfiltered, so each lookup gives fully lit or fully shadowed; soft edges come from the
    // shader's nine lookups.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Lookups past the border read depth 1, the farthest, and so count as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float far[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
    // Needed for sampler2DShadow: the lookup compares and returns 1 where the receiver's depth is
    // at most the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    state_->textures[GlPrograms::kShadowUnit] = shadowMap_;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has no colour attachment, and without these two calls it could count as
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    state_->framebuffer = shadowFramebuffer_;
}

// The casters' depth as the sun sees them, into the one shadow map, just before the camera
// that reads it draws.
void GlRenderBackend::DrawShadow(const RenderFrame& frame, const CameraDraw& camera) {
    // May replace the map's storage, so it comes before the viewport, which uses the resulting
    // size.
    EnsureShadowMap(frame.shadowResolution);
    BindFramebuffer(shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glScissor(0, 0, shadowSize_, shadowSize_);
    SetDepth(true, true);
    glClearDepth(1.0);
    // Cleared even when there are no casters: the receivers then read the farthest depth and stay
    // lit instead of seeing the last camera's shadows.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only the matrix matters to a depth-only draw. DrawItems fills the same buffer again for the
    // camera itself.
    GlBlocks::Camera shared;
    Copy(camera.shadowViewProjection, shared.viewProjection);
    glBindBuffer(GL_UNIFORM_BUFFER, cameraBlock_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(shared), &shared);
    glBindBufferBase(GL_UNIFORM_BUFFER, GlPrograms::kCameraBlock, cameraBlock_);
    // Rounds the block's size up to the alignment: with 256, a block of 300 bytes would take a
    // stride of (300 + 255) / 256 * 256 = 512.
    const size_t stride = (sizeof(GlBlocks::Draw) + static_cast<size_t>(blockAlignment_) - 1) /
                          static_cast<size_t>(blockAlignment_) * static_cast<size_t>(blockAlignment_);
    staging_.resize(stride * static_cast<size_t>(camera.casterCount));
    for (int32_t c = 0; c < camera.casterCount; ++c) {
        const RendererDraw& renderer =
            frame.renderers[static_cast<size_t>(frame.casters[static_cast<size_t>(camera.firstCaster + c)])];
        GlBlocks::Draw draw;
        Copy(renderer.localToWorld, draw.model);
        std::memcpy(staging_.data() + static_cast<size_t>(c) * stride, &draw, sizeof(draw));
    }
    // The cleared map is all that a camera without casters needs.
    if (staging_.empty()) return;
    glBindBuffer(GL_UNIFORM_BUFFER, drawBlocks_);
    if (drawBlocksSize_ < staging_.size()) {
        drawBlocksSize_ = staging_.size();
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(drawBlocksSize_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size()), staging_.data());
    // Draw c is caster c here, so boneOffsets_ is indexed by the caster's place and not by the
    // renderer's.
    UploadBones(frame, static_cast<size_t>(camera.casterCount), [&frame, &camera](size_t c) -> const RendererDraw* {
        return &frame.renderers[static_cast<size_t>(frame.casters[static_cast<size_t>(camera.firstCaster) + c])];
    });
    SetBlend(static_cast<int32_t>(GlBlend::Opaque));
    // Depth pushed back by the surface's slope, so that a lit surface never shadows itself.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first value scales with the slope, the second is a constant step. More of either hides
    // self-shadowing better but detaches shadows from their casters.
    glPolygonOffset(2.0f, 4.0f);
    for (int32_t c = 0; c < camera.casterCount; ++c) {
        const RendererDraw& renderer =
            frame.renderers[static_cast<size_t>(frame.casters[static_cast<size_t>(camera.firstCaster + c)])];
        const GlAssets::MeshBuffers& buffers = assets_->BuffersOf(*renderer.mesh);
        // Takes both bones in the frame and a mesh whose buffers carry skin data; with one
        // missing, the plain program draws it by its model matrix.
        const bool skinned = boneOffsets_[static_cast<size_t>(c)] >= 0 && buffers.skinned;
        UseProgram(programs_->name(GlProgramKind::ShadowCaster, skinned));
        if (skinned) BindBones(static_cast<size_t>(c));
        glBindBufferRange(GL_UNIFORM_BUFFER, GlPrograms::kDrawBlock, drawBlocks_,
                          static_cast<GLintptr>(static_cast<size_t>(c) * stride), sizeof(GlBlocks::Draw));
        if (state_->vertexArray != buffers.vao) {
            glBindVertexArray(buffers.vao);
            state_->vertexArray = buffers.vao;
        }
        // Sub-mesh s goes with material slot s, so the shorter of the two lists decides.
        const int32_t slots = std::min(static_cast<int32_t>(buffers.subMeshes.size()), renderer.materialCount);
        for (int32_t s = 0; s < slots; ++s) {
            // An empty slot casts no shadow, just as CollectItems draws nothing for it.
            if (frame.materials[static_cast<size_t>(renderer.firstMaterial + s)] == nullptr) continue;
            const GlAssets::SubMesh& sub = buffers.subMeshes[static_cast<size_t>(s)];
            if (sub.count == 0) continue;
            glDrawElements(GL_TRIANGLES, sub.count, buffers.indexType, reinterpret_cast<const void*>(sub.offset));
            ++drawCalls_;
        }
    }
    // Left on, the offset would shift the depth of the camera's own surfaces as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderBackend::Clear(const RenderFrame& frame, const CameraDraw& camera) {
    // glClear writes depth only while the depth mask is on, and a blended draw before this may
    // have turned it off.
    SetDepth(true, true);
    GLbitfield mask = 0;
    // Without a sky material the Skybox case falls back on this colour too.
    Color color = camera.backgroundColor;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // There are no sky textures: a sky is its material's colour.
            if (const Material* sky = frame.settings.skybox.get()) color = sky->GetColor("_Color");
            mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::SolidColor:
            mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        case CameraClearFlags::Depth:
            mask = GL_DEPTH_BUFFER_BIT;
            break;
        // The mask stays 0 and glClear is skipped, so the camera draws over what the target holds;
        // the trace still records the empty clear.
        case CameraClearFlags::Nothing:
            break;
    }
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepth(1.0);
    if (mask != 0) glClear(mask);
    if (trace_ != nullptr) {
        const float rgba[4] = {color.r, color.g, color.b, color.a};
        Trace({GlTracedCall::Op::Clear, mask}, rgba, sizeof(rgba));
    }
}

// Turns the camera's visible renderers into draw items and sorts them. items_ is a member so that
// its storage is reused, and its order ties the block offsets of DrawItems to the draws.
void GlRenderBackend::CollectItems(const RenderFrame& frame, const CameraDraw& camera) {
    items_.clear();
    for (int32_t v = camera.firstVisible; v < camera.firstVisible + camera.visibleCount; ++v) {
        const int32_t index = frame.visible[static_cast<size_t>(v)];
        const RendererDraw& renderer = frame.renderers[static_cast<size_t>(index)];
        // Such a renderer appears in the shadow pass only.
        if (renderer.shadowCastingMode == ShadowCastingMode::ShadowsOnly) continue;
        if (renderer.mesh == nullptr && renderer.sprite >= 0) {
            // A sprite: one quad, alpha-blended in the transparent pass.
            DrawItem& item = items_.emplace_back();
            item.renderer = index;
            item.subMesh = kSpriteItem;
            // Set for completeness of the item: DrawSprite draws through DrawList, which picks the
            // 2D program itself.
            item.program = GlProgramKind::UI;
            item.queue = kTransparentQueue;
            item.transparent = true;
            item.blend = GlBlend::Alpha;
            item.distance = (renderer.bounds.center - camera.position).sqrMagnitude();
            continue;
        }
        if (renderer.mesh == nullptr) {
            // Particles: one item of all the renderer's quads, with its first material, in the
            // transparent pass.
            if (renderer.instanceCount == 0 || renderer.materialCount == 0) continue;
            const Material* material = frame.materials[static_cast<size_t>(renderer.firstMaterial)];
            if (material == nullptr) continue;
            DrawItem& item = items_.emplace_back();
            item.renderer = index;
            item.subMesh = kParticlesItem;
            item.material = material;
            bool known = true;
            item.program = ProgramForShader(material->shaderName(), known);
            item.queue = material->renderQueue();
            item.transparent = true;
            // Particles blend even if their material's program is opaque; additive is the one mode
            // carried over.
            item.blend = ProgramInfo(item.program).blend == GlBlend::Additive ? GlBlend::Additive : GlBlend::Alpha;
            item.materialId = material->GetInstanceID();
            item.distance = (renderer.bounds.center - camera.position).sqrMagnitude();
            continue;
        }
        // Sub-mesh i draws with slot i; slots past the sub-meshes are ignored.
        const int32_t count = std::min(renderer.mesh->subMeshCount(), renderer.materialCount);
        // All sub-meshes of a renderer share one distance, so among transparent ones the queue
        // decides their order, then the sub-mesh index.
        const float distance = (renderer.bounds.center - camera.position).sqrMagnitude();
        for (int32_t s = 0; s < count; ++s) {
            const Material* material = frame.materials[static_cast<size_t>(renderer.firstMaterial + s)];
            if (material == nullptr) continue;
            DrawItem& item = items_.emplace_back();
            item.renderer = index;
            item.subMesh = s;
            item.material = material;
            bool known = true;
            item.program = ProgramForShader(material->shaderName(), known);
            // Remembered by name, so a shader used by many materials, frame after frame, is
            // reported once.
            if (!known && !unknownShaders_.contains(material->shaderName())) {
                unknownShaders_.insert(material->shaderName());
                Log::Warning("Shader " + material->shaderName() + " is not known: drawn as Standard");
            }
            item.queue = material->renderQueue();
            item.transparent = item.queue >= kTransparentQueue;
            const GlBlend blend = ProgramInfo(item.program).blend;
            // A Standard material at queue 3000 gets alpha blending; a program that blends already
            // keeps its own mode at any queue.
            item.blend = blend == GlBlend::Opaque && item.transparent ? GlBlend::Alpha : blend;
            item.materialId = material->GetInstanceID();
            item.meshId = renderer.mesh->GetInstanceID();
            item.distance = distance;
        }
    }
    // Opaque first by queue, then by what costs a state change; then transparent ones back
    // to front. The renderer's place breaks ties, so that the order is the same every frame.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent) {
            // Farther first: a squared distance of 100 is drawn before 25. The queue decides only
            // between equal distances.
            if (a.distance != b.distance) return a.distance > b.distance;
            if (a.queue != b.queue) return a.queue < b.queue;
        } else {
            if (a.queue != b.queue) return a.queue < b.queue;
            // The program is compared before the material and the mesh, so that runs of items
            // share it and the cached binds are skipped.
            if (a.program != b.program) return a.program < b.program;
            if (a.materialId != b.materialId) return a.materialId < b.materialId;
            if (a.meshId != b.meshId) return a.meshId < b.meshId;
        }
        // std::sort does not keep equal items in order, so without these last two keys ties could
        // swap and flicker.
        if (a.renderer != b.renderer) return a.renderer < b.renderer;
        return a.subMesh < b.subMesh;
    });
}

// Works in two rounds: the first writes a block per item and uploads them all, the second draws.
// They cannot be merged, since particles and sprites reuse staging_ on their way through DrawList;
// by then its contents are already in the buffer.
void GlRenderBackend::DrawItems(const RenderFrame& frame, const CameraDraw& camera) {
    if (items_.empty()) return;
    const RenderSettingsData& settings = frame.settings;
    GlBlocks::Camera shared;
    Copy(camera.projection * camera.worldToCamera, shared.viewProjection);
    Copy(camera.worldToCamera, shared.view);
    if (sun_ != nullptr) {
        // The light's direction is the way its rays travel; the shader's dot product with the
        // normal wants the way back to the sun.
        const Vector3 towards = -sun_->direction.normalized();
        shared.sunDirection = {towards.x, towards.y, towards.z, 0.0f};
        shared.sunColor = Vec(sun_->color, sun_->intensity);
    }
    // Scales the ambient colours but not their alpha.
    const float ambient = settings.ambientIntensity;
    switch (settings.ambientMode) {
        case AmbientMode::Trilight:
            shared.ambientSky = Vec(settings.ambientSkyColor, ambient);
            shared.ambientEquator = Vec(settings.ambientEquatorColor, ambient);
            shared.ambientGround = Vec(settings.ambientGroundColor, ambient);
            break;
        case AmbientMode::Skybox:  // no sky probe: the sky's colour from every side
            shared.ambientSky = shared.ambientEquator = shared.ambientGround = Vec(settings.ambientSkyColor, ambient);
            break;
        case AmbientMode::Flat:
        case AmbientMode::Custom:
            shared.ambientSky = shared.ambientEquator = shared.ambientGround = Vec(settings.ambientLight, ambient);
            break;
    }
    shared.fogColor = Vec(settings.fogColor);
    shared.subtractiveShadowColor = Vec(settings.subtractiveShadowColor);
    if (camera.shadows && sun_ != nullptr && shadowMap_ != 0) {
        Copy(camera.shadowViewProjection, shared.shadowMatrix);
        // The step between the soft shadow's lookups in texture coordinates: 1 / 2048 for a map of
        // 2048.
        const float texel = 1.0f / static_cast<float>(shadowSize_);
        // The receivers' lookups sit a texel and a half out along their normals.
        const float worldTexel = camera.shadowTexel * static_cast<float>(frame.shadowResolution) /
                                 static_cast<float>(std::max(shadowSize_, 1));
        // The offset corrects for a map smaller than requested. With shadowTexel 0.01 at 16384 and
        // a map of 8192, a texel covers 0.01 * 16384 / 8192 = 0.02 units, and lookups move out by
        // 0.03.
        shared.shadowParams = {sun_->shadows == LightShadows::Soft ? 2.0f : 1.0f, sun_->shadowStrength, texel,
                               1.5f * worldTexel};
    }
    if (settings.fog) {
        // The shader tells the modes apart by comparing this number with 0.5, 1.5 and 2.5, so the
        // enum's values matter.
        shared.fogParams = {static_cast<float>(settings.fogMode), settings.fogDensity, settings.fogStartDistance,
                            settings.fogEndDistance};
    }
    glBindBuffer(GL_UNIFORM_BUFFER, cameraBlock_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(shared), &shared);
    glBindBufferBase(GL_UNIFORM_BUFFER, GlPrograms::kCameraBlock, cameraBlock_);
    if (trace_ != nullptr) {
        Trace({GlTracedCall::Op::UploadBlock, cameraBlock_, GlPrograms::kCameraBlock}, &shared, sizeof(shared));
    }

    // Every draw's block goes into one buffer, uploaded once; each draw binds its range.
    const size_t stride = (sizeof(GlBlocks::Draw) + static_cast<size_t>(blockAlignment_) - 1) /
                          static_cast<size_t>(blockAlignment_) * static_cast<size_t>(blockAlignment_);
    // One slot per item, markers included, so that item i's block is at i * stride with no second
    // index.
    staging_.resize(stride * items_.size());
    // Without a sun the mask has no bits, so no renderer counts as sunlit.
    const int32_t sunMask = sun_ != nullptr ? sun_->cullingMask : 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        if (item.subMesh < 0) continue;  // drawn through the list path
        const RendererDraw& renderer = frame.renderers[static_cast<size_t>(item.renderer)];
        const Material& material = *item.material;
        GlBlocks::Draw draw;
        Copy(renderer.localToWorld, draw.model);
        // The inverse transpose keeps normals perpendicular under uneven scale: scaled by (2, 1,
        // 1), the normal (1, 1, 0) becomes (0.5, 1, 0), not (2, 1, 0).
        Copy(renderer.localToWorld.inverse().transpose(), draw.normalMatrix);
        draw.color = Vec(material.GetColor("_Color"));
        const Vector2 scale = material.GetTextureScale("_MainTex");
        const Vector2 offset = material.GetTextureOffset("_MainTex");
        draw.mainScaleOffset = {scale.x, scale.y, offset.x, offset.y};
        const Vector2 maskScale = material.GetTextureScale("_MaskTex");
        const Vector2 maskOffset = material.GetTextureOffset("_MaskTex");
        draw.maskScaleOffset = {maskScale.x, maskScale.y, maskOffset.x, maskOffset.y};
        for (size_t c = 0; c < 4; ++c) draw.styleColors[c] = Vec(material.GetColor(kStyleColors[c]));
        bool lightmapped = false;
        // A negative index means no lightmap. An index past the list is warned about once per
        // renderer; an entry with no picture is passed over silently. In both cases the surface is
        // lit by ambient and sun.
        if (renderer.lightmapIndex >= 0 && ProgramInfo(item.program).lit) {
            const auto at = static_cast<size_t>(renderer.lightmapIndex);
            if (at < frame.lightmaps.size() && frame.lightmaps[at].lightmapColor().get() != nullptr) {
                lightmapped = true;
            } else if (at >= frame.lightmaps.size() && !lightmapWarned_.contains(renderer.renderer->GetInstanceID())) {
                lightmapWarned_.insert(renderer.renderer->GetInstanceID());
                Log::Warning(Format("{0}: lightmap index {1} is past the lightmap list ({2}): drawn without a lightmap",
                                    renderer.renderer->name(), renderer.lightmapIndex,
                                    static_cast<int32_t>(frame.lightmaps.size())));
            }
        }
        const Vector4& so = renderer.lightmapScaleOffset;
        draw.lightmapScaleOffset = {so.x, so.y, so.z, so.w};
        // A renderer on layer 3 is lit by the sun when the culling mask has bit 8 (1 << 3).
        const bool sunLights = (static_cast<uint32_t>(sunMask) & (1u << static_cast<uint32_t>(renderer.layer))) != 0;
        // Without a mask texture the painted program uses zero weights, and the main texture keeps
        // its own colours.
        const bool masked = item.program == GlProgramKind::Painted && material.GetTexture("_MaskTex").get() != nullptr;
        // The order is the one the fragment shader reads: lightmapped, sunlit, masked, receives
        // shadows.
        draw.flags = {lightmapped ? 1.0f : 0.0f, sunLights ? 1.0f : 0.0f, masked ? 1.0f : 0.0f,
                      renderer.receiveShadows ? 1.0f : 0.0f};
        std::memcpy(staging_.data() + i * stride, &draw, sizeof(draw));
    }
    glBindBuffer(GL_UNIFORM_BUFFER, drawBlocks_);
    if (drawBlocksSize_ < staging_.size()) {
        drawBlocksSize_ = staging_.size();
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(drawBlocksSize_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size()), staging_.data());
    if (trace_ != nullptr) {
        Trace({GlTracedCall::Op::UploadBlock, drawBlocks_, GlPrograms::kDrawBlock}, staging_.data(), staging_.size());
    }
    // Null for particles and sprites, which leaves their offsets at -1.
    UploadBones(frame, items_.size(), [this, &frame](size_t i) -> const RendererDraw* {
        return items_[i].subMesh >= 0 ? &frame.renderers[static_cast<size_t>(items_[i].renderer)] : nullptr;
    });

    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        const RendererDraw& renderer = frame.renderers[static_cast<size_t>(item.renderer)];
        if (item.subMesh == kParticlesItem) {
            DrawParticles(frame, camera, item);
            continue;
        }
        if (item.subMesh == kSpriteItem) {
            DrawSprite(frame, camera, item);
            continue;
        }
        const GlAssets::MeshBuffers& buffers = assets_->BuffersOf(*renderer.mesh);
        // The uploaded buffers can hold fewer sub-meshes than the count CollectItems went by.
        if (static_cast<size_t>(item.subMesh) >= buffers.subMeshes.size()) continue;
        const GlAssets::SubMesh& sub = buffers.subMeshes[static_cast<size_t>(item.subMesh)];
        if (sub.count == 0) continue;
        const Material& material = *item.material;
        const bool skinned = boneOffsets_[i] >= 0 && buffers.skinned;
        UseProgram(programs_->name(item.program, skinned));
        if (skinned) BindBones(i);
        SetBlend(static_cast<int32_t>(item.blend));
        // Blended surfaces test depth without writing it, so that they do not hide what is blended
        // behind or through them later.
        SetDepth(true, item.blend == GlBlend::Opaque);
        BindTexture(GlPrograms::kMainUnit, assets_->TextureOf(material.GetTexture("_MainTex").get()));
        // Every lit program samples the shadow map: always a depth texture on its unit.
        if (shadowMap_ != 0) BindTexture(GlPrograms::kShadowUnit, shadowMap_);
        if (item.program == GlProgramKind::Painted) {
            BindTexture(GlPrograms::kMaskUnit, assets_->TextureOf(material.GetTexture("_MaskTex").get()));
        }
        // Otherwise the unit keeps its earlier texture, which does no harm because flags.x is 0
        // and the shader does not sample it.
        if (renderer.lightmapIndex >= 0 && static_cast<size_t>(renderer.lightmapIndex) < frame.lightmaps.size()) {
            const Texture2D* lightmap =
                frame.lightmaps[static_cast<size_t>(renderer.lightmapIndex)].lightmapColor().get();
            if (lightmap != nullptr) BindTexture(GlPrograms::kLightmapUnit, assets_->TextureOf(lightmap));
        }
        glBindBufferRange(GL_UNIFORM_BUFFER, GlPrograms::kDrawBlock, drawBlocks_, static_cast<GLintptr>(i * stride),
                          sizeof(GlBlocks::Draw));
        if (trace_ != nullptr) {
            GlTracedCall range{GlTracedCall::Op::BindDrawBlock, drawBlocks_, GlPrograms::kDrawBlock};
            range.offset = i * stride;
            range.size = sizeof(GlBlocks::Draw);
            Trace(range);
        }
        // DrawList binds its own array and notes it in the cache, so the mesh after a sprite or
        // particles is bound again here.
        if (state_->vertexArray != buffers.vao) {
            glBindVertexArray(buffers.vao);
            state_->vertexArray = buffers.vao;
            if (trace_ != nullptr) Trace({GlTracedCall::Op::BindVertexArray, buffers.vao});
        }
        // With an element buffer bound, the pointer argument is a byte offset into it.
        glDrawElements(GL_TRIANGLES, sub.count, buffers.indexType, reinterpret_cast<const void*>(sub.offset));
        ++drawCalls_;
        if (trace_ != nullptr) {
            GlTracedCall draw{GlTracedCall::Op::DrawElements, static_cast<uint32_t>(sub.count), buffers.indexType};
            draw.offset = sub.offset;
            Trace(draw);
        }
    }
}

// Camera-facing quads built here each frame, drawn through the list path with the depth
// test on (and no depth writes), so that the scene in front hides them.
void GlRenderBackend::DrawParticles(const RenderFrame& frame, const CameraDraw& camera, const DrawItem& item) {
    const RendererDraw& renderer = frame.renderers[static_cast<size_t>(item.renderer)];
    const Material& material = *item.material;
    // The list is shared with DrawSprite and refilled for each item; DrawList has uploaded it by
    // the time it returns.
    particleList_.Clear();
    Batch2D batch;
    batch.texture = material.GetTexture("_MainTex").get();
    batch.blend = item.blend == GlBlend::Additive ? Blend2D::Additive : Blend2D::Alpha;
    particleList_.Begin(batch);
    const Matrix4x4& view = camera.worldToCamera;
    // The first two rows of the view matrix are the camera's right and up axes in world space,
    // which turn each quad to face it.
    const Vector3 right(view(0, 0), view(0, 1), view(0, 2));
    const Vector3 up(view(1, 0), view(1, 1), view(1, 2));
    const Color tint = material.GetColor("_Color");
    particleOrder_.clear();
    for (int32_t k = 0; k < renderer.instanceCount; ++k) {
        const ParticleInstance& p = frame.instances[static_cast<size_t>(renderer.firstInstance + k)];
        particleOrder_.emplace_back((p.position - camera.position).sqrMagnitude(), k);
    }
    // Added light needs no order; blended quads go back to front.
    if (item.blend != GlBlend::Additive) {
        std::sort(particleOrder_.begin(), particleOrder_.end(), [](const auto& a, const auto& b) {
            // Equal distances fall back on the instance's index, which keeps the order from
            // changing between frames.
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. The indices count from the
    // quad's own first corner.
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    for (const auto& [distance, k] : particleOrder_) {
        const ParticleInstance& p = frame.instances[static_cast<size_t>(renderer.firstInstance + k)];
        // size is the full edge, so a particle of size 2 reaches 1 to each side of its position.
        const float half = p.size * 0.5f;
        const Color32 color(Color(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a));
        const Vertex2D quad[4] = {{p.position - right * half - up * half, Vector2(0, 0), color},
                                  {p.position + right * half - up * half, Vector2(1, 0), color},
                                  {p.position + right * half + up * half, Vector2(1, 1), color},
                                  {p.position - right * half + up * half, Vector2(0, 1), color}};
        particleList_.Add(quad, order);
    }
    GLint box[4];
    PixelBox(camera.pixelRect, box);
    DrawList(particleList_, camera.projection * camera.worldToCamera, box, true);
}

void GlRenderBackend::DrawSprite(const RenderFrame& frame, const CameraDraw& camera, const DrawItem& item) {
    const RendererDraw& renderer = frame.renderers[static_cast<size_t>(item.renderer)];
    const SpriteDraw& sprite = frame.sprites[static_cast<size_t>(renderer.sprite)];
    particleList_.Clear();
    Batch2D batch;
    batch.texture = sprite.texture;
    // The corners below are in the sprite's own space and this matrix places them in the world,
    // unlike particles, whose corners are built in world space.
    batch.matrix = renderer.localToWorld;
    particleList_.Begin(batch);
    // The pivot is a fraction of the size and lands on the local origin: pivot (0.5, 0) with size
    // (2, 3) spans x from -1 to 1 and y from 0 to 3.
    const float x0 = -sprite.pivot.x * sprite.size.x;
    const float y0 = -sprite.pivot.y * sprite.size.y;
    const float x1 = x0 + sprite.size.x;
    const float y1 = y0 + sprite.size.y;
    const Rect& uv = sprite.uvRect;
    const Color32 color(sprite.color);
    const Vertex2D quad[4] = {{Vector3(x0, y0, 0), Vector2(uv.x, uv.y), color},
                              {Vector3(x1, y0, 0), Vector2(uv.x + uv.width, uv.y), color},
                              {Vector3(x1, y1, 0), Vector2(uv.x + uv.width, uv.y + uv.height), color},
                              {Vector3(x0, y1, 0), Vector2(uv.x, uv.y + uv.height), color}};
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    particleList_.Add(quad, order);
    GLint box[4];
    PixelBox(camera.pixelRect, box);
    DrawList(particleList_, camera.projection * camera.worldToCamera, box, true);
}

// Draws a 2D list in three steps: upload vertices and indices, stage and upload a block per batch,
// then draw the batches in list order. It overwrites staging_. `viewport` must be the box already
// set with glViewport; the scissor is left equal to it at the end.
void GlRenderBackend::DrawList(const DrawList2D& list, const Matrix4x4& toClip, int32_t viewport[4], bool depthTest) {
    if (list.batches.empty() || list.vertices.empty()) return;
    UseProgram(programs_->name(GlProgramKind::UI));
    // No depth is written, so batches of one list cover each other by their order alone.
    SetDepth(depthTest, false);
    // Bound before the index upload, as GL_ELEMENT_ARRAY_BUFFER means the buffer of the current
    // vertex array; with a mesh's array still bound, its indices would be overwritten.
    glBindVertexArray(uiArray_);
    state_->vertexArray = uiArray_;
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    const size_t vertexBytes = list.vertices.size() * sizeof(Vertex2D);
    if (uiVerticesSize_ < vertexBytes) {
        uiVerticesSize_ = vertexBytes;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), list.vertices.data());
    const size_t indexBytes = list.indices.size() * sizeof(uint16_t);
    if (uiIndicesSize_ < indexBytes) {
        uiIndicesSize_ = indexBytes;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), list.indices.data());

    const size_t stride = (sizeof(GlBlocks::Batch) + static_cast<size_t>(blockAlignment_) - 1) /
                          static_cast<size_t>(blockAlignment_) * static_cast<size_t>(blockAlignment_);
    staging_.resize(stride * list.batches.size());
    for (size_t i = 0; i < list.batches.size(); ++i) {
        const Batch2D& batch = list.batches[i];
        GlBlocks::Batch block;
        Copy(toClip * batch.matrix, block.matrix);
        block.clipRect = {batch.clipRect.x, batch.clipRect.y, batch.clipRect.width, batch.clipRect.height};
        // Only a soft clip is done in the shader; a scissor clip is applied in the loop below.
        block.clipParams = {batch.softness.x, batch.softness.y, batch.clip == Clip2D::Soft ? 1.0f : 0.0f, 0.0f};
        std::memcpy(staging_.data() + i * stride, &block, sizeof(block));
    }
    glBindBuffer(GL_UNIFORM_BUFFER, batchBlocks_);
    if (batchBlocksSize_ < staging_.size()) {
        batchBlocksSize_ = staging_.size();
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(batchBlocksSize_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size()), staging_.data());

    for (size_t i = 0; i < list.batches.size(); ++i) {
        const Batch2D& batch = list.batches[i];
        // An empty batch is skipped but keeps its slot, so i * stride still holds for the ones
        // after it.
        if (batch.indexCount <= 0) continue;
        SetBlend(static_cast<int32_t>(batch.blend == Blend2D::Additive ? GlBlend::Additive : GlBlend::Alpha));
        // The scissor rectangle is taken as pixels of the target and is not passed through the
        // batch's matrix.
        if (batch.clip == Clip2D::Scissor) {
            GLint box[4];
            PixelBox(batch.clipRect, box);
            // Within the viewport: a scissor never reaches past the camera's own pixels.
            const GLint x0 = std::max(box[0], viewport[0]);
            const GLint y0 = std::max(box[1], viewport[1]);
            const GLint x1 = std::min(box[0] + box[2], viewport[0] + viewport[2]);
            const GLint y1 = std::min(box[1] + box[3], viewport[1] + viewport[3]);
            // With the viewport 0 to 100 wide, a clip at 80 of width 50 is cut to 80 to 100, width
            // 20. A clip wholly outside gives width 0, which draws nothing.
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            // Undoes the scissor that an earlier batch may have set.
            glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        BindTexture(GlPrograms::kMainUnit, assets_->TextureOf(batch.texture));
        glBindBufferRange(GL_UNIFORM_BUFFER, GlPrograms::kBatchBlock, batchBlocks_, static_cast<GLintptr>(i * stride),
                          sizeof(GlBlocks::Batch));
        // Indices are 16-bit and relative to firstVertex, so a list may hold more than 65,536
        // vertices in all. The offset is in bytes: firstIndex 6 starts at byte 12.
        glDrawElementsBaseVertex(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * 2),
                                 batch.firstVertex);
        ++drawCalls_;
    }
    // The camera's remaining passes expect its own box again.
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// --- read-backs ---

void GlRenderBackend::ReadPixels(const RenderTexture& source, Texture2D& destination) {
    recording_.ReadPixels(source, destination);
    const GlAssets::Target* target = assets_->FindTarget(source.GetInstanceID());
    // Without a target under this id there is nothing to read, and the GL part leaves the
    // destination alone.
    if (target == nullptr) return;
    // Only the part both pictures have is copied, counted from row 0.
    const int32_t w = std::min(target->width, destination.width());
    const int32_t h = std::min(target->height, destination.height());
    if (w <= 0 || h <= 0) return;
    std::vector<Color32> read(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The single-sampled framebuffer, since glReadPixels cannot read a multisampled one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Only the read binding was changed, so the cache can no longer name one framebuffer for both;
    // unknown makes the next bind go through.
    state_->framebuffer = ~0u;
    CheckErrors("a render texture's read-back");
    // Starts from the destination's present pixels, so that those outside the copied part survive
    // SetPixels32.
    std::vector<Color32> pixels(destination.pixelData().begin(), destination.pixelData().end());
    for (int32_t y = 0; y < h; ++y) {
        // The rows are copied one at a time because the two pictures can differ in width.
        std::copy_n(read.begin() + static_cast<ptrdiff_t>(y) * w, w,
                    pixels.begin() + static_cast<ptrdiff_t>(y) * destination.width());
    }
    destination.SetPixels32(pixels);
}

// Reads the last picture of the screen target, or the window's back buffer once overlay_ has drawn
// over it. DrawOverlay's result decides which; if it is false the off-screen picture is read as
// usual.
void GlRenderBackend::ReadScreen(Texture2D& destination) {
    if (width_ <= 0 || height_ <= 0) return;
    const GlAssets::Target& screen = assets_->Screen(width_, height_);
    std::vector<Color32> read(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    GLuint source = screen.framebuffer;
    if (overlay_) {
        // The overlay draws into the window's buffer only: the frame is shown there again
        // and read from there when the overlay drew over it.
        Present();
        if (DrawOverlay()) source = 0;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Framebuffer 0 has several colour buffers, and the one Present and the overlay draw into is
    // read.
    if (source == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows come bottom first, as the engine's textures keep them.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Marked unknown, as Present and the read binding above left the framebuffer in a state of
    // their own.
    state_->framebuffer = ~0u;
    CheckErrors("the screen's read-back");
    std::vector<Color32> pixels(destination.pixelData().begin(), destination.pixelData().end());
    const int32_t w = std::min(width_, destination.width());
    const int32_t h = std::min(height_, destination.height());
    for (int32_t y = 0; y < h; ++y) {
        // Source rows are width_ apart and destination rows destination.width(); each copies the
        // narrower of the two, and the rest of the destination keeps its pixels.
        std::copy_n(read.begin() + static_cast<ptrdiff_t>(y) * width_, w,
                    pixels.begin() + static_cast<ptrdiff_t>(y) * destination.width());
    }
    destination.SetPixels32(pixels);
}

}  // namespace Engine
