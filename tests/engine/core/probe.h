#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_node.h"

namespace CoreTest {

// Every lifecycle call of every Probe, as "node.Callback", in the order they happened.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

inline std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const auto& c : calls) {
        text += (text.empty() ? "" : " ") + c;
    }
    return text;
}

// The calls so far, joined by spaces, and a fresh start; fixed-step calls are left out
// unless asked for, since how many there are depends on the frame deltas.
inline std::string TakeCalls(bool withFixed = false) {
    std::vector<std::string> kept;
    for (const auto& c : Calls()) {
        if (withFixed || c.find(".FixedUpdate") == std::string::npos) {
            kept.push_back(c);
        }
    }
    Calls().clear();
    return Joined(kept);
}

// A behaviour that records its callbacks; `act` (optional) runs inside the named one.
class Probe : public Engine::Behaviour {
public:
    std::function<void(Probe&, const std::string&)> act;
    int updates = 0;

    void Record(const std::string& callback) {
        Calls().push_back(name() + "." + callback);
        if (act) {
            act(*this, callback);
        }
    }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override {
        ++updates;
        Record("Update");
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Record("Quit"); }
    void OnTransformParentChanged() override { Record("ParentChanged"); }
    void OnTransformChildrenChanged() override { Record("ChildrenChanged"); }
};

// Records only Awake, OnEnable and Start: the frame passes leave it alone.
class Quiet : public Engine::Behaviour {
protected:
    void Awake() override { Calls().push_back(name() + ".Awake"); }
    void Start() override { Calls().push_back(name() + ".Start"); }
};

}  // namespace CoreTest
