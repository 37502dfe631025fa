#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class RectTransform;

// The layout system of one player (kept by its CanvasWorld). A rebuild of a root runs,
// over the root and the nodes below it that hold an enabled layout group or
// self-controller (a node without one ends its branch):
//   1. sizes horizontal, children before their parents (groups only);
//   2. sizes vertical, likewise;
//   3. placement horizontal, parents before children, on one node each group before each
//      self-controller;
//   4. placement vertical, likewise.
// The frame's pass runs in the render step before the graphics are rebuilt; a root marked
// while it runs waits for the next frame, so a layout that marks itself never loops.
class CanvasLayout {
public:
    // Schedules the outermost layout controller at or above `rect` for this frame's pass,
    // once however often it is asked (nothing when there is none).
    static void MarkForRebuild(RectTransform& rect);
    // Runs the passes for `rect` and everything under it, now.
    static void RebuildNow(RectTransform& rect);

    // The frame's pass (CanvasWorld calls it).
    void RunFrame();
    void Schedule(RectTransform& root);
    static void Rebuild(RectTransform& root);
    // A number naming the rebuild running now (0 outside one), so a group gathers its
    // children once per rebuild.
    static uint64_t CurrentRebuild();

private:
    std::vector<Ref<RectTransform>> queue_;
    std::vector<Ref<RectTransform>> running_;
};

}  // namespace Engine
