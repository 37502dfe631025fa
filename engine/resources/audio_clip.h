#pragma once

#include "engine/core/object.h"

namespace Engine {

// A sound's description until the audio stand-in fills it: its length in seconds.
class AudioClip : public Object {
public:
    AudioClip() = default;

    float length() const { return length_; }

    static void DescribeType(Reflect::Module& module);

private:
    float length_ = 0.0f;
};

}  // namespace Engine
