/*
 * Describes the engine's vectors, rotation, colours, boxes, matrix, curve and two enums to the
 * registry in builder chains. Each chain ties a registered string to a C++ member or accessor, so
 * lookups by name depend on the string, and renaming the C++ member does not alter it. No member
 * is given flags, so they are public and the fields pass FieldInfo::IsSerializable. AnimationCurve
 * exposes properties only, and its length has a getter but no setter, so setting it by name throws
 * ArgumentException.
 */
#include "engine/math/animation_curve.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/keyframe.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector2_int.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/math/wrap_mode.h"
#include "engine/reflect/detail/engine_blocks.h"
#include "engine/reflect/module.h"

// The engine's maths values, with the fields data and bindings name.
namespace Engine::Reflect::Detail {

// Belongs inside a registration block, like other registering calls on Module. The order of the
// statements is the order in which Module::Types() lists these types.
void RegisterMathTypes(Module& engine) {
    engine.Struct<Vector2>("Engine.Vector2").Field("x", &Vector2::x).Field("y", &Vector2::y);
    engine.Struct<Vector2Int>("Engine.Vector2Int").Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);
    engine.Struct<Vector3>("Engine.Vector3").Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
    engine.Struct<Vector4>("Engine.Vector4")
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
    engine.Struct<Quaternion>("Engine.Quaternion")
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w);
    engine.Struct<Color>("Engine.Color")
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
    engine.Struct<Color32>("Engine.Color32")
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a);
    engine.Struct<Rect>("Engine.Rect")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    // The centre and extents are registered as data members, while size goes through size() and
    // set_size(). Being a property, size has no part in the field serialization tests, so only the
    // two fields count there.
    engine.Struct<Bounds>("Engine.Bounds")
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents)
        .Property("size", &Bounds::size, &Bounds::set_size);
    // The second digit stays fixed while the first runs from 0 to 3. Counting from zero, m10 is at
    // position 1 and m01 at position 4; reordering the chain changes the position that
    // MemberInfo::GetHashCode mixes in.
    engine.Struct<Matrix4x4>("Engine.Matrix4x4")
        .Field("m00", &Matrix4x4::m00)
        .Field("m10", &Matrix4x4::m10)
        .Field("m20", &Matrix4x4::m20)
        .Field("m30", &Matrix4x4::m30)
        .Field("m01", &Matrix4x4::m01)
        .Field("m11", &Matrix4x4::m11)
        .Field("m21", &Matrix4x4::m21)
        .Field("m31", &Matrix4x4::m31)
        .Field("m02", &Matrix4x4::m02)
        .Field("m12", &Matrix4x4::m12)
        .Field("m22", &Matrix4x4::m22)
        .Field("m32", &Matrix4x4::m32)
        .Field("m03", &Matrix4x4::m03)
        .Field("m13", &Matrix4x4::m13)
        .Field("m23", &Matrix4x4::m23)
        .Field("m33", &Matrix4x4::m33);
    // The numbers come from the C++ enum and only the names are given here, so a constant added to
    // WrapMode has no registered name until it gets a Value call.
    engine.Enum<WrapMode>("Engine.WrapMode")
        .Value("Default", WrapMode::Default)
        .Value("Once", WrapMode::Once)
        .Value("Clamp", WrapMode::Clamp)
        .Value("Loop", WrapMode::Loop)
        .Value("PingPong", WrapMode::PingPong)
        .Value("ClampForever", WrapMode::ClampForever);
    engine.Enum<TangentMode>("Engine.TangentMode")
        .Value("Free", TangentMode::Free)
        .Value("Auto", TangentMode::Auto)
        .Value("Linear", TangentMode::Linear)
        .Value("Constant", TangentMode::Constant)
        .Value("ClampedAuto", TangentMode::ClampedAuto);
    engine.Struct<Keyframe>("Engine.Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent)
        .Field("tangentMode", &Keyframe::tangentMode);
    // Held by value wherever a component keeps one, so registered as a value.
    engine.Struct<AnimationCurve>("Engine.AnimationCurve")
        .Property("keys", &AnimationCurve::keys, &AnimationCurve::set_keys)
        .Property("preWrapMode", &AnimationCurve::preWrapMode, &AnimationCurve::set_preWrapMode)
        .Property("postWrapMode", &AnimationCurve::postWrapMode, &AnimationCurve::set_postWrapMode)
        .Property("length", &AnimationCurve::length);
}

}  // namespace Engine::Reflect::Detail
