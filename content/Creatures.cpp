/*
 * Turns a creature kind into child objects with their own meshes and an animator that swings them.
 * BuildRig finds the kind in a static table and takes its parts from PartsOf, which builds and
 * registers the meshes on the first request and keeps them for later ones. The controllers name
 * limbs by path, such as "Body/LegL", so names and parents in the table must match those paths.
 * Parts are drawn in design units, with y up and the face towards +z.
 */
#include "content/Creatures.h"

#include <map>
#include <mutex>
#include "content/ModelKit.h"
#include "content/Models.h"
#include "content/Palette.h"

namespace creatures {
namespace {

using namespace palette;

constexpr Color kBody = kWhite;  // painted by the material tint
constexpr Color kBodyShade = Color(0.82f, 0.82f, 0.82f, 1.0f);
constexpr Color kDark = Color(0.32f, 0.33f, 0.38f, 1.0f);
constexpr Color kTrousers = Rgb(70, 80, 120);

// A part of a rig: a child of `parent` ("" for the object itself) at `pivot`, in the kind's
// design units, drawn by `build` around that pivot.
struct PartDef {
    const char* name;
    // Must name a part listed earlier in the same rig: BuildRig looks it up among the children
    // made so far and, if it finds none, hangs the part on the object itself.
    const char* parent;
    Vector3 pivot;
    void (*build)(models::Kit&);
};

struct RigDef {
    const char* kind;
    Vector3 design;  ///< the size the parts are drawn at
    std::vector<PartDef> parts;
    std::shared_ptr<const AnimatorController> (*controller)();
};

// ---- people ---------------------------------------------------------------------------------

void PersonBody(models::Kit& k) {
    k.Box({0.0f, 1.02f, 0.0f}, {0.42f, 0.56f, 0.26f}, kBody);
    k.Box({0.0f, 0.78f, 0.0f}, {0.4f, 0.1f, 0.24f}, kTrousers);
    k.Ball({0.0f, 1.47f, 0.0f}, {0.3f, 0.32f, 0.3f}, kSkin);
    // Set 0.02 back so that the face stays free: the hair's front reaches z -0.02 + 0.16 = 0.14,
    // the head's 0.15.
    k.Ball({0.0f, 1.58f, -0.02f}, {0.32f, 0.16f, 0.32f}, kHair);
}
void PersonLeg(models::Kit& k) {
    // The leg hangs from the hip at y 0. The shoe's underside at -0.72 - 0.04 = -0.76 cancels the
    // pivot height of 0.76 and puts the sole on the ground. The other kinds' legs keep the same
    // rule, so change pivot and leg together.
    k.Box({0.0f, -0.36f, 0.0f}, {0.15f, 0.72f, 0.2f}, kTrousers);
    k.Box({0.0f, -0.72f, 0.04f}, {0.16f, 0.08f, 0.27f}, kDark);
}
void PersonArm(models::Kit& k) {
    k.Box({0.0f, -0.22f, 0.0f}, {0.1f, 0.46f, 0.14f}, kBody);
    k.Ball({0.0f, -0.48f, 0.0f}, {0.1f, 0.1f, 0.1f}, kSkin);
}

void SoldierBody(models::Kit& k) {
    k.Box({0.0f, 1.03f, 0.0f}, {0.46f, 0.58f, 0.28f}, kBody);
    k.Box({0.0f, 0.78f, 0.0f}, {0.44f, 0.1f, 0.26f}, kDark);                              // belt
    k.Box({0.0f, 1.05f, -0.2f}, {0.34f, 0.4f, 0.14f}, kBodyShade);                       // backpack
    k.Box({0.0f, 0.98f, 0.2f}, {0.06f, 0.06f, 0.6f}, kDark, {-35.0f, 0.0f, 0.0f});        // rifle
    k.Ball({0.0f, 1.48f, 0.0f}, {0.28f, 0.3f, 0.28f}, kSkin);
    k.Ball({0.0f, 1.6f, 0.0f}, {0.38f, 0.22f, 0.38f}, kBodyShade);                       // helmet
}
void SoldierLeg(models::Kit& k) {
    k.Box({0.0f, -0.36f, 0.0f}, {0.16f, 0.72f, 0.22f}, kBodyShade);
    k.Box({0.0f, -0.7f, 0.03f}, {0.18f, 0.12f, 0.28f}, kDark);  // boot
}
void SoldierArm(models::Kit& k) {
    k.Box({0.0f, -0.22f, 0.0f}, {0.1f, 0.46f, 0.14f}, kBody);
    k.Ball({0.0f, -0.48f, 0.0f}, {0.1f, 0.1f, 0.1f}, kSkin);
}

// ---- animals --------------------------------------------------------------------------------

void ChickBody(models::Kit& k) {
    k.Ball({0.0f, 0.21f, -0.03f}, {0.34f, 0.28f, 0.4f}, kBody);
    k.Ball({0.0f, 0.33f, 0.12f}, {0.22f, 0.22f, 0.22f}, kBody);
    k.Cone({0.0f, 0.32f, 0.25f}, {0.08f, 0.1f, 0.08f}, kOrange, {90.0f, 0.0f, 0.0f});
    k.Box({-0.07f, 0.36f, 0.21f}, {0.03f, 0.04f, 0.02f}, kTyre);
    k.Box({0.07f, 0.36f, 0.21f}, {0.03f, 0.04f, 0.02f}, kTyre);
    k.Ball({0.0f, 0.45f, 0.1f}, {0.05f, 0.07f, 0.1f}, kRed);  // comb
}
void ChickLeg(models::Kit& k) {
    k.Box({0.0f, -0.04f, 0.0f}, {0.03f, 0.08f, 0.03f}, kOrange);
    k.Box({0.0f, -0.08f, 0.03f}, {0.07f, 0.02f, 0.1f}, kOrange);
}
void ChickWing(models::Kit& k) { k.Ball({0.0f, -0.05f, 0.0f}, {0.06f, 0.16f, 0.22f}, kBodyShade); }

void CowBody(models::Kit& k) {
    k.Box({0.0f, 0.92f, -0.08f}, {0.92f, 0.66f, 1.5f}, kBody);
    // Each spot is a plate 0.02 thick resting on the body's surface: the flank lies at x 0.46 and
    // this plate spans 0.46 to 0.48, so it isn't buried.
    k.Box({0.47f, 0.98f, -0.3f}, {0.02f, 0.3f, 0.4f}, kDark);  // spots
    k.Box({-0.47f, 0.85f, 0.15f}, {0.02f, 0.32f, 0.36f}, kDark);
    k.Box({0.1f, 1.26f, -0.5f}, {0.4f, 0.02f, 0.3f}, kDark);
    k.Box({0.0f, 0.6f, -0.4f}, {0.3f, 0.1f, 0.3f}, kPink);     // udder
}
void CowHead(models::Kit& k) {
    // Drawn ahead of the neck pivot, so that a nod swings the whole head. At rest its back, at z
    // 0.6 + 0.26 - 0.25 = 0.61, lies inside the body, which ends at 0.67.
    k.Box({0.0f, 0.15f, 0.26f}, {0.5f, 0.46f, 0.5f}, kBody);
    k.Box({0.0f, 0.02f, 0.52f}, {0.42f, 0.22f, 0.06f}, kPink);
    k.Box({-0.13f, 0.26f, 0.52f}, {0.06f, 0.06f, 0.02f}, kTyre);
    k.Box({0.13f, 0.26f, 0.52f}, {0.06f, 0.06f, 0.02f}, kTyre);
    k.Cone({-0.2f, 0.45f, 0.26f}, {0.08f, 0.14f, 0.08f}, kOffWhite);
    k.Cone({0.2f, 0.45f, 0.26f}, {0.08f, 0.14f, 0.08f}, kOffWhite);
    k.Box({-0.3f, 0.3f, 0.2f}, {0.16f, 0.08f, 0.12f}, kBody);
    k.Box({0.3f, 0.3f, 0.2f}, {0.16f, 0.08f, 0.12f}, kBody);
}
void CowLeg(models::Kit& k) {
    k.Box({0.0f, -0.28f, 0.0f}, {0.18f, 0.56f, 0.18f}, kBody);
    k.Box({0.0f, -0.57f, 0.0f}, {0.19f, 0.1f, 0.19f}, kDark);
}
void CowTail(models::Kit& k) {
    k.Box({0.0f, -0.22f, -0.05f}, {0.06f, 0.48f, 0.06f}, kBody, {20.0f, 0.0f, 0.0f});
    k.Ball({0.0f, -0.46f, -0.13f}, {0.1f, 0.12f, 0.1f}, kDark);
}

// ---- controllers ----------------------------------------------------------------------------

LimbSwing Swing(const char* part, Vector3 axis, float base, float swing, float phase = 0.0f, float lift = 0.0f) {
    return LimbSwing{part, axis, base, swing, phase, lift};
}
const Vector3 kX{1.0f, 0.0f, 0.0f};
const Vector3 kY{0.0f, 1.0f, 0.0f};
const Vector3 kZ{0.0f, 0.0f, 1.0f};

const std::vector<RigDef>& Rigs() {
    static const std::vector<RigDef> rigs = {
        {"person", {0.5f, 1.7f, 0.5f},
         {{"Body", "", {0.0f, 0.0f, 0.0f}, PersonBody},
          {"LegL", "Body", {-0.1f, 0.76f, 0.0f}, PersonLeg},
          {"LegR", "Body", {0.1f, 0.76f, 0.0f}, PersonLeg},
          {"ArmL", "Body", {-0.27f, 1.26f, 0.0f}, PersonArm},
          {"ArmR", "Body", {0.27f, 1.26f, 0.0f}, PersonArm}},
         PesonController},
        {"soldier", {0.55f, 1.75f, 0.55f},
         {{"Body", "", {0.0f, 0.0f, 0.0f}, SoldierBody},
          {"LegL", "Body", {-0.11f, 0.76f, 0.0f}, SoldierLeg},
          {"LegR", "Body", {0.11f, 0.76f, 0.0f}, SoldierLeg},
          {"ArmL", "Body", {-0.29f, 1.27f, 0.04f}, SoldierArm},
          {"ArmR", "Body", {0.29f, 1.27f, 0.04f}, SoldierArm}},
         PesonController},
        {"chick", {0.4f, 0.4f, 0.5f},
         {{"Body", "", {0.0f, 0.0f, 0.0f}, ChickBody},
          {"LegL", "Body", {-0.07f, 0.09f, 0.0f}, ChickLeg},
          {"LegR", "Body", {0.07f, 0.09f, 0.0f}, ChickLeg},
          {"WingL", "Body", {-0.17f, 0.27f, -0.03f}, ChickWing},
          {"WingR", "Body", {0.17f, 0.27f, -0.03f}, ChickWing}},
         ChickController},
        {"cow", {1.0f, 1.5f, 2.2f},
         {{"Body", "", {0.0f, 0.0f, 0.0f}, CowBody},
          {"Head", "Body", {0.0f, 1.0f, 0.6f}, CowHead},
          {"Tail", "Body", {0.0f, 1.12f, -0.83f}, CowTail},
          {"LegFL", "Body", {-0.28f, 0.62f, 0.5f}, CowLeg},
          {"LegFR", "Body", {0.28f, 0.62f, 0.5f}, CowLeg},
          {"LegBL", "Body", {-0.28f, 0.62f, -0.6f}, CowLeg},
          {"LegBR", "Body", {0.28f, 0.62f, -0.6f}, CowLeg}},
         CowController},
    };
    return rigs;
}

const RigDef* FindRig(const std::string& kind) {
    for (const RigDef& r : Rigs())
        if (kind == r.kind) return &r;
    return nullptr;
}

struct BuiltPart {
    std::string name, parent;
    Vector3 pivot;
    render::MeshId mesh;
};

const std::vector<BuiltPart>& PartsOf(const RigDef& def) {
    static std::mutex m;
    static std::map<std::string, std::vector<BuiltPart>> cache;
    // Held while building, so that two threads asking for one kind can't both register its meshes.
    // A part's build function must not call back into here, as one thread can't lock this mutex
    // twice.
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(def.kind);
    if (it != cache.end()) return it->second;
    // Scales each axis from design units to the kind's natural size: a natural height of 3.4
    // against a design height of 1.7 would give 2 and move a hip from 0.76 to 1.52. No design size
    // may be zero.
    const Vector3 stretch = models::NaturalSize(def.kind) / def.design;
    std::vector<BuiltPart> parts;
    for (const PartDef& p : def.parts) {
        models::Kit k;
        p.build(k);
        // Pivot and mesh need the same stretch, or the limbs would come away from the body.
        parts.push_back({p.name, p.parent, p.pivot * stretch, render::RegisterMesh(k.Build(stretch))});
    }
    // Map nodes stay in place when other kinds are added and nothing is erased, so the reference
    // remains valid after the lock is released.
    return cache.emplace(def.kind, std::move(parts)).first->second;
}

}  // namespace

std::shared_ptr<const AnimatorController> PesonController() {
    // Runs once, on the first call; people and soldiers then share this one controller.
    static const auto c = [] {
        auto a = std::make_shared<AnimatorController>();
        a->name = "Peson";
        a->parameter = "Peson";
        // Each angle is a base with a swing to either side: in Drill the left arm moves between -5
        // and -165, and the right arm mirrors it with flipped signs. In Run, phases 0 and 0.5 set
        // the legs against each other and each arm against the leg on its own side.
        a->states = {
            {0, "Idle", 2.6f, {Swing("Body/ArmL", kX, 0, 5), Swing("Body/ArmR", kX, 0, -5), Swing("Body", kX, 0, 1.5f)}},
            {1, "Wave", 0.8f, {Swing("Body/ArmR", kZ, 150, 22), Swing("Body/ArmL", kX, 0, 3)}},
            {2, "Run", 0.42f,
             {Swing("Body/LegL", kX, 0, 42, 0.0f), Swing("Body/LegR", kX, 0, 42, 0.5f), Swing("Body/ArmL", kX, 0, 38, 0.5f),
              Swing("Body/ArmR", kX, 0, 38, 0.0f), Swing("Body", kX, 8, 0, 0.25f, 0.07f)}},
            {3, "LookAround", 3.2f, {Swing("Body", kY, 0, 28), Swing("Body/ArmL", kX, 0, 4), Swing("Body/ArmR", kX, 0, 4)}},
            {4, "Drill", 0.9f,
             {Swing("Body/ArmL", kZ, -85, -80), Swing("Body/ArmR", kZ, 85, 80), Swing("Body/LegL", kZ, -9, -9),
              Swing("Body/LegR", kZ, 9, 9), Swing("Body", kX, 0, 0, 0.25f, 0.05f)}},
            {5, "Stand", 1.0f, {}},
        };
        return std::shared_ptr<const AnimatorController>(a);
    }();
    return c;
}

std::shared_ptr<const AnimatorController> ChickController() {
    static const auto c = [] {
        auto a = std::make_shared<AnimatorController>();
        a->name = "Chick";
        a->parameter = "Chick";
        // In Idle a base equal to the swing keeps the peck on one side: the body leans between 14
        // - 14 = 0 and 14 + 14 = 28. The wings take opposite signs about z to open as mirror
        // images.
        a->states = {
            {0, "Idle", 1.3f, {Swing("Body", kX, 14, 14), Swing("Body/WingL", kZ, 0, -4), Swing("Body/WingR", kZ, 0, 4)}},
            {2, "Run", 0.26f,
             {Swing("Body/LegL", kX, 0, 50, 0.0f), Swing("Body/LegR", kX, 0, 50, 0.5f), Swing("Body/WingL", kZ, -30, -30),
              Swing("Body/WingR", kZ, 30, 30), Swing("Body", kX, -6, 0, 0.25f, 0.04f)}},
        };
        return std::shared_ptr<const AnimatorController>(a);
    }();
    return c;
}

std::shared_ptr<const AnimatorController> CowController() {
    static const auto c = [] {
        auto a = std::make_shared<AnimatorController>();
        a->name = "Cow";
        a->parameter = "Cow";
        // In Run the front legs have phases 0 and 0.12 and the hind legs follow half a cycle later
        // at 0.5 and 0.62, so each pair moves almost together.
        a->states = {
            {0, "Idle", 3.0f, {Swing("Body/Head", kX, 30, 8), Swing("Body/Tail", kZ, 0, 25)}},
            {2, "Run", 0.5f,
             {Swing("Body/LegFL", kX, 0, 36, 0.0f), Swing("Body/LegFR", kX, 0, 36, 0.12f),
              Swing("Body/LegBL", kX, 0, 36, 0.5f), Swing("Body/LegBR", kX, 0, 36, 0.62f),
              Swing("Body/Head", kX, -4, 7, 0.25f), Swing("Body/Tail", kX, -50, 12),
              Swing("Body", kX, 0, 0, 0.25f, 0.1f)}},
        };
        return std::shared_ptr<const AnimatorController>(a);
    }();
    return c;
}

bool IsCreature(const std::string& kind) { return FindRig(kind) != nullptr; }

void BuildRig(GameObject* go, const std::string& kind, const Material& material, bool shadows) {
    const RigDef* def = FindRig(kind);
    // An unknown kind leaves the object as it was, with neither children nor animator.
    if (!def) return;
    std::map<std::string, Transform*> made{{"", go->transform}};
    for (const BuiltPart& p : PartsOf(*def)) {
        auto parent = made.find(p.parent);
        GameObject* child = GameObject::Create(p.name, parent == made.end() ? go->transform : parent->second);
        // Copied once, so the object needs its final tag before this call; a later change doesn't
        // reach the limbs.
        child->tag = go->tag;
        child->transform->SetLocalPosition(p.pivot);
        MeshRenderer* r = child->AddComponent<MeshRenderer>();
        r->mesh = p.mesh;
        r->materials = {material};
        r->castShadows = shadows;
        // Entered by path and by plain name, so a table entry may give its parent either way: the
        // left leg is found as "Body/LegL" and as "LegL". If a plain name occurs twice, the later
        // part takes it.
        made[p.parent.empty() ? p.name : p.parent + "/" + p.name] = child->transform;
        made[p.name] = child->transform;
    }
    // Added last, when the limbs that the controller's paths name already exist.
    go->AddComponent<Animator>()->SetController(def->controller());
}

}  // namespace creatures
