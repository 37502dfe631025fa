/*
 * Builds the OpenGL programs that the renderer draws with and maps shader names to them. The 3D
 * kinds share one vertex and one fragment source, and the defines in kSpecs switch lighting,
 * painting, additive fog or depth-only output on; 2D drawing has its own pair of sources. The
 * GlPrograms constructor walks kSpecs and links each row, 3D rows a second time with SKINNED. Rows
 * are found by the enum's value, so kSpecs must keep the order of GlProgramKind. Link also fixes
 * the block bindings and texture units, which leaves the caller to bind buffers and textures at
 * those points.
 */
#include "engine/render/gl/gl_programs.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/log.h"

namespace Engine {

namespace {

// The 3D programs' uniform blocks, put before both of their stages' sources.
constexpr const char* kBlocks3D = R"(
layout(std140) uniform CameraBlock {
    mat4 viewProjection;
    mat4 view;
    vec4 sunDirection;
    vec4 sunColor;
    vec4 ambientSky;
    vec4 ambientEquator;
    vec4 ambientGround;
    vec4 fogColor;
    vec4 fogParams;
    mat4 shadowMatrix;
    vec4 shadowParams;
    vec4 subtractiveShadowColor;
};
layout(std140) uniform DrawBlock {
    mat4 model;
    mat4 normalMatrix;
    vec4 color;
    vec4 mainScaleOffset;
    vec4 maskScaleOffset;
    vec4 lightmapScaleOffset;
    vec4 styleColors[4];
    vec4 flags;
};
)";

// One source for the 3D programs; each program is a set of defines over it.
constexpr const char* kVertex3D = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
layout(location = 4) in vec4 aColor;
#ifdef SKINNED
layout(std140) uniform BoneBlock {
    mat4 bones[64];
};
layout(location = 5) in vec4 aBoneIndices;
layout(location = 6) in vec4 aBoneWeights;
#endif
out vec3 vNormal;
out vec2 vUv;
out vec2 vMaskUv;
out vec2 vLightmapUv;
out vec4 vColor;
out float vDepth;
out vec4 vShadow;
void main() {
#ifdef SKINNED
    mat4 skin = aBoneWeights.x * bones[int(aBoneIndices.x)] + aBoneWeights.y * bones[int(aBoneIndices.y)] +
                aBoneWeights.z * bones[int(aBoneIndices.z)] + aBoneWeights.w * bones[int(aBoneIndices.w)];
    vec4 local = skin * vec4(aPosition, 1.0);
    vec3 localNormal = mat3(skin) * aNormal;
#else
    vec4 local = vec4(aPosition, 1.0);
    vec3 localNormal = aNormal;
#endif
    vec4 world = model * local;
    gl_Position = viewProjection * world;
    vNormal = mat3(normalMatrix) * localNormal;
    // Looked up a little off the surface, so that it never shadows itself.
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadow = shadowMatrix * vec4(world.xyz + n * shadowParams.w, 1.0);
    vUv = aUv * mainScaleOffset.xy + mainScaleOffset.zw;
    vMaskUv = aUv * maskScaleOffset.xy + maskScaleOffset.zw;
    vLightmapUv = aUv2 * lightmapScaleOffset.xy + lightmapScaleOffset.zw;
    vColor = aColor;
    vDepth = -(view * world).z;
}
)";

// The vec4 parameters pack switches that the backend fills: flags is lightmapped, sunlit, masked,
// receives shadows; shadowParams is kind (0 none, 1 hard, 2 soft), strength, texel size, normal
// offset; fogParams is mode, density, start, end. Linear fog from 10 to 50 at depth 20 keeps (50 -
// 20) / 40 = 0.75 of the surface's colour. A soft shadow with 6 of its 9 lookups lit gives 1 -
// 6/9, about 0.33. A lightmapped surface takes no ambient or sun term: its shadow pulls the
// lightmap towards subtractiveShadowColor instead.
constexpr const char* kFragment3D = R"(
uniform sampler2D uMainTex;
uniform sampler2D uLightmap;
uniform sampler2D uMaskTex;
in vec3 vNormal;
in vec2 vUv;
in vec2 vMaskUv;
in vec2 vLightmapUv;
in vec4 vColor;
in float vDepth;
in vec4 vShadow;
out vec4 fragColor;
uniform sampler2DShadow uShadowMap;

// 0 in the sun, 1 in the sun's shadow; between at a soft edge.
float Shadowed() {
    if (shadowParams.x < 0.5 || flags.w < 0.5) return 0.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 0.0;
    if (shadowParams.x < 1.5) return 1.0 - texture(uShadowMap, p);
    float lit = 0.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            lit += texture(uShadowMap, vec3(p.xy + vec2(dx, dy) * shadowParams.z, p.z));
        }
    }
    return 1.0 - lit / 9.0;
}

vec3 Ambient(vec3 n) {
    float y = clamp(n.y, -1.0, 1.0);
    return y >= 0.0 ? mix(ambientEquator.rgb, ambientSky.rgb, y) : mix(ambientEquator.rgb, ambientGround.rgb, -y);
}

// How much of the surface's own colour survives the fog (1 near, 0 far).
float FogFactor() {
    float mode = fogParams.x;
    if (mode < 0.5) return 1.0;
    if (mode < 1.5) {
        float range = max(fogParams.w - fogParams.z, 1e-5);
        return clamp((fogParams.w - vDepth) / range, 0.0, 1.0);
    }
    float d = fogParams.y * vDepth;
    if (mode < 2.5) return clamp(exp(-d), 0.0, 1.0);
    return clamp(exp(-d * d), 0.0, 1.0);
}

void main() {
#ifdef DEPTH_ONLY
    fragColor = vec4(1.0);
    return;
#endif
    vec4 c = color * texture(uMainTex, vUv) * vColor;
#ifdef PAINTED
    // The mask's channels choose the style colours; where it is 0 the texture keeps its own.
    vec4 m = flags.z > 0.5 ? texture(uMaskTex, vMaskUv) : vec4(0.0);
    float sum = m.r + m.g + m.b + m.a;
    if (sum > 1.0) {
        m /= sum;
        sum = 1.0;
    }
    vec3 tint = vec3(1.0 - sum) + m.r * styleColors[0].rgb + m.g * styleColors[1].rgb + m.b * styleColors[2].rgb +
                m.a * styleColors[3].rgb;
    c.rgb *= tint;
#endif
#ifdef LIT
    vec3 light;
    float shade = shadowParams.y * Shadowed();
    if (flags.x > 0.5) {
        light = texture(uLightmap, vLightmapUv).rgb * mix(vec3(1.0), subtractiveShadowColor.rgb, shade);
    } else {
        vec3 n = normalize(vNormal);
        light = Ambient(n) + flags.y * sunColor.rgb * max(dot(n, sunDirection.xyz), 0.0) * (1.0 - shade);
    }
    c.rgb *= light;
#endif
    float fog = FogFactor();
#ifdef ADDITIVE
    c.rgb *= fog;  // added light fades out rather than towards the fog's colour
#else
    c.rgb = mix(fogColor.rgb, c.rgb, fog);
#endif
    fragColor = c;
}
)";

// The locations 0, 2 and 4 must match the vertex array the backend sets up for 2D lists. vLocal
// carries the position from before the matrix, so the soft clip is measured in the list's own
// coordinates, even when the batch is rotated or scaled.
constexpr const char* kVertexUI = R"(
layout(std140) uniform BatchBlock {
    mat4 matrix;
    vec4 clipRect;
    vec4 clipParams;
};
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
void main() {
    gl_Position = matrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aPosition.xy;
}
)";

// clipParams holds the softness in x and y and, in z, whether the soft clip applies. With
// clipRect.x = 10 and a softness of 20, a point at x = 15 is 5 inside and gets alpha 5 / 20 =
// 0.25. The axes combine by their minimum, so a corner is no fainter than its nearer edge.
// BatchBlock is declared in both stages and has to stay identical, or the program does not link.
constexpr const char* kFragmentUI = R"(
layout(std140) uniform BatchBlock {
    mat4 matrix;
    vec4 clipRect;
    vec4 clipParams;
};
uniform sampler2D uMainTex;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;

// 1 from `softness` inside the edge on, falling linearly to 0 at it; 0 outside. A softness
// of 0 cuts hard at the edge.
float Edge(float inside, float softness) {
    if (softness <= 0.0) return inside >= 0.0 ? 1.0 : 0.0;
    return clamp(inside / softness, 0.0, 1.0);
}

void main() {
    vec4 c = texture(uMainTex, vUv) * vColor;
    if (clipParams.z > 0.5) {
        float dx = min(vLocal.x - clipRect.x, clipRect.x + clipRect.z - vLocal.x);
        float dy = min(vLocal.y - clipRect.y, clipRect.y + clipRect.w - vLocal.y);
        float a = min(Edge(dx, clipParams.x), Edge(dy, clipParams.y));
        if (a <= 0.0) discard;
        c.a *= a;
    }
    fragColor = c;
}
)";

// One row per program kind: how its source is specialised and what ProgramInfo reports about it.
struct ProgramSpec {
    // Each define needs its own newline, because the text is pasted straight in front of the
    // uniform blocks.
    const char* defines;
    // `lit` has to agree with the LIT define: the backend goes by it when it decides whether a
    // lightmap applies.
    GlProgramInfo info;
};

constexpr ProgramSpec kSpecs[] = {
    {"#define LIT\n", {true, GlBlend::Opaque}},                   // Standard
    {"#define LIT\n#define PAINTED\n", {true, GlBlend::Opaque}},  // Painted
    {"", {false, GlBlend::Opaque}},                               // Unlit
    {"#define LIT\n", {true, GlBlend::Alpha}},                    // Transparent
    {"", {false, GlBlend::Alpha}},                                // UnlitTransparent
    {"#define ADDITIVE\n", {false, GlBlend::Additive}},           // Additive
    {"", {false, GlBlend::Alpha}},                                // UI
    {"#define DEPTH_ONLY\n", {false, GlBlend::Opaque}},           // ShadowCaster
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(kSpecs) == static_cast<size_t>(GlProgramKind::Count));

// Returns the shader's name even when compiling failed; the link that follows then fails and logs
// as well.
GLuint Compile(GLenum stage, const char* defines, const char* blocks, const char* body) {
    const GLuint shader = glCreateShader(stage);
    // GLSL wants #version before everything else, and the defines must come before the sources
    // that test them.
    const char* parts[] = {"#version 330 core\n", defines, blocks, body};
    // Without a length array each part is read up to its terminating zero.
    glShaderSource(shader, 4, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Zeroed, so that the message is a valid string even if the driver writes nothing.
        char text[2048] = {};
        glGetShaderInfoLog(shader, sizeof(text), nullptr, text);
        Log::Error(std::string("OpenGL: a built-in shader does not compile: ") + text);
    }
    return shader;
}

// Compiles both stages with the same defines and blocks, so that their interfaces agree, and
// returns a program the caller owns.
GLuint Link(const char* defines, const char* blocks, const char* vertex, const char* fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, defines, blocks, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, blocks, fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; it goes away together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[2048] = {};
        glGetProgramInfoLog(program, sizeof(text), nullptr, text);
        Log::Error(std::string("OpenGL: a built-in program does not link: ") + text);
    }
    // Blocks and samplers get fixed bindings once, so no draw ever looks them up.
    auto bindBlock = [program](const char* block, GLuint binding) {
        // A block the program does not use has no index, such as BoneBlock in an unskinned
        // variant, and is skipped.
        const GLuint index = glGetUniformBlockIndex(program, block);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(program, index, binding);
    };
    bindBlock("CameraBlock", GlPrograms::kCameraBlock);
    bindBlock("DrawBlock", GlPrograms::kDrawBlock);
    bindBlock("BatchBlock", GlPrograms::kBatchBlock);
    bindBlock("BoneBlock", GlPrograms::kBoneBlock);
    // glUniform1i writes to the current program, so it must be in use while the samplers are set.
    glUseProgram(program);
    auto bindSampler = [program](const char* sampler, GLint unit) {
        const GLint location = glGetUniformLocation(program, sampler);
        // Location -1 means the sampler is not active, as with uMaskTex in a program without
        // PAINTED.
        if (location >= 0) glUniform1i(location, unit);
    };
    bindSampler("uMainTex", GlPrograms::kMainUnit);
    bindSampler("uLightmap", GlPrograms::kLightmapUnit);
    bindSampler("uMaskTex", GlPrograms::kMaskUnit);
    // The shadow sampler needs a unit of its own: samplers of different types on one unit make a
    // draw fail, and all of them start at unit 0.
    bindSampler("uShadowMap", GlPrograms::kShadowUnit);
    glUseProgram(0);
    return program;
}

}  // namespace

// Names match exactly, case included. UI and ShadowCaster are left out of the table, so a material
// naming either of them gets Standard with `known` false. `known` is written on both paths.
GlProgramKind ProgramForShader(std::string_view shaderName, bool& known) {
    struct Entry {
        std::string_view name;
        GlProgramKind kind;
    };
    static constexpr Entry kTable[] = {
        {"Standard", GlProgramKind::Standard},
        {"Painted", GlProgramKind::Painted},
        {"Unlit", GlProgramKind::Unlit},
        {"Transparent", GlProgramKind::Transparent},
        {"UnlitTransparent", GlProgramKind::UnlitTransparent},
        {"Additive", GlProgramKind::Additive},
    };
    for (const Entry& entry : kTable) {
        if (entry.name == shaderName) {
            known = true;
            return entry.kind;
        }
    }
    known = false;
    return GlProgramKind::Standard;
}

// `kind` must be below Count, as nothing checks the index. The reference points into a constant
// table and stays valid for good.
const GlProgramInfo& ProgramInfo(GlProgramKind kind) { return kSpecs[static_cast<size_t>(kind)].info; }

// Slot [kind][0] takes the plain program and [kind][1] the skinned one. UI has no skinned variant:
// its second slot stays 0, so asking name() for it yields no program.
GlPrograms::GlPrograms() {
    for (size_t i = 0; i < std::size(kSpecs); ++i) {
        const bool ui = static_cast<GlProgramKind>(i) == GlProgramKind::UI;
        programs_[i][0] =
            Link(kSpecs[i].defines, ui ? "" : kBlocks3D, ui ? kVertexUI : kVertex3D, ui ? kFragmentUI : kFragment3D);
        // The 3D programs again with the vertices moved by their bones.
        if (!ui)
            programs_[i][1] =
                Link((std::string(kSpecs[i].defines) + "#define SKINNED\n").c_str(), kBlocks3D, kVertex3D, kFragment3D);
    }
}

// Needs the context still current; the 0 in the UI kind's skinned slot is passed over.
GlPrograms::~GlPrograms() {
    for (const auto& pair : programs_) {
        for (const uint32_t program : pair) {
            if (program != 0) glDeleteProgram(program);
        }
    }
}

}  // namespace Engine
