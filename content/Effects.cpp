#include "content/Effects.h"

#include <algorithm>
#include <cmath>
#include <string>
#include "content/Models.h"
#include "content/Palette.h"
#include "content/Sprites.h"
#include "match/player/ParticlesSize.h"
#include "match/world/Rotate.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/render/Components.h"
#include "platform/render/FillBound.h"
#include "platform/render/Meshes.h"
#include "platform/render/Textures.h"

namespace effects {
namespace {

using palette::Rgb;

// How a funnel's texture looks: the alpha of the white streaks the skin's colours tint.
enum class Pattern { Cloud, Flames, Facets, Bubbles, Bolts, Silk, Waves, Stripes };

// One tornado skin: its colours, the shape of its funnel and how it moves.
struct Skin {
    Color body;      ///< the main funnel layer
    Color outer;     ///< the wispy outer layer
    Color core;      ///< the bright inner layer
    Color debris;    ///< flying bits
    Color dust;      ///< the skirt at the base ("Mag1")
    Color base;      ///< the built-in pedestal disc
    Color glow;      ///< the built-in pedestal ring and sparkles
    Pattern pattern;
    // Shape: radius at the ground and at the top, height, how the radius grows (1 straight, more
    // a trumpet), a waist (negative) or belly (positive) half way up, and how far the streaks
    // wind round per height.
    float baseRadius, topRadius, height, flare, belly, twist;
    // Motion: turns per second of the main layer (negative: clockwise seen from above), how fast
    // the streaks climb, the lean of the funnel and how fast it circles, a breathing of its width.
    float spin, climb, lean, leanTurns, breathe;
    int layers;                 ///< 2 or 3
    render::TextureId (*bits)();  ///< the debris sprite
    bool glowingBits;           ///< debris drawn as light (sparks, embers)
};

render::TextureId Chunks() { return sprites::Chunk(); }
render::TextureId Sparks() { return sprites::Spark(); }
render::TextureId Blobs() { return sprites::Glow(); }
render::TextureId Stars() { return sprites::Star(); }

const Skin kSkins[kTornadoCount] = {
    // 1 storm grey, the free skin: a classic trumpet of grey cloud with dirt and chips
    {Rgb(222, 228, 240, 200), Rgb(170, 180, 200, 120), Rgb(255, 255, 255, 170), Rgb(120, 92, 64),
     Rgb(196, 170, 132, 150), Rgb(70, 150, 230), Rgb(120, 220, 255, 220), Pattern::Cloud,
     0.28f, 1.9f, 4.6f, 1.8f, 0.0f, 0.35f, 0.9f, 0.6f, 0.0f, 0.0f, 0.0f, 3, Chunks, false},
    // 2 fire: a tall, narrow column of flame licking upwards fast, embers flying
    {Rgb(255, 130, 40, 215), Rgb(220, 50, 20, 130), Rgb(255, 236, 140, 200), Rgb(255, 190, 80, 230),
     Rgb(110, 60, 40, 150), Rgb(200, 50, 20), Rgb(255, 160, 40, 230), Pattern::Flames,
     0.35f, 1.3f, 5.4f, 1.3f, 0.0f, 0.1f, 1.3f, 1.6f, 4.0f, 0.7f, 0.05f, 3, Sparks, true},
    // 3 ice: a straight, sharp cone of frost turning slowly, snow drifting round it
    {Rgb(180, 235, 255, 190), Rgb(80, 150, 240, 140), Rgb(245, 255, 255, 190), Rgb(235, 250, 255, 230),
     Rgb(215, 240, 255, 150), Rgb(25, 70, 160), Rgb(190, 250, 255, 230), Pattern::Facets,
     0.2f, 1.7f, 4.2f, 1.0f, 0.0f, 0.6f, 0.45f, 0.25f, 0.0f, 0.0f, 0.0f, 2, Stars, true},
    // 4 toxic: a fat, bulging, wobbling cloud that breathes, bubbles rising from it
    {Rgb(150, 240, 70, 200), Rgb(70, 170, 60, 120), Rgb(230, 255, 130, 180), Rgb(190, 255, 110, 200),
     Rgb(120, 160, 60, 150), Rgb(60, 170, 40), Rgb(190, 255, 80, 230), Pattern::Bubbles,
     0.45f, 1.6f, 4.0f, 1.4f, 0.45f, 0.2f, 0.7f, 0.5f, 7.0f, 0.35f, 0.09f, 3, Blobs, false},
    // 5 violet storm: a twisted hourglass, spinning hard, crackling with sparks
    {Rgb(185, 115, 255, 210), Rgb(110, 50, 200, 130), Rgb(255, 190, 255, 200), Rgb(235, 200, 255, 240),
     Rgb(150, 110, 200, 150), Rgb(120, 50, 210), Rgb(230, 140, 255, 230), Pattern::Bolts,
     0.6f, 2.0f, 4.6f, 1.6f, -0.4f, 1.2f, 1.6f, 0.9f, 3.0f, 1.2f, 0.0f, 3, Sparks, true},
    // 6 gold: a slim, fast, gleaming spindle throwing glitter
    {Rgb(255, 214, 80, 215), Rgb(230, 150, 30, 120), Rgb(255, 255, 210, 210), Rgb(255, 240, 150, 240),
     Rgb(230, 190, 100, 150), Rgb(220, 150, 20), Rgb(255, 230, 90, 230), Pattern::Silk,
     0.18f, 1.25f, 4.8f, 2.2f, 0.0f, 0.8f, 2.2f, 1.1f, 0.0f, 0.0f, 0.0f, 2, Stars, true},
    // 7 ocean: a waterspout, wide at the sea and narrow at the neck, turning the other way, spray
    {Rgb(50, 160, 235, 205), Rgb(30, 100, 180, 120), Rgb(150, 255, 245, 190), Rgb(225, 245, 255, 220),
     Rgb(140, 210, 240, 160), Rgb(20, 110, 190), Rgb(80, 255, 230, 230), Pattern::Waves,
     0.9f, 1.5f, 4.6f, 2.4f, -0.5f, -0.5f, -0.8f, -0.7f, 5.0f, 0.25f, 0.04f, 3, Blobs, false},
    // 8 candy: a barber-pole swirl of pink and blue, bouncing, confetti flying
    {Rgb(255, 130, 200, 220), Rgb(120, 200, 255, 150), Rgb(255, 225, 245, 170), Rgb(255, 255, 255, 240),
     Rgb(255, 190, 230, 150), Rgb(250, 90, 170), Rgb(150, 230, 255, 230), Pattern::Stripes,
     0.3f, 1.8f, 4.4f, 1.5f, 0.2f, 0.9f, 1.0f, 0.3f, 6.0f, 0.5f, 0.07f, 2, Chunks, false},
};

Color Faded(Color c) { return Color(c.r, c.g, c.b, 0.0f); }

GameObject* Child(const std::string& name, Transform* parent, Vector3 local = Vector3(0.0f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetLocalPosition(local);
    return go;
}

ParticleSystem* Particles(const std::string& name, Transform* parent, Vector3 local = Vector3(0.0f)) {
    GameObject* go = Child(name, parent, local);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->texture = sprites::Glow();
    return ps;
}

// A flat glowing piece of a pedestal: a mesh lying on the ground under the tornado.
MeshRenderer* Plate(const std::string& name, Transform* parent, render::MeshId mesh, Vector3 local, Vector3 scale,
                    Color color, const char* shader = "Unlit/Texture", render::TextureId texture = 0) {
    GameObject* go = Child(name, parent, local);
    go->transform->SetLocalScale(scale);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->castShadows = false;
    r->materials = {Material{shader, color, texture}};
    return r;
}

// A ring or glow drawn on a transparent plane.
MeshRenderer* Halo(const std::string& name, Transform* parent, float diameter, float height, Color color,
                   render::TextureId texture) {
    MeshRenderer* r = Plate(name, parent, models::UnitPlaneMesh(), {0.0f, height, 0.0f}, {diameter, 1.0f, diameter},
                            color, "Legacy Shaders/Transparent/Diffuse", texture);
    r->materials[0].boundedFill = true;
    r->materials[0].fillFadeEnd = render::kFlatFadeEnd;
    return r;
}

// Sparkles rising from a ring.
ParticleSystem* Sparkles(const std::string& name, Transform* parent, float radius, Color color, float rate = 14.0f) {
    ParticleSystem* ps = Particles(name, parent, {0.0f, 0.15f, 0.0f});
    ps->main.startSize = MinMaxCurve::Between(0.14f, 0.3f);
    ps->main.startSpeed = 0.8f;
    ps->main.startLifetime = 1.1f;
    ps->main.startColor = color;
    ps->main.endColor = Faded(color);
    ps->main.endSizeFactor = 0.4f;
    ps->main.rotationSpeed = 2.0f;
    ps->main.maxParticles = 40;
    ps->emission.rateOverTime = rate;
    ps->shape.shapeType = ParticleSystem::ShapeType::Cone;
    ps->shape.radius = radius;
    ps->shape.angle = 4.0f;
    ps->orbitalSpeed = 60.0f;
    ps->blend = render::BlendMode::Additive;
    ps->texture = sprites::Spark();
    return ps;
}

// The built-in base of a tornado skin: a disc in the skin's colour, a glowing ring and sparkles.
GameObject* BuiltInPedestal(Transform* parent, const Skin& s) {
    GameObject* root = Child("pedestal", parent);
    // Translucent, so that a grown rival's base right under the camera fades away with its funnel.
    MeshRenderer* disc = Plate("Disc", root->transform, models::DiscMesh(), {0.0f, 0.14f, 0.0f}, {2.4f, 0.06f, 2.4f},
                               Color(glm::vec3(s.base), 0.92f), "Legacy Shaders/Transparent/Diffuse");
    disc->materials[0].boundedFill = true;
    disc->materials[0].fillFadeEnd = render::kFlatFadeEnd;
    Halo("Ring", root->transform, 3.4f, 0.2f, s.glow, sprites::Ring());
    Sparkles("Sparkle", root->transform, 1.1f, s.glow);
    return root;
}

// ---- the funnel -----------------------------------------------------------------------------

constexpr float kTau = 6.2831853f;

// The streaks of a funnel layer: white, their alpha by the skin's pattern; u runs round the
// funnel, v up it, both wrapping (the texture slides round and up as the funnel turns).
render::TextureId FunnelTexture(Pattern pattern) {
    static render::TextureId made[8] = {};
    render::TextureId& id = made[static_cast<int>(pattern)];
    if (id) return id;
    constexpr int kW = 128, kH = 64;
    render::TextureData t;
    t.width = kW;
    t.height = kH;
    t.channels = 4;
    t.mipmaps = true;
    t.repeat = true;
    t.pixels.resize(static_cast<size_t>(kW * kH * 4));
    auto wave = [](float x) { return 0.5f + 0.5f * std::sin(kTau * x); };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kW, v = (static_cast<float>(y) + 0.5f) / kH;
            float a = 0.0f, light = 1.0f;
            switch (pattern) {
            case Pattern::Cloud:  // soft, uneven bands of cloud
                a = 0.25f + 0.4f * wave(2 * u + v) + 0.22f * wave(5 * u - 2 * v + 0.3f) + 0.13f * wave(11 * u + 3 * v + 0.6f);
                light = 0.78f + 0.22f * wave(3 * u + 2 * v + 0.1f);
                break;
            case Pattern::Flames:  // tongues licking upwards
                a = std::pow(wave(6 * u + 0.35f * std::sin(kTau * v * 2)), 1.6f) * 0.8f + 0.2f * wave(2 * v + u);
                light = 0.75f + 0.25f * (1.0f - v);
                break;
            case Pattern::Facets: {  // hard-edged frost plates
                const float f = std::fmod(5 * u + 2 * v, 1.0f), g = std::fmod(7 * u - 3 * v + 4.0f, 1.0f);
                a = 0.3f + 0.45f * (f < 0.45f ? 1.0f : 0.0f) + 0.25f * (g < 0.3f ? 1.0f : 0.0f);
                light = f < 0.12f ? 1.0f : 0.86f;
                break;
            }
            case Pattern::Bubbles: {  // round blobs in a churning cloud
                const float cx = std::fmod(u * 8.0f, 1.0f) - 0.5f, cy = std::fmod(v * 4.0f + (static_cast<int>(u * 8.0f) % 2) * 0.5f, 1.0f) - 0.5f;
                const float r = std::sqrt(cx * cx + cy * cy);
                a = 0.3f + 0.3f * wave(3 * u + v) + (r < 0.32f ? 0.45f * (1.0f - r / 0.32f) : 0.0f);
                light = 0.8f + 0.2f * (r < 0.3f ? 1.0f : 0.0f);
                break;
            }
            case Pattern::Bolts:  // thin bright forks over a dark swirl
                a = 0.25f + 0.3f * wave(3 * u + 2 * v) + 0.6f * std::pow(wave(9 * u + 0.4f * std::sin(kTau * 3 * v)), 14.0f);
                light = 0.7f + 0.3f * std::pow(wave(9 * u + 0.4f * std::sin(kTau * 3 * v)), 6.0f);
                break;
            case Pattern::Silk:  // fine, even ribbons
                a = 0.35f + 0.5f * std::pow(wave(10 * u + 3 * v), 3.0f) + 0.15f * wave(3 * u);
                light = 0.85f + 0.15f * wave(10 * u + 3 * v + 0.25f);
                break;
            case Pattern::Waves:  // rolling water with foam crests
                a = 0.35f + 0.35f * wave(4 * u + 0.3f * std::sin(kTau * 2 * v)) + 0.3f * std::pow(wave(4 * u + 2 * v), 8.0f);
                light = 0.8f + 0.2f * std::pow(wave(4 * u + 2 * v), 4.0f);
                break;
            case Pattern::Stripes: {  // two-tone barber-pole bands with soft edges
                const float band = wave(4 * u + v);
                a = 0.35f + 0.55f * std::clamp((band - 0.4f) * 5.0f, 0.0f, 1.0f);
                light = 0.7f + 0.3f * std::clamp((band - 0.4f) * 5.0f, 0.0f, 1.0f);
                break;
            }
            }
            const size_t i = static_cast<size_t>((y * kW + x) * 4);
            const uint8_t grey = static_cast<uint8_t>(std::clamp(light, 0.0f, 1.0f) * 255.0f + 0.5f);
            t.pixels[i] = t.pixels[i + 1] = t.pixels[i + 2] = grey;
            t.pixels[i + 3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    id = render::RegisterTexture(std::move(t));
    return id;
}

// A funnel layer: an open surface of revolution from the ground (y 0) to `height`, its radius
// growing from `r0` to `r1` (`flare` 1 straight, more a trumpet) with a `belly` half way up. Both
// sides are there, the inside first, so the far wall shows through the near one. Its vertex
// alpha fades in off the ground and out at the rim; u goes once round, v once up, the streaks
// winding `twist` turns from bottom to top.
render::MeshId FunnelMesh(float r0, float r1, float height, float flare, float belly, float twist) {
    constexpr int kSegments = 20, kRings = 10;
    render::MeshData mesh;
    auto radius = [&](float h) {
        return r0 + (r1 - r0) * std::pow(h, flare) + belly * (r0 + r1) * 0.5f * std::sin(3.14159265f * h);
    };
    for (int side = 0; side < 2; ++side) {  // 0 inside, 1 outside
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int ring = 0; ring <= kRings; ++ring) {
            const float h = static_cast<float>(ring) / kRings;
            const float r = radius(h), slope = (radius(std::min(h + 0.01f, 1.0f)) - radius(std::max(h - 0.01f, 0.0f))) /
                                               (0.02f * height);
            const float alpha = std::clamp(h / 0.14f, 0.0f, 1.0f) * std::clamp((1.0f - h) / 0.22f, 0.0f, 1.0f);
            for (int s = 0; s <= kSegments; ++s) {
                const float f = static_cast<float>(s) / kSegments, angle = kTau * f;
                const glm::vec3 out(std::cos(angle), -slope, std::sin(angle));
                render::Vertex v;
                v.position = glm::vec3(std::cos(angle) * r, h * height, std::sin(angle) * r);
                v.normal = glm::normalize(side ? out : -out);
                v.uv = glm::vec2(f + twist * h, h);
                v.color = glm::vec4(1.0f, 1.0f, 1.0f, alpha * alpha * (3.0f - 2.0f * alpha));
                mesh.vertices.push_back(v);
            }
        }
        for (int ring = 0; ring < kRings; ++ring)
            for (int s = 0; s < kSegments; ++s) {
                const uint32_t a = first + static_cast<uint32_t>(ring * (kSegments + 1) + s), b = a + 1,
                               c = a + kSegments + 1, d = c + 1;
                // Counter-clockwise seen from the side the face shows to (left-handed world).
                if (side) mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
                else mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
            }
    }
    mesh.boundsMin = glm::vec3(-std::max(r0, r1) * (1.0f + std::abs(belly)), 0.0f, -std::max(r0, r1) * (1.0f + std::abs(belly)));
    mesh.boundsMax = glm::vec3(std::max(r0, r1) * (1.0f + std::abs(belly)), height, std::max(r0, r1) * (1.0f + std::abs(belly)));
    return render::RegisterMesh(std::move(mesh));
}

// The funnel's growth, lean and breathing. A tornado grows eightfold by level 5, but the camera
// is pulled back only about twofold: the funnel grows less than the tornado (its width by the
// growth to the power 0.55, its height to the power 0.5), so it stands below the camera and covers
// about as much of the screen at every level; the pedestal under it still shows the full reach. It leans `lean` degrees and the lean goes round `leanTurns` times a second; its
// width swells and shrinks by `breathe`. Game time only, no random numbers.
class FunnelMotion final : public Behaviour {
public:
    float lean = 0.0f;
    float leanTurns = 0.0f;
    float breathe = 0.0f;
    FIELDS(FunnelMotion, lean, leanTurns, breathe)

protected:
    void Update() override {
        const double t = Time::time();
        if (lean > 0.0f) {
            const float a = kTau * static_cast<float>(std::fmod(t * static_cast<double>(leanTurns), 1.0));
            transform->SetLocalRotation(glm::angleAxis(glm::radians(lean), glm::vec3(std::cos(a), 0.0f, std::sin(a))));
        }
        const Transform* holder = transform->parent();
        const float growth = holder ? std::max(holder->lossyScale().y, 1e-3f) : 1.0f;
        const float b = 1.0f + breathe * std::sin(kTau * static_cast<float>(std::fmod(t * 1.3, 1.0)));
        const float across = b * std::pow(growth, -0.45f), up = std::pow(growth, -0.5f);
        const Vector3 scale(across, up, across);
        if (scale != transform->localScale()) transform->SetLocalScale(scale);
    }
};

// One translucent layer of the funnel: `widen` times the skin's radius, `taller` times its height,
// turning `spinFactor` times as fast, gone once it would cover `fadeEnd` of the view's height.
void FunnelLayer(const std::string& name, Transform* funnel, const Skin& k, Color color, float widen, float taller,
                 float spinFactor, float fadeEnd = render::kBodyFadeEnd) {
    GameObject* go = Child(name, funnel);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = FunnelMesh(k.baseRadius * widen, k.topRadius * widen * 1.2f, k.height * taller * 1.15f, k.flare, k.belly,
                         k.twist);
    r->castShadows = false;
    // A little over full colour: the lit shader's shoulder keeps it bright where the sun is on it.
    const Color lit(glm::vec3(color) * 1.5f, color.a);
    Material m{"Legacy Shaders/Transparent/Diffuse", lit, FunnelTexture(k.pattern)};
    m.uvScroll = Vector2(-k.spin * spinFactor, -k.climb * spinFactor);
    m.boundedFill = true;
    m.fillFadeEnd = fadeEnd;
    r->materials = {m};
}

// The wide outer wisps fade first as a funnel grows over the view (a grown rival passing under
// the camera): the body still shows the funnel, and the view is not veiled in its colour.
constexpr float kOuterFadeEnd = 1.1f;

GameObject* TornadoEffect(int number) {
    const Skin& k = kSkins[number - 1];
    GameObject* root = GameObject::Create("Effect_Tornado" + std::to_string(number));
    root->AddComponent<ParticlesSize>()->ScalSize = 1.0f;
    Transform* t = root->transform;

    // The body: a few translucent layers from the ground up, each turning at its own speed.
    GameObject* funnel = Child("Funnel", t);
    FunnelMotion* motion = funnel->AddComponent<FunnelMotion>();
    motion->lean = k.lean;
    motion->leanTurns = k.leanTurns;
    motion->breathe = k.breathe;
    if (k.layers >= 3) FunnelLayer("Outer", funnel->transform, k, k.outer, 1.28f, 1.04f, 0.6f, kOuterFadeEnd);
    FunnelLayer("Body", funnel->transform, k, k.body, 1.0f, 1.0f, 1.0f);
    FunnelLayer("Core", funnel->transform, k, k.core, 0.55f, 0.94f, 1.7f);

    // Debris: a modest handful of bits thrown round the funnel.
    ParticleSystem* debris = Particles("Debris", t, {0.0f, 0.2f, 0.0f});
    debris->main.startSize = MinMaxCurve::Between(0.14f, 0.32f);
    debris->main.startSpeed = 2.6f;
    debris->main.startLifetime = 1.7f;
    debris->main.startColor = k.debris;
    debris->main.endColor = Faded(k.debris);
    debris->main.rotationSpeed = 8.0f;
    debris->main.maxParticles = 40;
    debris->emission.rateOverTime = 22.0f;
    debris->shape.shapeType = ParticleSystem::ShapeType::Cone;
    debris->shape.radius = 0.7f;
    debris->shape.angle = 15.0f;
    debris->orbitalSpeed = 360.0f * k.spin * 0.8f;
    debris->radialSpeed = 0.7f;
    debris->texture = k.bits();
    if (k.glowingBits) debris->blend = render::BlendMode::Additive;

    // The dust skirt: a line of dust at the ground, spun round and drawn in.
    ParticleSystem* mag = Particles("Mag1", t, {0.0f, 0.15f, 0.0f});
    mag->main.startSize = MinMaxCurve::Between(0.6f, 1.0f);
    mag->main.startSpeed = 0.5f;
    mag->main.startLifetime = 1.3f;
    mag->main.startColor = k.dust;
    mag->main.endColor = Faded(k.dust);
    mag->main.endSizeFactor = 1.6f;
    mag->main.rotationSpeed = 1.0f;
    mag->main.maxParticles = 36;
    mag->emission.rateOverTime = 26.0f;
    mag->shape.shapeType = ParticleSystem::ShapeType::Edge;
    mag->shape.length = 5.0f;
    mag->orbitalSpeed = 200.0f;
    mag->radialSpeed = -0.4f;

    BuiltInPedestal(t, k);  // last child
    return root;
}

// ---- the seven pedestals --------------------------------------------------------------------

GameObject* PedestalRoot(int number) {
    return GameObject::Create("Pedestal_Effect" + std::to_string(number));
}

void AddSpin(GameObject* go);

GameObject* PedestalRings() {
    GameObject* root = PedestalRoot(1);
    Transform* t = root->transform;
    Plate("Disc", t, models::DiscMesh(), {0.0f, 0.14f, 0.0f}, {2.2f, 0.06f, 2.2f}, Rgb(20, 110, 150));
    Halo("OuterRing", t, 3.8f, 0.19f, Rgb(90, 230, 255, 230), sprites::Ring());
    Halo("InnerRing", t, 2.6f, 0.21f, Rgb(210, 255, 255, 230), sprites::Ring());
    Sparkles("Sparkle", t, 1.5f, Rgb(120, 240, 255, 230), 18.0f);
    return root;
}

GameObject* PedestalStar() {
    GameObject* root = PedestalRoot(2);
    Transform* t = root->transform;
    Halo("Glow", t, 4.2f, 0.16f, Rgb(255, 210, 80, 200), sprites::Glow());
    MeshRenderer* star = Plate("Star", t, models::StarPlateMesh(), {0.0f, 0.2f, 0.0f}, {3.4f, 0.08f, 3.4f},
                               Rgb(255, 200, 40));
    AddSpin(star->gameObject);
    Sparkles("Sparkle", t, 1.4f, Rgb(255, 240, 150, 240), 20.0f);
    return root;
}

GameObject* PedestalFlames() {
    GameObject* root = PedestalRoot(3);
    Transform* t = root->transform;
    Plate("Crown", t, models::FlameCrownMesh(), {0.0f, 0.14f, 0.0f}, {3.0f, 3.0f, 3.0f}, palette::kWhite);
    ParticleSystem* fire = Particles("Flames", t, {0.0f, 0.2f, 0.0f});
    fire->main.startSize = MinMaxCurve::Between(0.45f, 0.8f);
    fire->main.startSpeed = 1.8f;
    fire->main.startLifetime = 0.6f;
    fire->main.startColor = Rgb(255, 190, 60, 220);
    fire->main.endColor = Rgb(230, 40, 20, 0);
    fire->main.endSizeFactor = 0.3f;
    fire->main.rotationSpeed = 3.0f;
    fire->main.maxParticles = 90;
    fire->emission.rateOverTime = 70.0f;
    fire->shape.shapeType = ParticleSystem::ShapeType::Cone;
    fire->shape.radius = 1.35f;
    fire->shape.angle = 5.0f;
    fire->orbitalSpeed = 40.0f;
    fire->radialSpeed = -0.3f;
    fire->blend = render::BlendMode::Additive;
    return root;
}

GameObject* PedestalCrystal() {
    GameObject* root = PedestalRoot(4);
    Transform* t = root->transform;
    Halo("Glow", t, 4.0f, 0.16f, Rgb(190, 120, 255, 200), sprites::Glow());
    Plate("Crystals", t, models::CrystalPlateMesh(), {0.0f, 0.16f, 0.0f}, {3.2f, 3.2f, 3.2f}, Rgb(200, 150, 255));
    Sparkles("Sparkle", t, 1.3f, Rgb(230, 190, 255, 240), 16.0f);
    return root;
}

GameObject* PedestalLotus() {
    GameObject* root = PedestalRoot(5);
    Transform* t = root->transform;
    Halo("Glow", t, 4.0f, 0.15f, Rgb(255, 150, 200, 190), sprites::Glow());
    MeshRenderer* lotus = Plate("Lotus", t, models::LotusMesh(), {0.0f, 0.16f, 0.0f}, {3.4f, 3.4f, 3.4f},
                                Rgb(255, 160, 200));
    AddSpin(lotus->gameObject);
    ParticleSystem* petals = Sparkles("Petals", t, 1.4f, Rgb(255, 200, 230, 230), 10.0f);
    petals->texture = sprites::Glow();
    petals->blend = render::BlendMode::Alpha;
    return root;
}

GameObject* PedestalElectric() {
    GameObject* root = PedestalRoot(6);
    Transform* t = root->transform;
    Plate("Disc", t, models::DiscMesh(), {0.0f, 0.14f, 0.0f}, {2.6f, 0.06f, 2.6f}, Rgb(30, 40, 120));
    Halo("Ring", t, 3.6f, 0.2f, Rgb(110, 170, 255, 240), sprites::Ring());
    ParticleSystem* sparks = Particles("Sparks", t, {0.0f, 0.3f, 0.0f});
    sparks->main.startSize = MinMaxCurve::Between(0.25f, 0.5f);
    sparks->main.startSpeed = 3.0f;
    sparks->main.startLifetime = 0.25f;
    sparks->main.startColor = Rgb(220, 240, 255, 255);
    sparks->main.endColor = Rgb(90, 140, 255, 0);
    sparks->main.endSizeFactor = 0.5f;
    sparks->main.maxParticles = 40;
    sparks->emission.rateOverTime = 45.0f;
    sparks->shape.shapeType = ParticleSystem::ShapeType::Sphere;
    sparks->shape.radius = 1.4f;
    sparks->blend = render::BlendMode::Additive;
    sparks->texture = sprites::Spark();
    return root;
}

GameObject* PedestalRainbow() {
    GameObject* root = PedestalRoot(7);
    Transform* t = root->transform;
    Plate("Rainbow", t, models::RainbowDiscMesh(), {0.0f, 0.14f, 0.0f}, {3.6f, 3.0f, 3.6f}, palette::kWhite);
    Sparkles("SparklePink", t, 1.5f, Rgb(255, 160, 220, 230), 10.0f);
    Sparkles("SparkleBlue", t, 1.1f, Rgb(150, 230, 255, 230), 10.0f);
    return root;
}

// Pedestal pieces turn slowly, as ornaments do.
void AddSpin(GameObject* go) { go->AddComponent<Rotate>()->Rot = 40.0f; }

}  // namespace

void RegisterEffectTemplates() {
    for (int n = 1; n <= kTornadoCount; ++n)
        Resources::Register("TornadoModel/Tornado/Effect_Tornado" + std::to_string(n), [n] { return TornadoEffect(n); });
    using Builder = GameObject* (*)();
    const Builder pedestals[kPedestalCount] = {PedestalRings,   PedestalStar,     PedestalFlames, PedestalCrystal,
                                               PedestalLotus,   PedestalElectric, PedestalRainbow};
    for (int n = 1; n <= kPedestalCount; ++n)
        Resources::Register("TornadoModel/Pedestal/Pedestal_Effect" + std::to_string(n), pedestals[n - 1]);
}

}  // namespace effects
