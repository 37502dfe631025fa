#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/jobs/async_job.h"
#include "core/jobs/i_failable_job.h"
#include "engine/core/behaviour.h"
#include "engine/core/key_code.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "services/devtools/simulator_request.h"

namespace Corvel::RequestSimulation {

// The queue of simulated requests: the oldest is shown in a debug GUI box and answered with
// a number key or a button. One component, on a node kept across scene loads, made by the
// first request. It exists only in developer builds (CORVEL_DEVELOPER_TOOLS); elsewhere a
// request is refused with an error and no node is ever made.
class SimulatorRequestQueue : public Engine::Behaviour {
public:
    static constexpr const char* kNodeName = "SimulatorRequestQueue";
    static constexpr const char* kNotInBuild = "Request simulator is not in this build";
    static constexpr Engine::Color kPressedColor = Engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f);

    // One button and its key.
    struct Entry {
        std::string header;
        Engine::KeyCode keyCode = Engine::KeyCode::None;
    };

    // A pending request, type-erased; shared, so a callback that queues or clears requests
    // leaves the one being answered alive.
    class RequestInternal {
    public:
        virtual ~RequestInternal() = default;

        std::string message;
        std::vector<Entry> resultVariants;
        std::vector<Entry> requestActions;

        bool finished() const { return finished_; }
        void RunAction(size_t index) { RunActionAt(index); }
        // Calls the callback with the answer's value once; later answers are ignored.
        void Finish(size_t index);

    protected:
        RequestInternal(std::string text, const std::vector<std::string>& answers,
                        const std::vector<std::string>& actions);
        virtual void RunActionAt(size_t index) = 0;
        virtual void FinishWith(size_t index) = 0;

    private:
        bool finished_ = false;
    };

    template <typename T>
    class GenericRequestInternal final : public RequestInternal {
    public:
        GenericRequestInternal(SimulatorRequest<T> request, std::function<void(T)> callback)
            : RequestInternal(request.message, Names(request.resultVariants), Names(request.requestActions)),
              _request(std::move(request)),
              _callback(std::move(callback)) {}

    private:
        template <typename E>
        static std::vector<std::string> Names(const std::vector<E>& entries) {
            std::vector<std::string> names;
            names.reserve(entries.size());
            for (const E& entry : entries) names.push_back(entry.name);
            return names;
        }
        void RunActionAt(size_t index) override {
            if (index >= _request.requestActions.size()) return;
            // A copy: the action may change the request's lists.
            auto action = _request.requestActions[index].action;
            if (action) action(_request);
        }
        void FinishWith(size_t index) override {
            T value{};
            if (index < _request.resultVariants.size()) {
                auto factory = _request.resultVariants[index].resultFactory;
                if (factory) value = factory();
            }
            auto callback = _callback;
            if (callback) callback(std::move(value));
        }

        SimulatorRequest<T> _request;
        std::function<void(T)> _callback;
    };

    // Whether this build has the simulator.
    static bool available();

    template <typename T>
    static void AddRequest(SimulatorRequest<T> request, std::function<void(T)> callback) {
        if (!available()) {
            RefuseRequest();
            return;
        }
        AddRequestInternal(std::make_shared<GenericRequestInternal<T>>(std::move(request), std::move(callback)));
    }

    template <typename T>
    class SimulatorRequestJob;

    template <typename T>
    static std::shared_ptr<SimulatorRequestJob<T>> CreateJob(SimulatorRequest<T> request) {
        return std::make_shared<SimulatorRequestJob<T>>(std::move(request));
    }

    static Engine::KeyCode GetKeyCode(Engine::KeyCode current, Engine::KeyCode startKey, int32_t index);
    // "[<key>] <name>": the key's name without "Alpha", or its number when it has none.
    static std::string Header(Engine::KeyCode key, const std::string& name);

    // The process-wide queue.
    static std::deque<std::shared_ptr<RequestInternal>>& requests();
    static const Engine::Ref<SimulatorRequestQueue>& instance();
    static bool quitting();
    // Forgets the queue, the instance and the quit mark (tests).
    static void ResetForTests();

    Engine::KeyCode lastPressedKeyCode() const { return _lastPressedKeyCode; }
    float lastPressedKeyTime() const { return _lastPressedKeyTime; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationQuit() override;

private:
    static void AddRequestInternal(std::shared_ptr<RequestInternal> request);
    static void RefuseRequest();
    static void EnsureComponent();
    static void FinishRequest(const std::shared_ptr<RequestInternal>& request, size_t index);
    // Draws one table of buttons; the index of the one clicked, or -1.
    int32_t DrawTable(const std::vector<Entry>& entries);
    void Remember(Engine::KeyCode key);

    Engine::KeyCode _lastPressedKeyCode = Engine::KeyCode::None;
    float _lastPressedKeyTime = 0.0f;
};

// A job that queues its request when started and completes with the chosen value. In a
// build without the simulator it ends failed.
template <typename T>
class SimulatorRequestQueue::SimulatorRequestJob final : public Corvel::AsyncJob<T>, public Jobs::IFailableJob {
public:
    explicit SimulatorRequestJob(SimulatorRequest<T> request) : _request(std::move(request)) {}

    T result() const override { return _result; }
    bool failed() const override { return !failureReason_.empty(); }
    std::string failureReason() const override { return failureReason_; }

protected:
    bool StartJob() override {
        if (!SimulatorRequestQueue::available()) {
            failureReason_ = kNotInBuild;
            SimulatorRequestQueue::RefuseRequest();
            this->OnCompleted();
            return true;
        }
        // The queued callback keeps the job alive until the request is answered.
        std::shared_ptr<SimulatorRequestJob> self = this->template SharedSelf<SimulatorRequestJob>();
        SimulatorRequestQueue::AddRequest<T>(_request, [self](T value) {
            self->_result = std::move(value);
            self->OnCompleted();
        });
        return true;
    }

private:
    SimulatorRequest<T> _request;
    T _result{};
    std::string failureReason_;
};

template <typename T>
using SimulatorRequestJob = SimulatorRequestQueue::SimulatorRequestJob<T>;

}  // namespace Corvel::RequestSimulation
