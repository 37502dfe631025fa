/*
 * Builds one of two scenes that should end up with the same values in the same probes, then times
 * single frames of it. Race drops a ball to get a real contact, freezes physics, and builds the
 * bikes with either effect components and bound links or one HandDriver that writes the probes
 * directly. It then steps the player until ramps and volumes have settled. Each benchmark function
 * constructs its own Race before the timed loop, so setup is neither timed nor counted. The stub
 * wheel and dynamic classes return constants, so each measured frame takes the same branches.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/effects/bike_engine.h"
#include "bike/effects/bike_exhaust.h"
#include "bike/effects/wheel_brolt.h"
#include "binding/data_receiver_link_property.h"
#include "binding/delegates/property_delegate.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "utility/reflection/corvel_types.h"

// One frame of 8 bikes at full throttle on the ground, each with its engine sound (four
// sources), its exhaust and two wheels of four spray sets (one selected per wheel, all fed
// the same kept contact); the exhaust and every spray have three bound receivers writing
// into probe components. The limit is the same scene without the effect components: one
// behaviour's hand-written loop does the same arithmetic and writes the same values into the
// same sources, nodes and probes. Both frames run the whole frame loop (the audio pass
// included) with the physics step held off, so only the effect work differs. Every
// benchmark reports its heap allocations per frame ("allocs").

namespace {

using namespace Corvel::Brolt;
using Engine::Vector3;

constexpr int kBikes = 8;
constexpr int kSprays = 4;
constexpr float kFrame = 1.0f / 60.0f;

// A wheel that is permanently on the ground at a fixed speed, so both scenes read identical inputs
// without any wheel simulation.
class BenchWheel : public Engine::Behaviour, public IBikeWheel {
public:
    bool isGrounded() const override { return true; }
    // The qualified call matters: an unqualified transform() here would call this override again
    // and recurse without end. The same holds for sceneNode().
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    // Enough to reach the pitch cap in HandDriver: 2400 / 1000 * 0.2 + 0.6 = 1.08, which is cut to
    // 1.
    float rpm() const override { return 2400.0f; }
    // Reporting the current time keeps the time since the last collision at 0, so the 0.05 s
    // timeout that ends state 0 can't fire.
    float lastCollisionTime() const override { return Engine::Time::time(); }
};

class BenchDynamic : public Engine::Behaviour, public IBikeDynamic {
public:
    BikeDynamicInput lastInput() const override { return {0.0f, 0.0f, 1.0f, 0.0f}; }
    IBikeWheel* frontWheel() const override { return front; }
    IBikeWheel* rearWheel() const override { return rear; }
    Engine::Transform& transform() const override { return Engine::Behaviour::transform(); }
    void CalculateStats(const BikeData&) override {}
    void UpdateInput(const BikeDynamicInput&) override {}
    void ForceBrake(float) override {}

    // Both wheels are null until Race fills them in. That has to happen before the first frame,
    // since HandDriver uses the rear wheel without a null check.
    BenchWheel* front = nullptr;
    BenchWheel* rear = nullptr;
};

// What a bound effect would be: a float written by name.
class Probe : public Engine::Behaviour {
public:
    // noipa stops the compiler from inlining these accessors or reasoning across the call. Each
    // probe write therefore stays a real call in the hand-written loop and can't be folded away as
    // a dead store.
    [[gnu::noipa]] float value() const { return value_; }
    [[gnu::noipa]] void set_value(float value) { value_ = value; }

private:
    float value_ = 0.0f;
};

// Has to run before any link is built, because the bindings find Probe's "value" by its registered
// name.
void RegisterBenchTypes() {
    Corvel::RegisterCorvelTypes();
    Engine::Reflect::Registry::RegisterLibrary("bike effects bench", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("BikeEffectsBench");
        Engine::ComponentClass<Probe>(module, "BikeEffectsBench.Probe")
            .Base<Engine::Behaviour>()
            .Property("value", &Probe::value, &Probe::set_value);
    });
}

Engine::SceneNode& Child(Engine::SceneNode& parent, const char* name) {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.transform().SetParent(&parent.transform());
    return node;
}

// The velocities given here act as constants in the measured frames, because no physics step runs
// to change them.
Engine::Rigidbody& Body(Engine::SceneNode& node, const Vector3& velocity, const Vector3& spin) {
    node.AddComponent<Engine::SphereCollider>();
    Engine::Rigidbody& body = node.AddComponent<Engine::Rigidbody>();
    body.set_velocity(velocity);
    body.set_angularVelocity(spin);
    return body;
}

// Three probes, each fed from one property of `source` when `bind`.
template <typename T>
std::array<Probe*, 3> Receivers(Engine::SceneNode& parent, T* source, std::array<const char*, 3> properties) {
    // Results keep the order of the property names. HandDriver relies on this when it writes
    // probes 0, 1 and 2 by index.
    std::array<Probe*, 3> probes{};
    for (size_t i = 0; i < 3; ++i) {
        Engine::SceneNode& node = Child(parent, "Effect");
        // The node stays inactive until the link has both its source and its target, so the link
        // never becomes active half configured.
        node.SetActive(false);
        probes[i] = &node.AddComponent<Probe>();
        // A null source means the hand-written scene: the same nodes and probes are created, but
        // without links, and HandDriver writes the values instead.
        if (source != nullptr) {
            auto& link = node.AddComponent<Corvel::Binding::DataReceiverLinkFloat>();
            link._sourceProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<T>(source), properties[i]);
            link._targetProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Probe>(probes[i]), "value");
        }
        node.SetActive(true);
    }
    return probes;
}

// The hand-written frame: per bike the engine's Forsage test, pitches and easing, the
// exhaust's values, and per spray the ramp, the contact values, the node's move and the
// three writes.
class HandDriver : public Engine::Behaviour {
public:
    struct Spray {
        // The pointers are not owned. They refer to scene objects that must outlive the driver's
        // updates.
        Engine::Transform* node = nullptr;
        IBikeWheel* wheel = nullptr;
        Engine::Rigidbody* wheelBody = nullptr;
        bool selected = false;
        // Each spray keeps its own copy of the contact, as the components do.
        std::optional<Engine::Collision> contact;
        float percent = 0.0f;
        Vector3 point;
        Vector3 direction;
        float power = 0.0f;
        std::array<Probe*, 3> probes{};
    };
    struct Bike {
        IBikeDynamic* dynamic = nullptr;
        std::array<Engine::AudioSource*, 4> sources{};  // idle, gear, forsage, rev
        // Only forsageTarget is ever changed by Update. The idle and rev targets stay 0, yet their
        // easing is still computed and written each frame.
        float idleTarget = 0.0f;
        float forsageTarget = 0.0f;
        float revTarget = 0.0f;
        // Starts at 2, moves to 0 when the throttle is open on the ground, and from 0 to 1 when
        // the throttle closes or contact is lost. No branch leaves 1.
        int state = 2;
        Engine::Rigidbody* body = nullptr;
        Engine::Transform* pipe = nullptr;
        std::array<Probe*, 3> exhaustProbes{};
        std::vector<Spray> sprays;
    };

    std::vector<Bike> bikes;

protected:
    void Update() override {
        const float dt = Engine::Time::deltaTime();
        // The share of the remaining distance covered per frame. At 1/60 s it is 1/6, so the
        // forsage volume goes 0, 0.033, 0.061 on its way to 0.2. The clamp prevents overshoot when
        // a frame lasts longer than 0.1 s.
        const float k = Engine::Mathf::Clamp01(dt * 10.0f);
        for (Bike& bike : bikes) {
            const float throttle = bike.dynamic->lastInput().torque;
            const IBikeWheel* rear = bike.dynamic->rearWheel();
            const bool grounded = rear->isGrounded();
            const float rpm = rear->rpm();
            // True on the first frame of this scene and not again, as the state then stays 0. The
            // clip is therefore rewound once, during warm-up.
            if (bike.state == 2 && throttle > 0.9f && grounded) {
                bike.state = 0;
                bike.forsageTarget = 0.2f;
                bike.sources[2]->set_time(0.0f);
            } else if (bike.state == 0 &&
                       (throttle < 0.1f || Engine::Time::time() - rear->lastCollisionTime() > 0.05f)) {
                bike.state = 1;
            }
            bike.sources[2]->set_pitch(std::min(rpm / 1000.0f * 0.2f + 0.6f, 1.0f));
            bike.sources[0]->set_pitch(0.8f);
            Engine::AudioSource* idle = bike.sources[0];
            Engine::AudioSource* rev = bike.sources[3];
            Engine::AudioSource* forsage = bike.sources[2];
            idle->set_volume(idle->volume() + (bike.idleTarget - idle->volume()) * k);
            rev->set_volume(rev->volume() + (bike.revTarget * 0.7f - rev->volume()) * k);
            forsage->set_volume(forsage->volume() + (bike.forsageTarget - forsage->volume()) * k);

            const float exhaustRpm = throttle >= 0.9f ? 1.0f : 0.0f;
            const float exhaustForsage = exhaustRpm > 0.0f && grounded ? 1.0f : 0.0f;
            // The velocity at the pipe includes the body's spin. Taking the root as centre of
            // mass, spin 1.5 about z at offset (-0.6, 0.4) adds (-0.6, -0.9) to (12, 0.5), giving
            // (11.4, -0.4) and a magnitude of about 11.41.
            const Vector3 velocity = bike.body->GetPointVelocity(bike.pipe->position());
            bike.exhaustProbes[0]->set_value(exhaustRpm);
            bike.exhaustProbes[1]->set_value(exhaustForsage);
            bike.exhaustProbes[2]->set_value(velocity.magnitude());

            for (Spray& spray : bike.sprays) {
                const bool rising = spray.wheel->isGrounded() && spray.selected;
                // Rises fully in 0.1 s and falls in 0.5 s: at 1/60 s that is 1/6 up or 1/30 down
                // per frame. The selected spray reaches 1 in about 6 frames, while the others are
                // held at 0 by the clamp.
                spray.percent = Engine::Mathf::Clamp01(spray.percent + (rising ? dt / 0.1f : -dt / 0.5f));
                // Without a contact, the last point, direction and power are kept.
                if (spray.contact) {
                    spray.point = spray.contact->GetContact(0).point;
                    const Vector3 relative = spray.contact->relativeVelocity();
                    spray.power = relative.magnitude();
                    // The threshold avoids dividing by a zero or tiny length; the direction is
                    // then zero.
                    spray.direction = spray.power > 1e-5f ? relative / spray.power : Vector3::zero;
                }
                spray.node->set_position(spray.point);
                spray.probes[0]->set_value(spray.percent);
                // Scaling by percent makes an unselected spray write 0, while the selected one
                // writes the full wheel speed, about 12.01.
                spray.probes[1]->set_value(spray.wheelBody->velocity().magnitude() * spray.percent);
                spray.probes[2]->set_value(spray.power * spray.percent);
            }
        }
    }
};

class ContactRecorder : public Engine::Behaviour {
public:
    std::optional<Engine::Collision> first;

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        // Later contacts are ignored, so the record is that of the first landing.
        if (!first) first = collision;
    }
};

struct Race {
    Engine::TestPlayer player;
    std::optional<Engine::Collision> contact;
    HandDriver* driver = nullptr;
    std::vector<Probe*> probes;

    // With the effect components, or with the hand-written driver.
    explicit Race(bool components) {
        RegisterBenchTypes();
        Engine::Physics::set_gravity(Vector3(0, -9.81f, 0));
        // Must come before the fixed step is raised below, since the ball needs running physics to
        // fall and hit the ground.
        RecordContact();
        // Hold the physics step off: the bodies keep the velocities set below.
        Engine::Time::set_fixedDeltaTime(1e6f);
        Engine::AudioClip& idle = Engine::AudioClip::Create("Idle", 44100, 1, 44100);
        Engine::AudioClip& forsage = Engine::AudioClip::Create("Forsage", 88200, 1, 44100);
        Engine::AudioClip& rev = Engine::AudioClip::Create("Rev", 22050, 1, 44100);
        // Created empty and filled bike by bike. No frame runs until the warm-up at the end, so
        // Update doesn't see a partly built list. It stays null in the component scene.
        if (!components) driver = &Engine::SceneNode::Create("Driver").AddComponent<HandDriver>();

        for (int b = 0; b < kBikes; ++b) {
            Engine::SceneNode& root = Engine::SceneNode::Create("Bike");
            root.transform().set_position(Vector3(static_cast<float>(b) * 10.0f, 1, 0));
            BenchDynamic& dynamic = root.AddComponent<BenchDynamic>();
            Engine::Rigidbody& body = Body(root, Vector3(12, 0.5f, 0), Vector3(0, 0, 1.5f));
            Engine::SceneNode& pipe = Child(root, "Pipe");
            pipe.transform().set_localPosition(Vector3(-0.6f, 0.4f, 0));
            Engine::SceneNode& engineNode = Child(root, "Engine");
            // Filled in for both scenes, but handed over only when there is a driver; otherwise it
            // is simply dropped.
            HandDriver::Bike hand;
            hand.dynamic = &dynamic;
            hand.body = &body;
            hand.pipe = &pipe.transform();
            BikeExhaust* exhaust = nullptr;
            if (components) {
                BikeEngine& engine = engineNode.AddComponent<BikeEngine>();
                engine._idleClip = &idle;
                engine._gearClip = &idle;
                engine._forsageClip = &forsage;
                engine._revClips = {&rev};
                BikeExhaustPipe& marker = pipe.AddComponent<BikeExhaustPipe>();
                exhaust = &Child(root, "Exhaust").AddComponent<BikeExhaust>();
                exhaust->Init(marker);
            } else {
                for (size_t i = 0; i < 4; ++i) {
                    Engine::AudioSource& source = engineNode.AddComponent<Engine::AudioSource>();
                    source.set_clip(i < 2 ? &idle : &forsage);
                    source.set_loop(true);
                    source.set_volume(0.0f);
                    source.set_maxDistance(1000.0f);
                    source.set_spatialBlend(1.0f);
                    source.Play();
                    hand.sources[i] = &source;
                }
            }
            hand.exhaustProbes = Receivers(root, exhaust, {"rpm", "forsage", "worldVelocityMagnitude"});

            for (int w = 0; w < 2; ++w) {
                Engine::SceneNode& wheelNode = Child(root, w == 0 ? "Front" : "Rear");
                BenchWheel& wheel = wheelNode.AddComponent<BenchWheel>();
                (w == 0 ? dynamic.front : dynamic.rear) = &wheel;
                Engine::Rigidbody& wheelBody = Body(wheelNode, Vector3(12, 0.5f, 0), Vector3(0, 0, -30));
                for (int s = 0; s < kSprays; ++s) {
                    Engine::SceneNode& sprayNode = Child(root, "Spray");
                    HandDriver::Spray spray;
                    spray.node = &sprayNode.transform();
                    spray.wheel = &wheel;
                    spray.wheelBody = &wheelBody;
                    spray.selected = s == 0;
                    spray.contact = contact;
                    WheelBrolt* brolt = nullptr;
                    if (components) {
                        brolt = &sprayNode.AddComponent<WheelBrolt>();
                        brolt->SetWheel(&wheel, &wheelBody);
                        brolt->ChangeEnable(spray.selected);
                        // Dereferencing is valid because RecordContact aborts the process if it
                        // got no contact.
                        brolt->SetLastCollision(*contact);
                    }
                    spray.probes = Receivers(sprayNode, brolt,
                                             {"broltEnablePercent", "wheelSpeedNormalized", "contactPowerNormalized"});
                    // Collects 8 * 2 * 4 * 3 = 192 spray probes. The benchmarks read the last one
                    // after timing.
                    for (Probe* probe : spray.probes) probes.push_back(probe);
                    hand.sprays.push_back(spray);
                }
            }
            if (driver != nullptr) driver->bikes.push_back(std::move(hand));
        }
        // Past the first frames: sources made, ramps settled, the engines in Forsage.
        for (int i = 0; i < 60; ++i) player.Step(kFrame);
    }

    // A real contact record: a ball dropped onto the ground.
    void RecordContact() {
        Engine::SceneNode& ground = Engine::SceneNode::Create("Ground");
        ground.transform().set_position(Vector3(0, -0.5f, 0));
        ground.AddComponent<Engine::BoxCollider>().set_size(Vector3(100, 1, 100));
        Engine::SceneNode& ball = Engine::SceneNode::Create("Ball");
        ball.transform().set_position(Vector3(0, 1, 0));
        ball.AddComponent<Engine::SphereCollider>();
        ball.AddComponent<Engine::Rigidbody>();
        ContactRecorder& recorder = ball.AddComponent<ContactRecorder>();
        // Allows 2 s of simulated time. Even a full 1 m fall takes about 0.45 s, some 23 steps, so
        // running out means the setup is broken.
        for (int i = 0; i < 100 && !recorder.first; ++i) player.Step(0.02f);
        contact = recorder.first;
        // Both scenes read contact point 0, so a record without points is as useless as no record.
        if (!contact || contact->contactCount() == 0) std::abort();
        // Removed at once so that neither object takes part in the measured frames. The contact
        // has already been copied out of the recorder, which goes with the ball.
        Engine::Object::DestroyImmediate(&ground);
        Engine::Object::DestroyImmediate(&ball);
    }
};

// Call it straight after the loop, with a count taken just before it. kAvgIterations divides by
// the iterations, so 120 allocations over 60 frames are reported as 2.
void Report(benchmark::State& state, int64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(BenchSupport::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_FrameOf8BikesEffects(benchmark::State& state) {
    Race race(true);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) race.player.Step(kFrame);
    Report(state, before);
    // Reading a probe after the loop keeps the result observable to the optimizer.
    benchmark::DoNotOptimize(race.probes.back()->value());
}
BENCHMARK(BM_FrameOf8BikesEffects);

// The baseline: identical stepping and reporting, so the difference from the component run is the
// cost of the effect components and their bindings.
void BM_FrameOf8BikesHandWritten(benchmark::State& state) {
    Race race(false);
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) race.player.Step(kFrame);
    Report(state, before);
    benchmark::DoNotOptimize(race.probes.back()->value());
}
BENCHMARK(BM_FrameOf8BikesHandWritten);

}  // namespace

BENCHMARK_MAIN();
