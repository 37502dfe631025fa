#pragma once

namespace Engine {

// A wait a routine yields: the frame loop asks keepWaiting() when it is yielded and
// then once per frame, and resumes the routine as soon as it answers false (at once,
// costing no frame, when it already does at the yield).
class WaitInstruction {
public:
    virtual ~WaitInstruction() = default;
    virtual bool keepWaiting() = 0;
};

}  // namespace Engine
