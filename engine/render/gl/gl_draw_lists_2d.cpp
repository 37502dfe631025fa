/*
 * Keeps its own copy of a frame's 2D lists and draws them in the order they were taken. Take
 * resolves each batch's texture to a GL name and turns each camera into a matrix and a viewport;
 * Draw needs only those copies, so it can run several times after one Take. The lists_ vector
 * grows but never shrinks: used_ says how many entries belong to the current frame, and the rest
 * only keep their storage for later. The frame_ counter goes up with each Take and serves to age
 * the texture cache.
 */
#include "engine/render/gl/gl_draw_lists_2d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// One program serves both kinds of list; only the matrix differs, the camera's view-projection or
// the pixel mapping built in Draw.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 matrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = matrix * vec4(position, 1.0);
}
)";

// Untextured triangles need no second program: sampling the white pixel leaves just the vertex
// colour.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
out vec4 result;
void main() { result = texture(picture, vUv) * vColor; }
)";

// A failed compile is only logged. The shader's name is returned either way, and the caller
// attaches it without checking.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Error(std::string("OpenGL: the flat lists' shader does not compile: ") + text);
    }
    return shader;
}

// Rounds halves away from zero: 10.5 becomes 11 and -0.5 becomes -1.
GLint Round(float value) { return static_cast<GLint>(std::lround(value)); }

}  // namespace

GlDrawLists2D::GlDrawLists2D() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    matrixUniform_ = glGetUniformLocation(program_, "matrix");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array must be bound before the index buffer and the attributes are set, since it
    // is what stores them.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Colour bytes are normalized, so 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    // Untextured triangles sample one white pixel.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlDrawLists2D::~GlDrawLists2D() {
    // The white texture is not in this map and is deleted on its own below.
    for (const auto& [id, cached] : textures_) glDeleteTextures(1, &cached.name);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Gives the GL name to draw with, uploading first if the pixels are new. A null texture, one that
// is not a Texture2D, or one without any area gets the white pixel and no cache entry.
uint32_t GlDrawLists2D::TextureName(const Texture* texture) {
    const auto* picture = dynamic_cast<const Texture2D*>(texture);
    if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) {
        return white_;  // render textures are not drawn into yet
    }
    // A new id gets an entry with name 0 and apply count -1, so the two checks below create and
    // fill the texture in the same call.
    CachedTexture& cached = textures_[picture->GetInstanceID()];
    // Stamped even when nothing is uploaded; Take's clean-up goes by this number.
    cached.lastFrame = frame_;
    if (cached.name == 0) glGenTextures(1, &cached.name);
    if (cached.applyCount != picture->applyCount()) {
        cached.applyCount = picture->applyCount();
        const std::vector<Color32> pixels = picture->GetPixels32();
        glBindTexture(GL_TEXTURE_2D, cached.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The engine's rows run bottom up, as OpenGL's do.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return cached.name;
}

// Overwrites everything the reused list held before, while assign and clear let the vectors keep
// their capacity. TextureName may upload, so this needs the current context.
void GlDrawLists2D::Copy(const DrawList2D& from, List& to) {
    to.vertices.assign(from.vertices.begin(), from.vertices.end());
    to.indices.assign(from.indices.begin(), from.indices.end());
    to.batches.clear();
    for (const DrawBatch2D& batch : from.batches) {
        to.batches.push_back(
            {TextureName(batch.texture), batch.clipped, batch.clip, batch.firstIndex, batch.indexCount});
    }
}

void GlDrawLists2D::Take(const RenderFrame& frame) {
    ++frame_;
    used_ = 0;
    // The reference handed out lasts only until the next call, because emplace_back can move the
    // lists. Each list below is filled completely before another is asked for.
    auto next = [this]() -> List& {
        if (used_ == lists_.size()) lists_.emplace_back();
        return lists_[used_++];
    };
    for (const CameraDraw& camera : frame.cameras) {
        // Cameras that draw into a target are passed over, as are those with a negative list
        // index, which have no 2D list.
        if (camera.target != nullptr || camera.list2D < 0) continue;
        const DrawList2D& source = frame.cameraLists[static_cast<size_t>(camera.list2D)];
        if (source.indices.empty()) continue;
        List& list = next();
        list.screen = false;
        list.viewport = camera.pixelRect;
        const Matrix4x4 m = camera.projection * camera.worldToCamera;
        for (int32_t c = 0; c < 4; ++c) {
            // Stored column by column, as glUniformMatrix4fv expects without transposing: the x
            // translation m(0, 3) lands in matrix[12].
            for (int32_t r = 0; r < 4; ++r) list.matrix[c * 4 + r] = m(r, c);
        }
        Copy(source, list);
    }
    // Taken last, so Draw puts the overlay on top of the camera lists.
    if (!frame.overlay.indices.empty()) {
        List& list = next();
        list.screen = true;
        Copy(frame.overlay, list);
    }
    // Textures no frame drew for a while are let go.
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Runs after the copying, so textures of this frame have an age of 0 and cannot be hit.
        // One last used in frame 10 survives frame 310 and is deleted in frame 311.
        if (frame_ - it->second.lastFrame > 300) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDrawLists2D::Draw(int32_t screenWidth, int32_t screenHeight) {
    if (used_ == 0 || screenWidth <= 0 || screenHeight <= 0) return;
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glActiveTexture(GL_TEXTURE0);
    // Without a depth test the order of lists and batches alone decides what covers what.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    for (size_t l = 0; l < used_; ++l) {
        const List& list = lists_[l];
        Rect viewport =
            list.screen ? Rect(0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)) : list.viewport;
        glViewport(Round(viewport.x), Round(viewport.y), Round(viewport.width), Round(viewport.height));
        float matrix[16] = {};
        if (list.screen) {
            // Screen pixels from the bottom left to clip space.
            matrix[0] = 2.0f / static_cast<float>(screenWidth);
            matrix[5] = 2.0f / static_cast<float>(screenHeight);
            matrix[10] = 1.0f;
            // Together with the scale this maps 0 to -1 and the full width to 1: at 800 pixels
            // wide, x = 400 gives 400 × 2 / 800 - 1 = 0.
            matrix[12] = -1.0f;
            matrix[13] = -1.0f;
            matrix[15] = 1.0f;
        } else {
            std::copy(std::begin(list.matrix), std::end(list.matrix), matrix);
        }
        glUniformMatrix4fv(matrixUniform_, 1, GL_FALSE, matrix);
        // All lists share one pair of buffers, so each list is uploaded right before its own
        // batches are drawn.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        for (const Batch& batch : list.batches) {
            if (batch.indexCount <= 0) continue;
            // The scissor box persists between draws, so an unclipped batch has to set it back to
            // the whole viewport. Clips are used as window pixels and do not pass through the
            // matrix.
            const Rect clip = batch.clipped ? batch.clip : viewport;
            const GLint x0 = Round(clip.xMin());
            const GLint y0 = Round(clip.yMin());
            // Both edges are rounded and then subtracted, so clips that share an edge meet
            // exactly: 10.4 to 30.6 gives 10 to 31, a width of 21. A negative size would be a GL
            // error and leave the previous box in place, hence the floor of 0.
            glScissor(x0, y0, std::max(0, Round(clip.xMax()) - x0), std::max(0, Round(clip.yMax()) - y0));
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(batch.firstIndex) * sizeof(uint32_t)));
        }
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace Engine
