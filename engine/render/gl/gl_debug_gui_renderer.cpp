/*
 * Turns a debug GUI draw list into one indexed draw call for each batch that has a texture and a
 * non-empty clip. The constructor builds the program and records the vertex layout in a vertex
 * array; Draw then refills the two buffers and walks the batches in list order, so later ones
 * cover earlier ones. The textures_ list lasts between calls and ties an instance id to a GL name
 * and the apply count last uploaded. A Draw that has work clears the used marks, sets them while
 * walking, and deletes the unmarked textures at the end.
 */
#include "engine/render/gl/gl_debug_gui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/debug_gui/debug_gui_draw_list.h"
#include "engine/math/color32.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// Top-left pixels to clip space; v flipped because the engine's textures keep their bottom
// row first while the list's v = 0 is the top.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec2 screen;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
out vec2 fragmentUv;
out vec4 fragmentColour;
void main() {
    fragmentUv = vec2(uv.x, 1.0 - uv.y);
    fragmentColour = colour;
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
}
)";

// The sampler is never given a unit, so it keeps its initial value 0; that is why Draw selects
// GL_TEXTURE0 before binding. Because the two are multiplied, a white vertex colour shows the
// texture unchanged.
constexpr const char* kFragmentShader = R"(#version 330 core
uniform sampler2D picture;
in vec2 fragmentUv;
in vec4 fragmentColour;
out vec4 result;
void main() { result = fragmentColour * texture(picture, fragmentUv); }
)";

// Returns the shader's name even when compilation fails: the driver's message, cut to 511
// characters, goes to the log and the constructor carries on.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Error(std::string("Debug GUI shader: ") + text);
    }
    return shader;
}

}  // namespace

GlDebugGuiRenderer::GlDebugGuiRenderer() {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Deletion only marks the shaders here; they live on while attached and go with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    screenLocation_ = glGetUniformLocation(program_, "screen");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // This binding is stored in the vertex array, so Draw gets the index buffer back by binding
    // the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    using Vertex = DebugGuiDrawList::Vertex;
    glEnableVertexAttribArray(0);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the binding
    // above has to come first. Draw can resize the buffer later because its name stays the same.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalized bytes: 255 reaches the shader as 1.0. The four channels are read as consecutive
    // bytes starting at r.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

GlDebugGuiRenderer::~GlDebugGuiRenderer() {
    for (const Uploaded& texture : textures_) glDeleteTextures(1, &texture.name);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void GlDebugGuiRenderer::Draw(const DebugGuiDrawList& list, int32_t width, int32_t height) {
    // Returning here leaves both the GL state and the cached textures as they were.
    if (list.batches.empty() || width <= 0 || height <= 0) return;
    for (Uploaded& texture : textures_) texture.used = false;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that blending does not thin out the target's alpha: 0.5 over
    // 1.0 gives 0.5 + 1.0 × 0.5 = 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Read before the switches below, so that the end of Draw can turn back on just what was on.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cullFace = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform2f(screenLocation_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DebugGuiDrawList::Vertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);

    for (const DebugGuiDrawList::Batch& batch : list.batches) {
        const Texture2D* texture = batch.texture.get();
        if (texture == nullptr) continue;
        const int32_t id = texture->GetInstanceID();
        auto found = std::find_if(textures_.begin(), textures_.end(),
                                  [id](const Uploaded& uploaded) { return uploaded.instanceId == id; });
        if (found == textures_.end()) {
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // The count of -1 differs from any count from 0 up, which forces the first upload
            // below.
            textures_.push_back({id, -1, name, false});
            // push_back may move the vector's storage, so the iterator is taken anew.
            found = textures_.end() - 1;
        }
        glBindTexture(GL_TEXTURE_2D, found->name);
        if (found->applyCount != texture->applyCount()) {
            found->applyCount = texture->applyCount();
            const std::vector<Color32> pixels = texture->GetPixels32();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
        }
        // Marked before the clip test, so a texture whose batch is clipped away entirely is still
        // kept for the next frame.
        found->used = true;
        // Scissor boxes count from the bottom left.
        const auto x0 = static_cast<GLint>(std::floor(std::max(0.0f, batch.clip.x)));
        // Edges are rounded outwards so that partly covered pixels stay in: a clip from 10.4 to
        // 20.2 becomes 10 to 21.
        const auto y0 = static_cast<GLint>(std::floor(std::max(0.0f, batch.clip.y)));
        const auto x1 = static_cast<GLint>(std::ceil(std::min(static_cast<float>(width), batch.clip.xMax())));
        const auto y1 = static_cast<GLint>(std::ceil(std::min(static_cast<float>(height), batch.clip.yMax())));
        if (x1 <= x0 || y1 <= y0) continue;
        // The list counts y from the top, so the box's lower edge is height - y1: on a 600 pixel
        // screen, a clip from 100 to 150 gives y = 450 and height 50.
        glScissor(x0, height - y1, x1 - x0, y1 - y0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)));
    }

    // What the frame's own drawing expects to find.
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    if (depthTest == GL_TRUE) glEnable(GL_DEPTH_TEST);
    if (cullFace == GL_TRUE) glEnable(GL_CULL_FACE);
    // Textures not drawn in this frame are let go.
    std::erase_if(textures_, [](const Uploaded& texture) {
        // Deleting inside the predicate works because std::erase_if tests each element exactly
        // once.
        if (!texture.used) glDeleteTextures(1, &texture.name);
        return !texture.used;
    });
}

}  // namespace Engine
