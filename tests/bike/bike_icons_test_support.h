#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bike/support/bike_fixture.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/math/color.h"
#include "engine/render/render_backend.h"

namespace BikeTests {

// The bike catalogue with icon scenes: "FrameModel" and "WheelModel" have templates (one
// dressed part model on a 2 × 1 × 4 box whose centre is (2, 0.5, 2) off its node; the
// wheel's placed 2 further along z), "GhostModel" (a wheel model) has none. The icon scenes "Icons/PartIcons" and
// "Icons/BikeIcons" hold an item renderer with camera and light, the renderer component with render settings
// "Icons/Light" (fog on) and 64 × 32 icons, and a pivot 5 in front of the camera on layer 5.
class BikeIconsTest : public BikeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A clone of the icon scene; `fields` are extra fields of its renderer component.
    Engine::SceneNode& IconScene(std::string_view scene, std::string_view fields = "");
    // A part of the type's model in style Red with the given colours.
    std::shared_ptr<Corvel::Brolt::BikePartData> Look(std::string_view id, std::string_view type,
                                                      std::vector<Engine::Color> colors);
    const Engine::RecordingRenderBackend& recording();
    int32_t Logged(Engine::LogType type, std::string_view message) const { return Count(type, message); }
    // Errors and exceptions logged so far.
    int32_t Errors();
    // The icon texture name of a part model and key.
    static std::string IconName(std::string_view first, int32_t key);

private:
    int32_t scenes_ = 0;
};

}  // namespace BikeTests
