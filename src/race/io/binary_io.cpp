/*
 * Holds the throwing paths of the binary reader and writer out of line, so their inline reads and
 * writes only compare and call.
 */
#include "engine/lang/errors.h"
#include "race/io/binary_reader.h"
#include "race/io/binary_writer.h"

namespace Corvel::Brolt {

void BinaryWriter::ThrowEndOfStream() { throw Engine::EndOfStreamException(); }

void BinaryReader::Require(size_t size) const {
    if (remaining() < size) ThrowEndOfStream();
}

void BinaryReader::ThrowEndOfStream() { throw Engine::EndOfStreamException(); }

}  // namespace Corvel::Brolt
