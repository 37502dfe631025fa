#include "engine/widgets/widget_world.h"

#include <algorithm>

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"

namespace Engine {

WidgetWorld::WidgetWorld(PlayerContext& context) : context_(&context) {
    context.render().AddListFiller([this](RenderFrame& frame) { Fill(frame); });
    // The screen event is process-wide: only this player's frames raise the roots' notice.
    screenHandler_ = Device::screenChanged.Add([this] {
        if (PlayerContext::Current() == context_) WidgetRoot::onScreenResize.Invoke();
    });
}

WidgetWorld::~WidgetWorld() { Device::screenChanged.Remove(screenHandler_); }

WidgetWorld& WidgetWorld::Current() { return PlayerContext::Require().widgets(); }

bool WidgetWorld::FirstMissing(int32_t atlasId, const std::string& name) {
    return missing_.insert(Format("{0}/{1}", atlasId, name)).second;
}

void WidgetWorld::Fill(RenderFrame& frame) {
    for (WidgetRoot* root : roots_) root->UpdateScale();
    drawOrder_.clear();
    for (WidgetPanel* panel : panels_) {
        // Disabled panels have left the list; fully transparent ones draw nothing.
        if (panel->finalAlpha() <= 0.0f) continue;
        panel->Prepare();
        drawOrder_.push_back(panel);
    }
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const WidgetPanel* a, const WidgetPanel* b) {
        return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->order_ < b->order_;
    });
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        const auto mask = static_cast<uint32_t>(frame.cameras[i].camera->cullingMask());
        for (const WidgetPanel* panel : drawOrder_) {
            if ((mask & (1u << static_cast<uint32_t>(panel->sceneNode().layer()))) != 0) {
                panel->Append(frame.cameraLists[i]);
            }
        }
    }
}

}  // namespace Engine
