#include "engine/widgets/widget_world.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/canvas/canvas_world.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"

namespace Engine {

WidgetWorld::WidgetWorld(PlayerContext& context) : context_(&context), events_(context) {
    // The canvas UI's pointer pass decides who owns each press, so its world (and its
    // early-update hook) comes first; the widget cameras' pass follows it.
    context.canvas().events().set_widgetHits(&events_);
    context.AddPhaseHook(FramePhase::EarlyUpdate, [this] { events_.Update(); });
    drawHandler_ = context.render().onDraw2D().Add([this] { Fill(); });
    // The screen event is process-wide: only this player's frames raise the roots' notice.
    screenHandler_ = Device::screenChanged.Add([this] {
        if (PlayerContext::Current() == context_) WidgetRoot::onScreenResize.Invoke();
    });
}

// The render world outlives this one (it is made before it in the player's context).
WidgetWorld::~WidgetWorld() {
    context_->canvas().events().set_widgetHits(nullptr);
    context_->render().onDraw2D().Remove(drawHandler_);
    Device::screenChanged.Remove(screenHandler_);
}

AudioSource& WidgetWorld::SoundSource() {
    if (!soundNode_) {
        SceneNode& node = SceneNode::Create("WidgetSounds");
        Object::DontDestroyOnLoad(Ref<Object>(&node));
        soundNode_ = &node;
        soundStarts_.clear();
    }
    SceneNode& node = *soundNode_;
    std::vector<AudioSource*> sources = node.GetComponents<AudioSource>();
    soundStarts_.resize(sources.size());
    size_t chosen = sources.size();
    for (size_t i = 0; i < sources.size() && chosen == sources.size(); ++i) {
        if (!sources[i]->isPlaying()) chosen = i;
    }
    if (chosen == sources.size() && static_cast<int32_t>(sources.size()) < kMaxSoundSources) {
        AudioSource& added = node.AddComponent<AudioSource>();
        added.set_playOnAwake(false);
        sources.push_back(&added);
        soundStarts_.push_back(0);
    }
    if (chosen == sources.size()) {
        chosen = static_cast<size_t>(std::min_element(soundStarts_.begin(), soundStarts_.end()) - soundStarts_.begin());
    }
    soundStarts_[chosen] = ++soundStamp_;
    return *sources[chosen];
}

WidgetWorld& WidgetWorld::Current() { return PlayerContext::Require().widgets(); }

bool WidgetWorld::FirstMissing(int32_t atlasId, const std::string& name) {
    return missing_.insert(Format("{0}/{1}", atlasId, name)).second;
}

void WidgetWorld::TransformWritten(Transform& transform) {
    // A panel's own node moves its widgets with it: nothing to look at then.
    const SceneNode& node = transform.sceneNode();
    if (node.GetComponent<WidgetPanel>() != nullptr) return;
    // The node itself was just looked at.
    const SceneNode* parent = node.parentNode();
    if (parent == nullptr) return;
    if (WidgetPanel* panel = parent->GetComponentInParent<WidgetPanel>(true)) panel->posesDirty_ = true;
}

void WidgetWorld::Fill() {
    for (WidgetRoot* root : roots_) root->UpdateScale();
    drawn_.clear();
    WidgetPanel::ParentMatrix memo;
    memo.panelVersion = panelVersion_;
    for (WidgetPanel* panel : panels_) {
        // Disabled panels have left the list; fully transparent ones draw nothing.
        const float alpha = panel->FinalAlpha(memo.panelVersion);
        if (alpha <= 0.0f) continue;
        panel->Prepare(alpha, memo);
        drawn_.push_back(panel);
    }
    glyphs_.Upload();
    // By depth, ties in the order enabled. Every panel's stamp differs, so the same panels
    // have one such order: last frame's stands while it is still in order.
    const auto before = [](const WidgetPanel* a, const WidgetPanel* b) {
        return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->order_ < b->order_;
    };
    if (drawn_ != sortedFrom_ || !std::is_sorted(drawOrder_.begin(), drawOrder_.end(), before)) {
        sortedFrom_ = drawn_;
        drawOrder_ = drawn_;
        // An insertion sort, stable and without a buffer.
        for (size_t i = 1; i < drawOrder_.size(); ++i) {
            WidgetPanel* moving = drawOrder_[i];
            size_t j = i;
            for (; j > 0 && before(moving, drawOrder_[j - 1]); --j) drawOrder_[j] = drawOrder_[j - 1];
            drawOrder_[j] = moving;
        }
    }
    if (drawOrder_.empty()) return;
    RenderWorld& render = context_->render();
    for (const Camera* camera : render.cameras()) {
        if (!camera->enabled()) continue;
        const auto mask = static_cast<uint32_t>(camera->cullingMask());
        DrawList2D* list = nullptr;
        for (const WidgetPanel* panel : drawOrder_) {
            if ((mask & (1u << static_cast<uint32_t>(panel->sceneNode().layer()))) != 0) {
                // Taken only when something is drawn, so cameras without widgets keep no slot.
                if (list == nullptr) list = &render.CameraList(*camera);
                panel->Append(*list);
            }
        }
    }
}

}  // namespace Engine
