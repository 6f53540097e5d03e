#pragma once
// Sits on the root of a tornado effect and rescales every particle system below it whenever
// ScalSize changes: particle sizes, speeds and gravity don't follow a transform's scale on their
// own. Each change multiplies what the particle systems hold now, so the factors accumulate.
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/render/Components.h"

class ParticlesSize : public Behaviour {
public:
    float ScalSize = 1.0f;  ///< the factor to apply next

    // The effect's particle systems and their values before the latest rescale, refilled from the
    // effect right before each rescale.
    std::vector<Ref<ParticleSystem>> particles;
    std::vector<float> OldStartSize;
    std::vector<float> OldStartSpeed;
    std::vector<float> OldStartRotation;
    std::vector<float> OldgravityModifier;
    int particlesLength = 0;

private:
    float value = 0.0f;     ///< the ScalSize last applied

public:
    /// Records the particle systems' current values and rescales them by ScalSize.
    void InitParticlySystem();
    /// Rescales every collected particle system by `scale`.
    void ScaleParticleSystem(float scale);

    FIELDS(ParticlesSize, ScalSize, value)
    CALLS(InitParticlySystem)

protected:
    void Start() override;
    void Update() override;

private:
    /// Collects every particle system on the effect and below it, inactive ones included.
    void Collect();
};
