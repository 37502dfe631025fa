#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Corvel::Brolt {

class BinaryReader;
class BinaryWriter;

// The racer state record's vectors and rotations as consecutive 32-bit floats.
class GameIOUtils {
public:
    GameIOUtils() = delete;

    // x, y, z: 12 bytes.
    static void Write(BinaryWriter& writer, const Engine::Vector3& vector);
    // x, y, z, w: 16 bytes, as stored (no normalisation).
    static void Write(BinaryWriter& writer, const Engine::Quaternion& rotation);
    // A short read raises EndOfStreamException before anything is consumed.
    static Engine::Vector3 ReadVector3(BinaryReader& reader);
    static Engine::Quaternion ReadQuaternion(BinaryReader& reader);
};

}  // namespace Corvel::Brolt
