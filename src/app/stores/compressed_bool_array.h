#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Corvel::Extended {

// A set of flags by index, saved as a list of 32-bit chunks: bit i is bit i % 32 (least
// significant first) of chunk i / 32. A false bit never grows the list; Erase drops the
// trailing zero chunks before a save. Indexes are non-negative: a negative one raises
// ArgumentOutOfRangeException.
class CompressedBoolArray {
public:
    static constexpr int32_t ChunkSize = 32;

    bool GetState(int32_t index) const;
    void SetState(int32_t index, bool value);
    std::span<const int32_t> GetChunks() const { return _list; }
    template <typename Range>
    void SetChunks(const Range& chunks) {
        _list.assign(std::begin(chunks), std::end(chunks));
    }
    void Clear() { _list.clear(); }
    void Erase();

    static int32_t GetChunkIndex(int32_t index) { return index / ChunkSize; }
    static int32_t GetChunkOffset(int32_t index) { return index % ChunkSize; }
    static bool GetValue(int32_t chunkMask, int32_t chunkOffset);
    static int32_t GetChunkMask(int32_t chunkMask, bool value, int32_t chunkOffset);

private:
    std::vector<int32_t> _list;
};

}  // namespace Corvel::Extended
