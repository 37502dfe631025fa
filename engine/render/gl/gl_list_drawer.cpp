/*
 * Copies a frame's 2D lists and draws them on request, one camera at a time or the overlay. Take
 * fills cameras_ and overlay_, uploading textures as it goes; DrawCamera and DrawOverlay then
 * choose a viewport and a matrix and hand over to the shared Draw. Drawing is const and reads only
 * the copies, so it can be repeated until the next Take. Each batch brings its own matrix, blend
 * mode and clip, and soft clips are worked out in the fragment shader.
 */
#include "engine/render/gl/gl_list_drawer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// Passes on the position from before the matrix as vLocal, because the soft clip region is given
// in the batch's own space and has to be compared there.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 matrix;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vLocal = position.xy;
    vUv = uv;
    vColor = color;
    gl_Position = matrix * vec4(position, 1.0);
}
)";

// A soft clip fades alpha to 0 across the softness inside each edge of the region (x0, y0,
// x1, y1) in the batch's space; no softness is a hard edge.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
uniform vec4 clipRegion;
uniform vec2 softness;
uniform int clipKind;
out vec4 fragment;
void main() {
    vec4 c = vColor * texture(picture, vUv);
    if (clipKind == 2) {
        vec2 inside = min(vLocal - clipRegion.xy, clipRegion.zw - vLocal);
        vec2 f = vec2(softness.x > 0.0 ? clamp(inside.x / softness.x, 0.0, 1.0) : step(0.0, inside.x),
                      softness.y > 0.0 ? clamp(inside.y / softness.y, 0.0, 1.0) : step(0.0, inside.y));
        c.a *= f.x * f.y;
    }
    fragment = c;
}
)";

// On failure the driver's message is logged, up to 1023 characters, and the shader is still
// returned; no caller has to handle an error value.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Error(std::string("OpenGL: the 2D list shader does not compile: ") + text);
    }
    return shader;
}

}  // namespace

GlListDrawer::GlListDrawer() {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Locations are fixed once the program is linked, so they are looked up once here instead of
    // on each draw.
    uMatrix_ = glGetUniformLocation(program_, "matrix");
    uClip_ = glGetUniformLocation(program_, "clipRegion");
    uSoftness_ = glGetUniformLocation(program_, "softness");
    uClipKind_ = glGetUniformLocation(program_, "clipKind");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Becomes part of the vertex array's state, which is why Draw binds only the vertex buffer by
    // hand.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    // One white pixel stands in where a batch has no usable texture; multiplied by the vertex
    // colour it changes nothing.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlListDrawer::~GlListDrawer() {
    for (const auto& [id, picture] : pictures_) glDeleteTextures(1, &picture.name);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Finds or makes the GL texture for a picture. Anything that is not a Texture2D with an area, null
// included, falls back to the white pixel.
uint32_t GlListDrawer::TextureOf(const Texture* texture) {
    const auto* picture = dynamic_cast<const Texture2D*>(texture);
    if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) return white_;
    Picture& entry = pictures_[picture->GetInstanceID()];
    // A name of 0 marks an entry just added by the lookup above; GL never hands out 0 as a texture
    // name.
    if (entry.name == 0) glGenTextures(1, &entry.name);
    // An unchanged apply count skips the pixel copy and the upload, so a picture shared by many
    // batches is sent once.
    if (entry.applied != picture->applyCount()) {
        // Pictures from data count as applied once; later changes show after Apply().
        entry.applied = picture->applyCount();
        const std::vector<Color32> pixels = picture->GetPixels32();
        glBindTexture(GL_TEXTURE_2D, entry.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        // Interface pictures: bilinear and clamped.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return entry.name;
}

// Replaces the target's old contents but keeps its storage. Each batch is copied whole, then its
// texture pointer is swapped for a GL name looked up through the source batch, since the copy's
// pointer is already cleared by then.
void GlListDrawer::Copy(const DrawList2D& source, List& target) {
    target.vertices.assign(source.vertices.begin(), source.vertices.end());
    target.indices.assign(source.indices.begin(), source.indices.end());
    target.batches.clear();
    for (const Batch2D& batch : source.batches) {
        Batch& copy = target.batches.emplace_back();
        copy.batch = batch;
        copy.batch.texture = nullptr;  // no pointer into the scene is kept
        copy.texture = TextureOf(batch.texture);
    }
}

// Refills the lists from a new frame. Cameras with a target are skipped and the others are packed
// together, so DrawCamera's index counts screen cameras only: with screen, target, screen, the
// third camera becomes index 1 here.
void GlListDrawer::Take(const RenderFrame& frame) {
    cameraCount_ = 0;
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        const CameraDraw& camera = frame.cameras[i];
        if (camera.target != nullptr) continue;
        if (cameras_.size() <= cameraCount_) cameras_.emplace_back();
        List& list = cameras_[cameraCount_++];
        list.pixelRect = camera.pixelRect;
        list.viewProjection = camera.projection * camera.worldToCamera;
        // The frame's lists are matched by the camera's place in the frame (i), not by its packed
        // index.
        if (i < frame.cameraLists.size()) {
            Copy(frame.cameraLists[i], list);
        } else {
            // A camera without a list still takes a slot. Copying an empty list clears what an
            // earlier frame left in it, and Draw then returns at once.
            Copy(DrawList2D{}, list);
        }
    }
    Copy(frame.overlay, overlay_);
}

void GlListDrawer::DrawCamera(size_t index) const {
    // Entries from cameraCount_ on may hold an earlier frame's data, so the check is against the
    // count and not the vector's size.
    if (index < cameraCount_) Draw(cameras_[index], cameras_[index].pixelRect, cameras_[index].viewProjection);
}

void GlListDrawer::DrawOverlay(int32_t screenWidth, int32_t screenHeight) const {
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    // Overlay positions are pixels with y = 0 at the bottom: the projection takes (0, 0) to the
    // lower left corner and (w, h) to the upper right.
    Draw(overlay_, Rect(0, 0, w, h), Matrix4x4::Ortho(0, w, 0, h, -1, 1));
}

void GlListDrawer::Draw(const List& list, const Rect& viewport, const Matrix4x4& viewProjection) const {
    if (list.batches.empty()) return;
    const auto x0 = static_cast<GLint>(std::lround(viewport.x));
    const auto y0 = static_cast<GLint>(std::lround(viewport.y));
    // Rounds both edges instead of the size, so neighbouring viewports meet without a gap: one
    // ending at 400.5 and one starting there both use 401. From 10.4 with a width of 20.2 the
    // result is 10 to 31, so 21.
    const GLsizei w = std::max(0, static_cast<GLint>(std::lround(viewport.x + viewport.width)) - x0);
    const GLsizei h = std::max(0, static_cast<GLint>(std::lround(viewport.y + viewport.height)) - y0);
    glViewport(x0, y0, w, h);
    glDisable(GL_DEPTH_TEST);
    // Turned on again at the end, because the mask also governs depth clears and not only draws.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The whole list is uploaded once; the batches below select their part by offset.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
                 list.vertices.data(), GL_STREAM_DRAW);
    // Indices are 16 bits wide and relative to their batch, so a list may hold more than 65536
    // vertices as long as no batch reaches further than that from its first one. Index 5 in a
    // batch starting at vertex 70000 reads vertex 70005.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint16_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const Batch& entry : list.batches) {
        const Batch2D& batch = entry.batch;
        // The batch's matrix is applied first, taking its vertices into the space that the camera
        // or overlay matrix expects.
        const Matrix4x4 matrix = viewProjection * batch.matrix;
        // Passes the address of the first element, so the sixteen floats must lie in a row from
        // m00 in column order.
        glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, &matrix.m00);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        if (batch.blend == Blend2D::Additive) {
            // Adds the source, scaled by its alpha, and keeps all of what is behind, so this mode
            // can only brighten. The factors are set for each batch because they persist from the
            // one before.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        const Rect& r = batch.clip.rect;
        if (batch.clip.kind == Clip2D::Kind::Scissor) {
            glScissor(static_cast<GLint>(std::lround(r.x)), static_cast<GLint>(std::lround(r.y)),
                      static_cast<GLsizei>(std::lround(r.width)), static_cast<GLsizei>(std::lround(r.height)));
        } else {
            // Puts the box back to the viewport, or the previous batch's rectangle would carry
            // over.
            glScissor(x0, y0, w, h);
        }
        // Only soft clips reach the shader's test. With a region from 0 to 100 and a softness of
        // 10, a fragment at x = 4 is 4 inside the edge and keeps 0.4 of its alpha; from 10 to 90
        // that axis takes nothing away.
        glUniform1i(uClipKind_, batch.clip.kind == Clip2D::Kind::Soft ? 2 : 0);
        // The shader wants two corners, so the size is added to the position: x = 20 with a width
        // of 50 is sent as 20 and 70.
        glUniform4f(uClip_, r.x, r.y, r.x + r.width, r.y + r.height);
        glUniform2f(uSoftness_, batch.clip.softness.x, batch.clip.softness.y);
        // Indices count from the batch's first vertex.
        glDrawElementsBaseVertex(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * 2),
                                 batch.firstVertex);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
