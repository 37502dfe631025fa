#include "engine/lang/errors.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"

namespace Corvel::Brolt {

void BinaryWriter::WriteBits(uint64_t bits, size_t size) {
    if (buffer_ == nullptr && span_.size() - position_ < size) throw Engine::EndOfStreamException();
    for (size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<uint8_t>((bits >> (8 * i)) & 0xFFu);
        if (buffer_ != nullptr) {
            buffer_->push_back(byte);
        } else {
            span_[position_ + i] = byte;
        }
    }
    position_ += size;
}

void BinaryReader::Require(size_t size) const {
    if (remaining() < size) throw Engine::EndOfStreamException();
}

uint64_t BinaryReader::ReadBits(size_t size) {
    Require(size);
    uint64_t bits = 0;
    for (size_t i = 0; i < size; ++i) bits |= static_cast<uint64_t>(source_[position_ + i]) << (8 * i);
    position_ += size;
    return bits;
}

}  // namespace Corvel::Brolt
