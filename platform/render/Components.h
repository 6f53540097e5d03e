#pragma once
// The scene's drawable components: mesh renderers with their materials, the camera, and
// particle systems. Data and behaviour live here; the renderer collects them each frame.
#include <string>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/render/RenderList.h"

/// A material of one renderer. The shader is chosen by name: "Standard", "Unlit/Texture" or
/// "Legacy Shaders/Transparent/Diffuse". A change shows from the next drawn frame.
/// `tint` is the colour the object's texture gives it (content paints objects with it); `color`
/// is the material's colour property, multiplied on top (white by default).
struct Material {
    std::string shader = "Standard";
    Color color{1.0f};
    render::TextureId texture = 0;
    Color tint{1.0f};
    Vector2 uvScroll{0.0f};    ///< the texture slides by this much per second (u around, v up)
    bool boundedFill = false;  ///< fades near the camera and when it would fill much of the view
    float fillFadeEnd = render::kBodyFadeEnd;  ///< with boundedFill: the share of the view's height where it is gone
};

class MeshRenderer final : public Component {
public:
    COMPONENT(MeshRenderer)
    render::MeshId mesh = 0;
    std::vector<Material> materials{Material{}};
    bool castShadows = true;
    /// The first material, or nullptr when the renderer has none.
    Material* material() { return materials.empty() ? nullptr : &materials.front(); }
    void OnWorldEnter() override;
    void OnWorldExit() override;
    int registryIndex = -1; ///< slot in the draw list (internal)
};

/// The camera the scene is seen through (the first enabled, active one tagged "MainCamera").
class Camera final : public Component {
public:
    FIELDS(Camera, fieldOfView, nearClipPlane, farClipPlane)
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// The main camera: the first active object tagged "MainCamera" with a Camera, or nullptr.
    static Camera* main();
};

/// A value that is a constant or random between two constants.
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constant = 1.0f;
    float constantMin = 1.0f;
    float constantMax = 1.0f;

    static MinMaxCurve Const(float v) { return MinMaxCurve{Mode::Constant, v, v, v}; }
    static MinMaxCurve Between(float a, float b) { return MinMaxCurve{Mode::TwoConstants, a, a, b}; }
    /// The lower and upper constants (both the constant in Constant mode).
    float lower() const { return mode == Mode::Constant ? constant : constantMin; }
    float upper() const { return mode == Mode::Constant ? constant : constantMax; }
    /// t in [0, 1] picks between the constants.
    float Evaluate(float t) const { return mode == Mode::Constant ? constant : constantMin + (constantMax - constantMin) * t; }
};

/// A particle system: settings the game reads and changes (start size, speed, rotation, gravity,
/// emission shape and its length) and a simulation that the renderer draws. The simulation uses
/// its own random generator, so it never changes what the game's generator gives.
class ParticleSystem final : public Component {
public:
    COMPONENT(ParticleSystem)

    struct MainModule {
        MinMaxCurve startSize = MinMaxCurve::Const(1.0f);
        float startSpeed = 5.0f;
        float startRotation = 0.0f;    ///< radians
        float gravityModifier = 0.0f;  ///< times 9.81 units/s² downwards
        float startLifetime = 2.0f;
        Color startColor{1.0f};
        Color endColor{1.0f, 1.0f, 1.0f, 0.0f}; ///< colour at the end of life (fades by default)
        float endSizeFactor = 1.0f;    ///< size at the end of life, relative to the start size
        float rotationSpeed = 0.0f;    ///< radians per second
        int maxParticles = 400;
        bool worldSpace = false;       ///< simulate in world space (trails) or in the object's space
    } main;

    struct EmissionModule {
        float rateOverTime = 20.0f; ///< particles per second
    } emission;

    enum class ShapeType { Cone, Edge, Circle, Sphere, Box };
    struct ShapeModule {
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;   ///< cone opening in degrees
        float length = 5.0f;   ///< edge length / cone length
        Vector3 boxSize{1.0f};
    } shape;

    /// Swirl: particles orbit the object's up axis at this speed (degrees per second) and drift
    /// outwards by `radialSpeed` units per second (a funnel).
    float orbitalSpeed = 0.0f;
    float radialSpeed = 0.0f;
    render::BlendMode blend = render::BlendMode::Alpha;
    render::TextureId texture = 0;
    bool playing = true;

    /// Advances the simulation by dt seconds (called by the renderer each drawn frame).
    void Simulate(float dt);
    const std::vector<render::Particle>& particles() const { return particles_; }
    void OnWorldEnter() override;
    void OnWorldExit() override;
    int registryIndex = -1; ///< slot in the draw list (internal)

private:
    struct State {
        Vector3 position; ///< local or world, by main.worldSpace
        Vector3 velocity;
        float age, lifetime, size, rotation;
    };
    std::vector<State> state_;
    std::vector<render::Particle> particles_;
    float emitDebt_ = 0.0f;
    uint64_t rng_ = 0x9e3779b97f4a7c15ULL;
};
