#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::RequestSimulation {

template <typename T>
class SimulatorRequest;

// One answer a developer can pick; without a factory it gives T's default value.
template <typename T>
struct SimulatorRequestResultVariant {
    std::string name;
    std::function<T()> resultFactory;
};

// A side action that can run any number of times while the request waits.
template <typename T>
struct SimulatorRequestAction {
    std::string name;
    std::function<void(SimulatorRequest<T>&)> action;
};

// A question whose answer would come from outside, with the answers to choose from and the
// side actions, in order.
template <typename T>
class SimulatorRequest {
public:
    std::string message;
    std::vector<SimulatorRequestResultVariant<T>> resultVariants;
    std::vector<SimulatorRequestAction<T>> requestActions;

    SimulatorRequest() = default;
    explicit SimulatorRequest(std::string text) : message(std::move(text)) {}

    SimulatorRequest& AddResult(std::string name, std::function<T()> resultFactory) {
        resultVariants.push_back({std::move(name), std::move(resultFactory)});
        return *this;
    }
    SimulatorRequest& AddAction(std::string name, std::function<void(SimulatorRequest<T>&)> action) {
        requestActions.push_back({std::move(name), std::move(action)});
        return *this;
    }
    SimulatorRequest& AddAction(std::string name, std::function<void()> action) {
        return AddAction(std::move(name),
                         std::function<void(SimulatorRequest<T>&)>([action = std::move(action)](SimulatorRequest<T>&) {
                             if (action) action();
                         }));
    }
};

}  // namespace Corvel::RequestSimulation
