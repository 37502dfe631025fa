#pragma once

#include <string>

#include "engine/lang/errors.h"

namespace Corvel::Security {

// A failure inside the symmetric cipher: a bad padding block (wrong key or damaged data),
// a key or vector of the wrong size, or the cipher library refusing an operation.
class CryptographicException : public Engine::Exception {
public:
    CryptographicException() : Engine::Exception("Error occurred during a cryptographic operation.") {}
    explicit CryptographicException(const std::string& message) : Engine::Exception(message) {}
};

}  // namespace Corvel::Security
