#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Corvel::Brolt {

// Writes numbers little-endian, whatever the host's byte order, onto a growing byte
// buffer or into a fixed span. Floats are written as their IEEE bits, so NaN payloads and
// -0 survive. A fixed span that is full raises EndOfStreamException and writes nothing of
// the value that did not fit.
class BinaryWriter {
public:
    // Appends to `buffer`.
    explicit BinaryWriter(std::vector<uint8_t>& buffer) : buffer_(&buffer) {}
    // Fills `target` from its start.
    explicit BinaryWriter(std::span<uint8_t> target) : span_(target) {}

    void Write(uint8_t value) { WriteBits(value, 1); }
    void Write(int32_t value) { WriteBits(static_cast<uint32_t>(value), 4); }
    void Write(uint32_t value) { WriteBits(value, 4); }
    void Write(int64_t value) { WriteBits(static_cast<uint64_t>(value), 8); }
    void Write(uint64_t value) { WriteBits(value, 8); }
    void Write(float value) { WriteBits(std::bit_cast<uint32_t>(value), 4); }
    void Write(double value) { WriteBits(std::bit_cast<uint64_t>(value), 8); }

    // The bytes as they are, all or (a full span) none.
    void WriteBytes(std::span<const uint8_t> bytes) {
        if (buffer_ == nullptr) {
            if (span_.size() - position_ < bytes.size()) ThrowEndOfStream();
            if (!bytes.empty()) std::memcpy(span_.data() + position_, bytes.data(), bytes.size());
        } else {
            buffer_->insert(buffer_->end(), bytes.begin(), bytes.end());
        }
        position_ += bytes.size();
    }

    // Bytes written so far.
    size_t position() const { return position_; }

private:
    // Inline, as the reader's: a record is a dozen writes of known widths.
    void WriteBits(uint64_t bits, size_t size) {
        if (buffer_ == nullptr) {
            if (span_.size() - position_ < size) ThrowEndOfStream();
            for (size_t i = 0; i < size; ++i) span_[position_ + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFFu);
        } else {
            for (size_t i = 0; i < size; ++i) buffer_->push_back(static_cast<uint8_t>((bits >> (8 * i)) & 0xFFu));
        }
        position_ += size;
    }
    [[noreturn]] static void ThrowEndOfStream();

    std::vector<uint8_t>* buffer_ = nullptr;
    std::span<uint8_t> span_;
    size_t position_ = 0;
};

}  // namespace Corvel::Brolt
