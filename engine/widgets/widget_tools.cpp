/*
 * Helpers that act on a node's whole widget subtree, or play an interface sound through the
 * current player's pooled sources.
 */
#include "engine/widgets/widget_tools.h"

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_node.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_world.h"

namespace Engine {

void WidgetTools::AdjustDepth(SceneNode& node, int32_t delta) {
    for (Widget* widget : node.GetComponentsInChildren<Widget>(true)) widget->set_depth(widget->depth() + delta);
}

void WidgetTools::NotifyParentChanged(SceneNode& node) {
    for (Widget* widget : node.GetComponentsInChildren<Widget>(true)) widget->NotifyParentChanged();
}

void WidgetTools::PlayOneShot(const Ref<AudioClip>& clip, float volume, float pitch) {
    if (!clip || volume <= 0.01f) return;
    AudioSource& source = WidgetWorld::Current().SoundSource();
    // The pool may hand over a source that is still playing, so it is stopped before its settings
    // change.
    source.Stop();
    source.set_spatialBlend(0.0f);
    source.set_volume(volume);
    source.set_pitch(pitch);
    source.PlayOneShot(clip, 1.0f);
}

}  // namespace Engine
