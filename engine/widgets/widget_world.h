#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/text/glyph_atlas.h"
#include "engine/widgets/widget_events.h"

namespace Engine {

class AudioSource;
class PlayerContext;
class SceneNode;
class Transform;
class WidgetCamera;
class WidgetPanel;
class WidgetRoot;
struct RenderFrame;

// One player's widget state: the live roots, panels and widget cameras (registered by the
// components themselves), the screen-resize notice, and the filling of every camera's 2D
// list from the panels when the render world collects a frame.
class WidgetWorld {
public:
    explicit WidgetWorld(PlayerContext& context);
    ~WidgetWorld();
    WidgetWorld(const WidgetWorld&) = delete;
    WidgetWorld& operator=(const WidgetWorld&) = delete;

    // The current player's; InvalidOperationException without a player.
    static WidgetWorld& Current();

    std::vector<WidgetRoot*>& roots() { return roots_; }
    std::vector<WidgetPanel*>& panels() { return panels_; }
    std::vector<WidgetCamera*>& cameras() { return cameras_; }
    // Raised whenever a panel is made, destroyed or moved, so panels find their parent again.
    uint64_t panelVersion() const { return panelVersion_; }
    void PanelsMoved() { ++panelVersion_; }
    // Raised whenever a root wakes or a widget's node moves, so labels find their root again.
    uint64_t rootVersion() const { return rootVersion_; }
    void RootsMoved() { ++rootVersion_; }
    // Increasing stamps for "the order they were enabled".
    uint64_t NextOrder() { return ++order_; }
    // The glyphs this player's text has drawn (uploaded once a frame, after the panels).
    GlyphAtlas& glyphs() { return glyphs_; }
    // A node between widgets and their panel was written: that panel looks at its widgets'
    // placements again in the next frame.
    void TransformWritten(Transform& transform);
    // True the first time an atlas lacks a sprite name.
    bool FirstMissing(int32_t atlasId, const std::string& name);

    // The events: the UI ray cast, the pointer pass (an early-update hook, after the canvas
    // UI's) and the keyboard focus.
    WidgetEvents& events() { return events_; }
    // The interface sound's pool: a free source, else the one that started playing first,
    // on a node kept across loads holding at most kMaxSoundSources (made on first use).
    static constexpr int32_t kMaxSoundSources = 8;
    AudioSource& SoundSource();

    // Fills each enabled camera's 2D list with the panels on its layers (the render world's
    // onDraw2D hook calls it once a frame).
    void Fill();

private:
    PlayerContext* context_;
    std::vector<WidgetRoot*> roots_;
    std::vector<WidgetPanel*> panels_;
    std::vector<WidgetCamera*> cameras_;
    std::vector<WidgetPanel*> drawOrder_;
    // The panels drawn, in the order enabled, this frame and when drawOrder_ was sorted.
    std::vector<WidgetPanel*> drawn_;
    std::vector<WidgetPanel*> sortedFrom_;
    std::unordered_set<std::string> missing_;
    GlyphAtlas glyphs_;
    uint64_t order_ = 0;
    uint64_t panelVersion_ = 1;
    uint64_t rootVersion_ = 1;
    WidgetEvents events_;
    Ref<SceneNode> soundNode_;
    std::vector<uint64_t> soundStarts_;  // per source, the stamp of its last start
    uint64_t soundStamp_ = 0;
    Event<>::Handler screenHandler_;
    Event<>::Handler drawHandler_;
};

}  // namespace Engine
