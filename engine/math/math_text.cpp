// Debug text of the maths value types. Components are written with the invariant number
// text; the default precision is the one the game's logs were written against.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/lang/number_text.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/color32.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace Engine {

namespace {

// Writes prefix(a, b, c) with one format for all the values; `fallback` counts only when the
// caller passes an empty format.
std::string Components(std::string_view prefix, std::initializer_list<float> values, std::string_view format,
                       std::string_view fallback) {
    const std::string_view used = format.empty() ? fallback : format;
    std::string out(prefix);
    out += '(';
    bool first = true;
    for (float v : values) {
        if (!first) out += ", ";
        first = false;
        out += Number::ToString(v, used);
    }
    out += ')';
    return out;
}

}  // namespace

std::string Vector2::ToString(std::string_view format) const { return Components("", {x, y}, format, "F2"); }
std::string Vector3::ToString(std::string_view format) const { return Components("", {x, y, z}, format, "F2"); }
std::string Vector4::ToString(std::string_view format) const { return Components("", {x, y, z, w}, format, "F2"); }
// Components of a unit quaternion lie in -1..1, where two decimals would print many distinct
// rotations alike, hence the finer default.
std::string Quaternion::ToString(std::string_view format) const { return Components("", {x, y, z, w}, format, "F5"); }
std::string Color::ToString(std::string_view format) const { return Components("RGBA", {r, g, b, a}, format, "F3"); }

// Bypasses Components, which takes floats: the channels are bytes and print as integers, so no
// default with decimals is supplied.
std::string Color32::ToString(std::string_view format) const {
    const std::string_view used = format.empty() ? std::string_view() : format;
    std::string out = "RGBA(";
    const uint8_t parts[] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) out += ", ";
        // Widened because uint8_t is normally a character type; as uint32_t the channel reaches
        // the formatter as a plain number.
        out += Number::ToString(static_cast<uint32_t>(parts[i]), used);
    }
    out += ')';
    return out;
}

std::string Rect::ToString(std::string_view format) const {
    const std::string_view used = format.empty() ? std::string_view("F2") : format;
    return "(x:" + Number::ToString(x, used) + ", y:" + Number::ToString(y, used) +
           ", width:" + Number::ToString(width, used) + ", height:" + Number::ToString(height, used) + ")";
}

// Hands `format` on unresolved, so that an empty one is replaced by the default of each member's
// own ToString.
std::string Bounds::ToString(std::string_view format) const {
    return "Center: " + center.ToString(format) + ", Extents: " + extents.ToString(format);
}

std::string Matrix4x4::ToString(std::string_view format) const {
    const std::string_view used = format.empty() ? std::string_view("F5") : format;
    // Listed by hand because element indexes run down the columns: printing in index order would
    // show the transpose.
    const float rows[4][4] = {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}};
    std::string out;
    for (const auto& row : rows) {
        for (int c = 0; c < 4; ++c) {
            if (c > 0) out += '\t';
            out += Number::ToString(row[c], used);
        }
        // The last row gets its line break too, so the text is four complete lines.
        out += '\n';
    }
    return out;
}

}  // namespace Engine
