#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace JobsTest {

// A behaviour to run routines on; it records its Update and LateUpdate so tests can
// place a routine's steps within a frame.
class Host : public Engine::Behaviour {
public:
    std::vector<std::string>* trace = nullptr;
    int value = 0;

    static Host& Make(const std::string& name = "Host") { return Engine::SceneNode::Create(name).AddComponent<Host>(); }

    Engine::Routine C_Count(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++value;
            co_yield nullptr;
        }
    }
    Engine::Routine C_Forever() {
        for (;;) {
            ++value;
            co_yield nullptr;
        }
    }

protected:
    void Update() override {
        if (trace) trace->push_back("Update");
    }
    void LateUpdate() override {
        if (trace) trace->push_back("LateUpdate");
    }
};

// A routine that writes each of its steps (and its end) into `log`.
inline Engine::Routine Steps(std::vector<std::string>* log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        log->push_back(name + " step " + std::to_string(i));
        co_yield nullptr;
    }
    log->push_back(name + " end");
}

}  // namespace JobsTest
