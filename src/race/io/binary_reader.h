#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Corvel::Brolt {

// Reads little-endian numbers from a byte span, from a position that advances. A read
// that needs more bytes than remain raises EndOfStreamException and leaves the position
// where it was. The span is borrowed: it must outlive the reader.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> source) : source_(source) {}

    uint8_t ReadByte() { return static_cast<uint8_t>(ReadBits(1)); }
    int32_t ReadInt32() { return static_cast<int32_t>(static_cast<uint32_t>(ReadBits(4))); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadBits(4)); }
    int64_t ReadInt64() { return static_cast<int64_t>(ReadBits(8)); }
    uint64_t ReadUInt64() { return ReadBits(8); }
    float ReadSingle() { return std::bit_cast<float>(static_cast<uint32_t>(ReadBits(4))); }
    double ReadDouble() { return std::bit_cast<double>(ReadBits(8)); }

    // The next `size` bytes, consumed; EndOfStreamException (nothing consumed) unless that
    // many remain. They stay valid as long as the source.
    std::span<const uint8_t> ReadSpan(size_t size) {
        if (remaining() < size) ThrowEndOfStream();
        const std::span<const uint8_t> bytes = source_.subspan(position_, size);
        position_ += size;
        return bytes;
    }

    size_t position() const { return position_; }
    size_t remaining() const { return source_.size() - position_; }
    // Throws EndOfStreamException (nothing consumed) unless `size` bytes remain.
    void Require(size_t size) const;

private:
    // Inline so that reads of a known width fold into plain loads: a record decoder calls it
    // a dozen times per record, for every record every unit hears.
    uint64_t ReadBits(size_t size) {
        if (remaining() < size) ThrowEndOfStream();
        uint64_t bits = 0;
        for (size_t i = 0; i < size; ++i) bits |= static_cast<uint64_t>(source_[position_ + i]) << (8 * i);
        position_ += size;
        return bits;
    }
    [[noreturn]] static void ThrowEndOfStream();

    std::span<const uint8_t> source_;
    size_t position_ = 0;
};

}  // namespace Corvel::Brolt
