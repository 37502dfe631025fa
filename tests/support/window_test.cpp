#include "support/window_test.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/time_source.h"
#include "engine/render/gl/gl_render_backend.h"

namespace TestSupport {

namespace {

// Whether the window's own buffer (what the debug GUI draws into and the screenshots read when
// it drew) already has `width` × `height` pixels: the buffer is cleared and its far corner read
// over bytes the read must overwrite. The GL state touched is put back.
bool WindowBufferHasSize(int32_t width, int32_t height) {
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLint viewport[4] = {};
    GLfloat clearColor[4] = {};
    GLboolean colorMask[4] = {};
    GLint packAlignment = 4;
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::array<uint8_t, 4> corner{7, 7, 7, 7};
    glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    if (scissor == GL_TRUE) glEnable(GL_SCISSOR_TEST);
    return corner[0] == 0 && corner[1] == 255 && corner[2] == 0;
}

}  // namespace

Engine::Window* OpenTestWindow(std::string& reason, int32_t width, int32_t height) {
    // Never destroyed: SDL's video stays up until the process exits.
    static Engine::Window* window = nullptr;
    static std::string failure;
    if (window == nullptr && failure.empty()) {
        std::string error;
        std::string video;
        if (!Engine::Window::VideoAvailable(video)) {
            failure = "no display: " + video + " (scripts/test starts Xvfb; or set DISPLAY)";
        } else {
            Engine::WindowOptions options;
            options.width = width;
            options.height = height;
            options.hidden = true;
            window = Engine::Window::Create(options, error).release();
            if (window == nullptr) failure = error;
        }
    }
    if (window == nullptr) {
        reason = failure;
        return nullptr;
    }
    window->Restore();
    window->SetSize(width, height);
    // The X server and the GL driver take a resize in their own time: on a busy display the
    // window's buffer has been seen keeping its last size through whole tests. Wait for it
    // (each swap lets the driver look again; the resize is asked for anew now and then).
    const Uint64 deadline = SDL_GetTicks64() + 5000;
    for (int attempt = 1; !WindowBufferHasSize(width, height); ++attempt) {
        if (SDL_GetTicks64() > deadline) {
            int shownWidth = 0;
            int shownHeight = 0;
            SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &shownWidth, &shownHeight);
            // A failure, not a skip: the display is there, the test's pixels would be wrong.
            ADD_FAILURE() << "the test window's buffer did not reach " << width << " x " << height
                          << " pixels in 5 s (SDL reports " << shownWidth << " x " << shownHeight << ")";
            break;
        }
        window->SwapBuffers();
        SDL_PumpEvents();
        SDL_Delay(10);
        if (attempt % 20 == 0) {
            window->SetSize(width + 1, height);
            window->SetSize(width, height);
        }
    }
    // Nothing of an earlier test stays queued, and the window starts restored with the focus.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (const Uint8 what : {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
    window->PumpWindowEvents();
    return window;
}

void WindowTest::SetUp() {
    std::string reason;
    window = OpenTestWindow(reason, windowWidth, windowHeight);
    if (window == nullptr) GTEST_SKIP() << reason;
    player = std::make_unique<Engine::TestPlayer>();
    windowPlayer = std::make_unique<Engine::WindowPlayer>(*window, player->context());
    windowPlayer->set_clock([this] { return clock; }, [this](double until) { clock = std::max(clock, until); });
}

void WindowTest::TearDown() {
    windowPlayer.reset();
    player.reset();
}

bool WindowTest::Frame() {
    player->clock().Advance(Engine::TestPlayer::kDefaultDelta);
    return windowPlayer->Frame();
}

std::unique_ptr<Engine::Texture2D> WindowTest::Screenshot() {
    auto shot = std::make_unique<Engine::Texture2D>(window->drawableWidth(), window->drawableHeight());
    windowPlayer->backend().ReadScreen(*shot);
    return shot;
}

void WindowTest::ExpectScreen(const std::function<Engine::Color32(int32_t x, int32_t y)>& expected) {
    const std::unique_ptr<Engine::Texture2D> screenshot = Screenshot();
    const Engine::Texture2D& shot = *screenshot;
    const std::vector<Engine::Color32> pixels = shot.GetPixels32();
    int32_t wrong = 0;
    std::string first;
    for (int32_t y = 0; y < shot.height(); ++y) {
        for (int32_t x = 0; x < shot.width(); ++x) {
            const Engine::Color32 got = pixels[static_cast<size_t>(y) * static_cast<size_t>(shot.width()) + x];
            const Engine::Color32 want = expected(x, y);
            auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 1; };
            if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a)) continue;
            if (wrong++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is (" + std::to_string(got.r) + ", " +
                        std::to_string(got.g) + ", " + std::to_string(got.b) + ", " + std::to_string(got.a) +
                        "), not (" + std::to_string(want.r) + ", " + std::to_string(want.g) + ", " +
                        std::to_string(want.b) + ", " + std::to_string(want.a) + ")";
            }
        }
    }
    if (wrong == 0) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       (std::string(info->test_suite_name()) + "." + info->name() + ".png");
    const std::vector<uint8_t> png = shot.EncodeToPNG();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ADD_FAILURE() << wrong << " pixels differ; the first: " << first << "; the screenshot is " << file.string();
}

}  // namespace TestSupport
