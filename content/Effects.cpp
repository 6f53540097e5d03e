#include "content/Effects.h"

#include <string>
#include "content/Models.h"
#include "content/Palette.h"
#include "content/Sprites.h"
#include "match/player/ParticlesSize.h"
#include "match/world/Rotate.h"
#include "platform/core/Scenes.h"
#include "platform/render/Components.h"

namespace effects {
namespace {

using palette::Rgb;

// The colours of one tornado skin.
struct Scheme {
    Color funnel;    ///< main funnel body
    Color funnel2;   ///< outer swirl layer and the colour the funnel fades to
    Color core;      ///< the bright additive core
    Color debris;    ///< flying chips
    Color dust;      ///< the skirt at the base ("Mag1")
    Color crown;     ///< the cloud at the top
    Color base;      ///< the built-in pedestal disc
    Color glow;      ///< the built-in pedestal ring and sparkles
};

const Scheme kSchemes[kTornadoCount] = {
    // 1 storm grey: the free skin
    {Rgb(214, 222, 236, 205), Rgb(160, 172, 196, 160), Rgb(255, 255, 255, 150), Rgb(120, 92, 64),
     Rgb(196, 170, 132, 160), Rgb(236, 240, 248, 150), Rgb(70, 150, 230), Rgb(120, 220, 255, 220)},
    // 2 fire
    {Rgb(255, 120, 40, 205), Rgb(200, 40, 20, 160), Rgb(255, 230, 120, 170), Rgb(80, 30, 20),
     Rgb(120, 60, 40, 160), Rgb(255, 170, 70, 150), Rgb(200, 50, 20), Rgb(255, 160, 40, 230)},
    // 3 ice
    {Rgb(170, 230, 255, 205), Rgb(90, 170, 255, 160), Rgb(240, 255, 255, 170), Rgb(200, 240, 255),
     Rgb(210, 240, 255, 160), Rgb(230, 250, 255, 150), Rgb(60, 160, 240), Rgb(190, 250, 255, 230)},
    // 4 toxic
    {Rgb(150, 240, 70, 205), Rgb(60, 170, 60, 160), Rgb(230, 255, 120, 170), Rgb(60, 90, 30),
     Rgb(120, 160, 60, 160), Rgb(190, 255, 120, 150), Rgb(60, 170, 40), Rgb(190, 255, 80, 230)},
    // 5 violet storm
    {Rgb(180, 110, 255, 205), Rgb(110, 50, 200, 160), Rgb(255, 170, 255, 170), Rgb(70, 40, 110),
     Rgb(150, 110, 200, 160), Rgb(220, 170, 255, 150), Rgb(120, 50, 210), Rgb(230, 140, 255, 230)},
    // 6 gold
    {Rgb(255, 214, 70, 205), Rgb(230, 150, 20, 160), Rgb(255, 255, 200, 180), Rgb(170, 110, 20),
     Rgb(230, 190, 100, 160), Rgb(255, 236, 140, 150), Rgb(220, 150, 20), Rgb(255, 230, 90, 230)},
    // 7 ocean
    {Rgb(40, 150, 230, 205), Rgb(20, 90, 170, 160), Rgb(120, 255, 240, 170), Rgb(230, 240, 250),
     Rgb(120, 200, 230, 160), Rgb(140, 220, 255, 150), Rgb(20, 110, 190), Rgb(80, 255, 230, 230)},
    // 8 candy
    {Rgb(255, 130, 200, 205), Rgb(120, 200, 255, 160), Rgb(255, 250, 160, 180), Rgb(255, 255, 255),
     Rgb(255, 190, 230, 160), Rgb(255, 200, 240, 150), Rgb(250, 90, 170), Rgb(150, 230, 255, 230)},
};

Color Faded(Color c) { return Color(c.r, c.g, c.b, 0.0f); }
Color WithAlpha(Color c, float a) { return Color(c.r, c.g, c.b, a); }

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
    return Plate(name, parent, models::UnitPlaneMesh(), {0.0f, height, 0.0f}, {diameter, 1.0f, diameter}, color,
                 "Legacy Shaders/Transparent/Diffuse", texture);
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
GameObject* BuiltInPedestal(Transform* parent, const Scheme& s) {
    GameObject* root = Child("pedestal", parent);
    Plate("Disc", root->transform, models::DiscMesh(), {0.0f, 0.14f, 0.0f}, {2.4f, 0.06f, 2.4f}, s.base);
    Halo("Ring", root->transform, 3.4f, 0.2f, s.glow, sprites::Ring());
    Sparkles("Sparkle", root->transform, 1.1f, s.glow);
    return root;
}

GameObject* TornadoEffect(int number) {
    const Scheme& s = kSchemes[number - 1];
    GameObject* root = GameObject::Create("Effect_Tornado" + std::to_string(number));
    root->AddComponent<ParticlesSize>()->ScalSize = 1.0f;
    Transform* t = root->transform;

    // The funnel: particles rise from a narrow base, orbit the axis and drift outwards.
    ParticleSystem* funnel = Particles("Funnel", t);
    funnel->main.startSize = MinMaxCurve::Between(0.5f, 0.8f);
    funnel->main.startSpeed = 3.0f;
    funnel->main.startLifetime = 1.6f;
    funnel->main.startColor = s.funnel;
    funnel->main.endColor = Faded(s.funnel2);
    funnel->main.endSizeFactor = 3.2f;
    funnel->main.rotationSpeed = 1.5f;
    funnel->main.maxParticles = 260;
    funnel->emission.rateOverTime = 120.0f;
    funnel->shape.shapeType = ParticleSystem::ShapeType::Cone;
    funnel->shape.radius = 0.2f;
    funnel->shape.angle = 4.0f;
    funnel->orbitalSpeed = 420.0f;
    funnel->radialSpeed = 0.85f;

    ParticleSystem* swirl = Particles("Swirl", t);
    swirl->main.startSize = MinMaxCurve::Between(0.35f, 0.6f);
    swirl->main.startSpeed = 3.2f;
    swirl->main.startLifetime = 1.5f;
    swirl->main.startColor = s.funnel2;
    swirl->main.endColor = Faded(s.funnel);
    swirl->main.endSizeFactor = 2.8f;
    swirl->main.rotationSpeed = -2.0f;
    swirl->main.maxParticles = 140;
    swirl->emission.rateOverTime = 70.0f;
    swirl->shape.shapeType = ParticleSystem::ShapeType::Cone;
    swirl->shape.radius = 0.3f;
    swirl->shape.angle = 8.0f;
    swirl->orbitalSpeed = 560.0f;
    swirl->radialSpeed = 1.0f;

    ParticleSystem* core = Particles("Core", t);
    core->main.startSize = MinMaxCurve::Between(0.35f, 0.55f);
    core->main.startSpeed = 3.4f;
    core->main.startLifetime = 1.3f;
    core->main.startColor = s.core;
    core->main.endColor = Faded(s.core);
    core->main.endSizeFactor = 1.5f;
    core->main.maxParticles = 90;
    core->emission.rateOverTime = 45.0f;
    core->shape.shapeType = ParticleSystem::ShapeType::Cone;
    core->shape.radius = 0.08f;
    core->shape.angle = 2.0f;
    core->orbitalSpeed = 700.0f;
    core->radialSpeed = 0.2f;
    core->blend = render::BlendMode::Additive;

    ParticleSystem* crown = Particles("Crown", t, {0.0f, 4.5f, 0.0f});
    crown->main.startSize = MinMaxCurve::Between(1.4f, 2.2f);
    crown->main.startSpeed = 0.4f;
    crown->main.startLifetime = 1.3f;
    crown->main.startColor = s.crown;
    crown->main.endColor = Faded(s.funnel2);
    crown->main.endSizeFactor = 1.4f;
    crown->main.rotationSpeed = 1.0f;
    crown->main.maxParticles = 60;
    crown->emission.rateOverTime = 30.0f;
    crown->shape.shapeType = ParticleSystem::ShapeType::Circle;
    crown->shape.radius = 1.4f;
    crown->orbitalSpeed = 300.0f;
    crown->radialSpeed = 0.6f;

    ParticleSystem* debris = Particles("Debris", t, {0.0f, 0.2f, 0.0f});
    debris->main.startSize = MinMaxCurve::Between(0.12f, 0.3f);
    debris->main.startSpeed = 2.8f;
    debris->main.startLifetime = 1.8f;
    debris->main.startColor = WithAlpha(s.debris, 1.0f);
    debris->main.endColor = Faded(s.debris);
    debris->main.rotationSpeed = 8.0f;
    debris->main.maxParticles = 100;
    debris->emission.rateOverTime = 50.0f;
    debris->shape.shapeType = ParticleSystem::ShapeType::Cone;
    debris->shape.radius = 0.7f;
    debris->shape.angle = 15.0f;
    debris->orbitalSpeed = 520.0f;
    debris->radialSpeed = 0.7f;
    debris->texture = sprites::Chunk();

    // The dust skirt: a wide line of dust at the ground, spun round and drawn in.
    ParticleSystem* mag = Particles("Mag1", t, {0.0f, 0.15f, 0.0f});
    mag->main.startSize = MinMaxCurve::Between(0.5f, 0.9f);
    mag->main.startSpeed = 0.6f;
    mag->main.startLifetime = 1.4f;
    mag->main.startColor = s.dust;
    mag->main.endColor = Faded(s.dust);
    mag->main.endSizeFactor = 1.5f;
    mag->main.rotationSpeed = 1.0f;
    mag->main.maxParticles = 80;
    mag->emission.rateOverTime = 45.0f;
    mag->shape.shapeType = ParticleSystem::ShapeType::Edge;
    mag->shape.length = 5.0f;
    mag->orbitalSpeed = 200.0f;
    mag->radialSpeed = -0.4f;

    BuiltInPedestal(t, s);  // last child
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
