#pragma once

// The uniform blocks the built-in programs read, laid out as std140 lays them out (every
// member a multiple of 16 bytes). Internal to engine/render/gl.

namespace Engine::GlBlocks {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Set once per camera.
struct Camera {
    float viewProjection[16] = {};
    float view[16] = {};
    // xyz towards the light; the sun's colour × intensity.
    Vec4 sunDirection;
    Vec4 sunColor;
    // Ambient colours × intensity: sky, equator and ground (all three the same unless
    // Trilight).
    Vec4 ambientSky;
    Vec4 ambientEquator;
    Vec4 ambientGround;
    Vec4 fogColor;
    // x: 0 none, 1 linear, 2 exponential, 3 exponential squared; y density; z start; w end.
    Vec4 fogParams;
    // World to the shadow map's clip space.
    float shadowMatrix[16] = {};
    // x: 0 none, 1 hard, 2 soft; y strength; z one texel in map units; w the receivers'
    // offset along their normal, in world units.
    Vec4 shadowParams;
    Vec4 subtractiveShadowColor;
};

// Set for every draw.
struct Draw {
    float model[16] = {};
    float normalMatrix[16] = {};
    Vec4 color;
    // Scale in xy, offset in zw.
    Vec4 mainScaleOffset;
    Vec4 maskScaleOffset;
    Vec4 lightmapScaleOffset;
    Vec4 styleColors[4];
    // x: lightmapped, y: the sun lights this renderer, z: a mask chooses style colours,
    // w: it receives shadows.
    Vec4 flags;
};

// Set for every 2D batch.
struct Batch {
    float matrix[16] = {};
    // x, y, width, height of the soft clip, in the batch's space.
    Vec4 clipRect;
    // xy: softness per axis; z: 1 when the soft clip applies.
    Vec4 clipParams;
};

}  // namespace Engine::GlBlocks
