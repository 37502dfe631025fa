#include "engine/render/gl/gl_render_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/math/color32.h"
#include "engine/render/gl/gl_list_drawer.h"
#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// Whether each pass is checked (the sanitized and debug builds), or once per frame.
#ifdef NDEBUG
constexpr bool kCheckEachPass = false;
#else
constexpr bool kCheckEachPass = true;
#endif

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

void GLAPIENTRY DebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                             const void*) {
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
    const std::string text(message, length < 0 ? std::char_traits<char>::length(message) : size_t(length));
    if (type == GL_DEBUG_TYPE_ERROR) {
        Log::Error("OpenGL: " + text);
    } else {
        Log::Warning("OpenGL: " + text);
    }
}

}  // namespace

GlRenderBackend::GlRenderBackend() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width_ = viewport[2];
    height_ = viewport[3];
    if (kCheckEachPass && (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(&DebugMessage, nullptr);
        debugOutput_ = true;
    }
    lists_ = std::make_unique<GlListDrawer>();
}

GlRenderBackend::~GlRenderBackend() {
    lists_.reset();
    if (debugOutput_) glDebugMessageCallback(nullptr, nullptr);
}

void GlRenderBackend::set_screenSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
}

void GlRenderBackend::CheckErrors(std::string_view pass) {
    // A lost context keeps reporting; a bounded loop keeps the frame going.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        Log::Error(Format("OpenGL error in {0}: {1} (0x{2:X4})", pass, ErrorName(error), static_cast<int32_t>(error)));
    }
}

void GlRenderBackend::Render(const RenderFrame& frame) {
    recording_.Render(frame);
    last_.clear();
    for (const CameraDraw& camera : frame.cameras) {
        if (camera.target != nullptr) continue;  // render textures are not drawn yet
        last_.push_back({camera.pixelRect, camera.clearFlags, camera.backgroundColor});
    }
    lists_->Take(frame);
    Draw(last_);
    ++frames_;
    if (!kCheckEachPass) CheckErrors("the frame");
}

void GlRenderBackend::Draw(const std::vector<Clear>& clears) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clears.empty()) {
        // Nothing draws to the screen: black, not whatever the buffer held.
        glViewport(0, 0, width_, height_);
        glScissor(0, 0, width_, height_);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (kCheckEachPass) CheckErrors("the screen's clear");
        lists_->DrawOverlay(width_, height_);
        return;
    }
    for (size_t i = 0; i < clears.size(); ++i) {
        const Clear& clear = clears[i];
        // Whole pixels, edges rounded, so that cameras side by side share no column.
        const auto x0 = static_cast<GLint>(std::lround(clear.pixelRect.x));
        const auto y0 = static_cast<GLint>(std::lround(clear.pixelRect.y));
        const auto x1 = static_cast<GLint>(std::lround(clear.pixelRect.x + clear.pixelRect.width));
        const auto y1 = static_cast<GLint>(std::lround(clear.pixelRect.y + clear.pixelRect.height));
        const GLsizei w = std::max(0, x1 - x0);
        const GLsizei h = std::max(0, y1 - y0);
        glViewport(x0, y0, w, h);
        glScissor(x0, y0, w, h);
        GLbitfield mask = 0;
        switch (clear.flags) {
            case CameraClearFlags::Skybox:  // no sky is drawn yet: its background colour
            case CameraClearFlags::SolidColor:
                glClearColor(clear.color.r, clear.color.g, clear.color.b, clear.color.a);
                mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
                break;
            case CameraClearFlags::Depth:
                mask = GL_DEPTH_BUFFER_BIT;
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        glClearDepth(1.0);
        if (mask != 0) glClear(mask);
        if (kCheckEachPass) CheckErrors(Format("camera {0}'s clear", static_cast<int32_t>(i)));
        lists_->DrawCamera(i);
        if (kCheckEachPass) CheckErrors(Format("camera {0}'s 2D list", static_cast<int32_t>(i)));
    }
    lists_->DrawOverlay(width_, height_);
    if (kCheckEachPass) CheckErrors("the overlay");
}

void GlRenderBackend::ReadScreen(Texture2D& destination) {
    if (width_ <= 0 || height_ <= 0) return;
    Draw(last_);
    std::vector<Color32> screen(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // Rows come bottom first, as the engine's textures keep them.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    CheckErrors("the screen's read-back");
    std::vector<Color32> pixels = destination.GetPixels32();
    const int32_t w = std::min(width_, destination.width());
    const int32_t h = std::min(height_, destination.height());
    for (int32_t y = 0; y < h; ++y) {
        std::copy_n(screen.begin() + static_cast<ptrdiff_t>(y) * width_, w,
                    pixels.begin() + static_cast<ptrdiff_t>(y) * destination.width());
    }
    destination.SetPixels32(pixels);
}

}  // namespace Engine
