// Particle simulation. Shapes emit along the object's up axis (a cone opens upwards), which is
// how the tornado funnels are authored. The simulation has its own random generator.
// Scaling is local: a system follows its parents' position and rotation but only its own scale,
// so a growing tornado's particles grow through their settings (start size, speed), not twice.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include "platform/render/Components.h"

namespace {
// Xorshift generator: each call advances s and returns a value in [0, 1). Only 24 bits are kept
// because a float holds 24 bits exactly, so the largest result stays below 1. A state of zero
// would stay zero forever, so the seed must not be 0.
float Rand01(uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<float>((s >> 11) & 0xFFFFFF) / static_cast<float>(0x1000000);
}
float Rand(uint64_t& s, float a, float b) { return a + (b - a) * Rand01(s); }
} // namespace

// Advances state_, the lasting particles, then rebuilds particles_, the list to draw, from it.
// Emission comes before motion, so a particle born in this step is already aged and moved by the
// full dt. With dt 0 nothing is born or moves, but the list is still rebuilt with the current
// transform.
void ParticleSystem::Simulate(float dt) {
    particles_.clear();
    if (dt < 0.0f) dt = 0.0f;
    Vector3 origin = transform->position();
    Vector3 scl = transform->localScale();
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), origin) * glm::mat4_cast(transform->rotation()) *
                            glm::scale(glm::mat4(1.0f), scl);
    Vector3 up = glm::normalize(transform->up());
    // A particle has a single size, so the largest axis stands for the whole scale; the absolute
    // value keeps mirrored systems positive.
    float scale = std::max({std::fabs(scl.x), std::fabs(scl.y), std::fabs(scl.z)});

    // Emission.
    if (playing && dt > 0.0f) {
        // The fraction left over carries to the next step: 30 per second at 1/60 s adds 0.5, which
        // gives one particle every second step.
        emitDebt_ += emission.rateOverTime * dt;
        int cap = std::max(0, main.maxParticles);
        while (emitDebt_ >= 1.0f) {
            emitDebt_ -= 1.0f;
            // Debt is paid off even at the cap, so a full system doesn't release a burst once old
            // particles die.
            if (static_cast<int>(state_.size()) >= cap) continue;
            State p{};
            // Drawn for every shape, also those that don't use it, so moving it into the cases
            // would change the random sequence.
            float a = Rand(rng_, 0.0f, 6.2831853f);
            Vector3 pos(0.0f), dir(0, 1, 0);
            switch (shape.shapeType) {
            case ShapeType::Cone: {
                // The square root spreads births evenly over the disc's area: a draw of 0.25 lands
                // at half the radius, inside which lies a quarter of the area.
                float r = shape.radius * std::sqrt(Rand01(rng_));
                pos = Vector3(std::cos(a) * r, 0.0f, std::sin(a) * r);
                // The tilt grows from none at the centre to the full angle at the rim: with 30
                // degrees, a birth at half the radius leans 15. With no radius there is no such
                // distance, so the tilt is random.
                float spread = glm::radians(shape.angle) * (shape.radius > 0 ? r / shape.radius : Rand01(rng_));
                dir = glm::normalize(Vector3(std::cos(a) * std::sin(spread), std::cos(spread), std::sin(a) * std::sin(spread)));
                break;
            }
            case ShapeType::Edge:
                pos = Vector3(Rand(rng_, -0.5f, 0.5f) * shape.length, 0.0f, 0.0f);
                break;
            case ShapeType::Circle:
                pos = Vector3(std::cos(a) * shape.radius, 0.0f, std::sin(a) * shape.radius);
                dir = glm::normalize(Vector3(std::cos(a), 0.3f, std::sin(a)));
                break;
            case ShapeType::Sphere: {
                Vector3 d(Rand(rng_, -1, 1), Rand(rng_, -1, 1), Rand(rng_, -1, 1));
                // A vector this short has no usable direction, and normalizing a zero one would
                // give NaNs.
                if (glm::length(d) < 1e-3f) d = Vector3(0, 1, 0);
                dir = glm::normalize(d);
                pos = dir * shape.radius * Rand01(rng_);
                break;
            }
            case ShapeType::Box:
                pos = Vector3(Rand(rng_, -0.5f, 0.5f) * shape.boxSize.x, Rand(rng_, -0.5f, 0.5f) * shape.boxSize.y,
                              Rand(rng_, -0.5f, 0.5f) * shape.boxSize.z);
                break;
            }
            p.velocity = dir * main.startSpeed;
            // World-space particles are fixed in the world at birth and no longer follow the
            // object's movement. The mat3 turns and scales the velocity without adding the
            // translation. Local ones stay in object space until they are written out below.
            if (main.worldSpace) {
                pos = Vector3(world * glm::vec4(pos, 1.0f));
                p.velocity = glm::mat3(world) * p.velocity;
            }
            p.position = pos;
            p.age = 0.0f;
            p.lifetime = std::max(0.05f, main.startLifetime * Rand(rng_, 0.8f, 1.2f));
            p.size = main.startSize.Evaluate(Rand01(rng_));
            p.rotation = main.startRotation + Rand(rng_, -3.14159f, 3.14159f);
            state_.push_back(p);
        }
    }

    // Motion.
    float orbit = glm::radians(orbitalSpeed) * dt;
    float co = std::cos(orbit), so = std::sin(orbit);
    for (State& p : state_) {
        p.age += dt;
        // Velocity changes before position does. For local particles this is the object's own y
        // axis, so their gravity turns with the object.
        p.velocity.y -= 9.81f * main.gravityModifier * dt;
        p.rotation += main.rotationSpeed * dt;
        if (!main.worldSpace) {
            if (orbit != 0.0f) p.position = Vector3(co * p.position.x - so * p.position.z, p.position.y, so * p.position.x + co * p.position.z);
            Vector3 flat(p.position.x, 0.0f, p.position.z);
            float len = glm::length(flat);
            // On the axis itself there is no outward direction, and dividing by a zero length
            // would give NaNs.
            if (radialSpeed != 0.0f && len > 1e-4f) p.position += flat / len * (radialSpeed * dt);
        } else if (orbit != 0.0f || radialSpeed != 0.0f) {
            // The offset is split into a part along the up axis, which is kept, and a part across
            // it, which is turned and pushed outwards. Radial speed needs the scale here because
            // these positions no longer pass through the world matrix.
            Vector3 rel = p.position - origin;
            Vector3 along = up * glm::dot(rel, up);
            Vector3 flat = rel - along;
            glm::quat q = glm::angleAxis(orbit, up);
            flat = q * flat;
            float len = glm::length(flat);
            if (len > 1e-4f) flat += flat / len * (radialSpeed * dt * scale);
            p.position = origin + along + flat;
        }
        p.position += p.velocity * dt;
    }
    // Removing the expired before output means that nothing past its lifetime is drawn.
    state_.erase(std::remove_if(state_.begin(), state_.end(), [](const State& p) { return p.age >= p.lifetime; }),
                 state_.end());

    particles_.reserve(state_.size());
    for (const State& p : state_) {
        float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        render::Particle out;
        out.position = main.worldSpace ? p.position : Vector3(world * glm::vec4(p.position, 1.0f));
        // Size runs linearly from 1 to endSizeFactor over the life: a factor of 3 gives 2 at half
        // life.
        float sizeFactor = 1.0f + (main.endSizeFactor - 1.0f) * t;
        out.size = p.size * sizeFactor * (main.worldSpace ? 1.0f : scale);
        out.rotation = p.rotation;
        out.color = main.startColor + (main.endColor - main.startColor) * t;
        // fade in over the first tenth of life so births don't pop
        out.color.a *= std::min(1.0f, t * 10.0f);
        particles_.push_back(out);
    }
}
