#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// Root of the plain class objects that are shared by std::shared_ptr and may be boxed in
// an Any; holding them through this root is what makes a cast to any base a checked
// downcast. Equality and hash default to identity. The identity hash is a number drawn
// from a process-wide counter at construction, so a run that makes the same objects in
// the same order sees the same hashes (the system's seeds and cache keys mix them in).
class SharedObject {
public:
    SharedObject();
    // A copy is a new object with its own identity.
    SharedObject(const SharedObject&);
    SharedObject& operator=(const SharedObject&) { return *this; }
    virtual ~SharedObject() = default;

    virtual bool Equals(const SharedObject& other) const { return this == &other; }
    virtual int32_t GetHashCode() const { return objectId_; }
    // The dynamic type's name unless overridden.
    virtual std::string ToString() const;

    int32_t ObjectId() const { return objectId_; }

private:
    int32_t objectId_;
};

}  // namespace Engine
