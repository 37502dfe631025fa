/*
 * Keeps flags as single bits in a growable list of 32-bit integers. The static helpers read or
 * change one bit of a chunk; GetState and SetState pick the chunk and treat everything past the
 * end of the list as false.
 */
#include "app/stores/compressed_bool_array.h"

#include "engine/lang/errors.h"

namespace Corvel::Extended {

namespace {

void CheckIndex(int32_t index) {
    if (index < 0) throw Engine::ArgumentOutOfRangeException("index");
}

}  // namespace

// Shifting as unsigned makes bit 31, the sign bit, an ordinary flag.
bool CompressedBoolArray::GetValue(int32_t chunkMask, int32_t chunkOffset) {
    return ((static_cast<uint32_t>(chunkMask) >> chunkOffset) & 1u) != 0;
}

int32_t CompressedBoolArray::GetChunkMask(int32_t chunkMask, bool value, int32_t chunkOffset) {
    const uint32_t bit = 1u << chunkOffset;
    const uint32_t mask = static_cast<uint32_t>(chunkMask);
    return static_cast<int32_t>(value ? (mask | bit) : (mask & ~bit));
}

bool CompressedBoolArray::GetState(int32_t index) const {
    CheckIndex(index);
    const auto chunk = static_cast<size_t>(GetChunkIndex(index));
    return chunk < _list.size() && GetValue(_list[chunk], GetChunkOffset(index));
}

// Example: setting index 37 on an empty list selects chunk 1, offset 5, and leaves the chunks 0
// and 32.
void CompressedBoolArray::SetState(int32_t index, bool value) {
    CheckIndex(index);
    const auto chunk = static_cast<size_t>(GetChunkIndex(index));
    if (!value && chunk >= _list.size()) return;
    if (chunk >= _list.size()) _list.resize(chunk + 1, 0);
    _list[chunk] = GetChunkMask(_list[chunk], value, GetChunkOffset(index));
}

// Only the tail is cut, because a zero chunk in the middle holds the later ones in position: 5, 0,
// 1, 0 becomes 5, 0, 1.
void CompressedBoolArray::Erase() {
    while (!_list.empty() && _list.back() == 0) _list.pop_back();
}

}  // namespace Corvel::Extended
