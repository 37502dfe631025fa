/*
 * Stores vectors and rotations as bare runs of floats, with no tag or length, so each read must
 * take the components in the order the matching write put them.
 */
#include "race/io/game_io_utils.h"

#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"

namespace Corvel::Brolt {

void GameIOUtils::Write(BinaryWriter& writer, const Engine::Vector3& vector) {
    writer.Write(vector.x);
    writer.Write(vector.y);
    writer.Write(vector.z);
}

void GameIOUtils::Write(BinaryWriter& writer, const Engine::Quaternion& rotation) {
    writer.Write(rotation.x);
    writer.Write(rotation.y);
    writer.Write(rotation.z);
    writer.Write(rotation.w);
}

Engine::Vector3 GameIOUtils::ReadVector3(BinaryReader& reader) {
    // Checked as a whole so that a short record leaves the reader untouched.
    reader.Require(12);
    Engine::Vector3 vector;
    vector.x = reader.ReadSingle();
    vector.y = reader.ReadSingle();
    vector.z = reader.ReadSingle();
    return vector;
}

Engine::Quaternion GameIOUtils::ReadQuaternion(BinaryReader& reader) {
    // Four floats of 4 bytes. With only 12 bytes left, x, y and z would be consumed before the
    // read of w threw; checking all 16 first prevents that.
    reader.Require(16);
    Engine::Quaternion rotation;
    rotation.x = reader.ReadSingle();
    rotation.y = reader.ReadSingle();
    rotation.z = reader.ReadSingle();
    rotation.w = reader.ReadSingle();
    return rotation;
}

}  // namespace Corvel::Brolt
