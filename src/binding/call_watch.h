#pragma once

namespace Corvel::Binding {

// Tells a call running on an object whether the object was destroyed inside it (a
// callback may destroy anything, its caller included), without the two atomic counts a
// Ref held across the call costs: a pass makes such calls for every receiver. The object
// keeps the head of a chain of the watches of the calls running on it (calls may nest)
// and its destructor marks every one; after a marked watch nothing of the object may be
// touched, the chain's head included.
class CallWatch {
public:
    explicit CallWatch(CallWatch*& head) : head_(head), outer_(head) { head = this; }
    CallWatch(const CallWatch&) = delete;
    CallWatch& operator=(const CallWatch&) = delete;
    ~CallWatch() {
        if (!destroyed_) head_ = outer_;
    }

    bool destroyed() const { return destroyed_; }

    // From the watched object's destructor.
    static void MarkDestroyed(CallWatch* head) {
        for (; head != nullptr; head = head->outer_) head->destroyed_ = true;
    }

private:
    CallWatch*& head_;
    CallWatch* outer_;
    bool destroyed_ = false;
};

}  // namespace Corvel::Binding
