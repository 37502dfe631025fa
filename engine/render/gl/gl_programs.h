#pragma once

#include <cstdint>
#include <string_view>

namespace Engine {

// The built-in programs materials draw with, chosen by shader name (docs/rendering.md).
enum class GlProgramKind : uint8_t {
    Standard,
    Painted,
    Unlit,
    Transparent,
    UnlitTransparent,
    Additive,
    UI,
    ShadowCaster,
    Count
};

// How a program's output meets the target.
enum class GlBlend : uint8_t { Opaque, Alpha, Additive };

struct GlProgramInfo {
    bool lit = false;
    GlBlend blend = GlBlend::Opaque;
};

// The program for a shader name; false in `known` for a name not in the table (drawn as
// Standard).
GlProgramKind ProgramForShader(std::string_view shaderName, bool& known);
const GlProgramInfo& ProgramInfo(GlProgramKind kind);

// The compiled programs. Needs the current OpenGL context from construction to destruction.
class GlPrograms {
public:
    // Binding points of the uniform blocks and texture units the programs share.
    static constexpr uint32_t kCameraBlock = 0;
    static constexpr uint32_t kDrawBlock = 1;
    static constexpr uint32_t kBatchBlock = 2;
    static constexpr uint32_t kBoneBlock = 3;
    static constexpr int32_t kMaxBones = 64;
    static constexpr int32_t kMainUnit = 0;
    static constexpr int32_t kLightmapUnit = 1;
    static constexpr int32_t kMaskUnit = 2;
    static constexpr int32_t kShadowUnit = 3;

    GlPrograms();
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    // `skinned`: the variant whose vertices move by their bones (3D programs only).
    uint32_t name(GlProgramKind kind, bool skinned = false) const {
        return programs_[static_cast<size_t>(kind)][skinned ? 1 : 0];
    }

private:
    uint32_t programs_[static_cast<size_t>(GlProgramKind::Count)][2] = {};
};

}  // namespace Engine
