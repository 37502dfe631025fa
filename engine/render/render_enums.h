/*
 * Gives the render enumerations explicit numbers, which are not always consecutive or zero-based:
 * AmbientMode has no 2, and zero names no FogMode or CameraClearFlags value. RegisterRenderTypes
 * in render_types.cpp lists each enumerator by name, so one added here needs a Value line there to
 * be reflected.
 */
#pragma once

#include <cstdint>

namespace Engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };
enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class DefaultReflectionMode { Skybox = 0, Custom = 1 };
enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };
enum class IndexFormat { UInt16 = 0, UInt32 = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7, DXT1 = 10, DXT5 = 12 };

}  // namespace Engine
