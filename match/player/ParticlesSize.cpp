/*
 * Compares ScalSize with the factor last applied and, when they differ, gathers the particle
 * systems afresh, records their settings and multiplies them by the new factor. The recorded lists
 * run parallel to the particle list, so collecting has to come before recording, and recording
 * before scaling.
 */
#include "match/player/ParticlesSize.h"

#include <algorithm>

void ParticlesSize::Start() {
    Collect();
    if (particlesLength > 0) {
        InitParticlySystem();
        // Marks the factor as applied; otherwise the first Update would see a difference and
        // multiply everything a second time.
        value = ScalSize;
    }
}

void ParticlesSize::Update() {
    if (ScalSize == value) return;
    value = ScalSize;
    Collect();
    if (particlesLength > 0) InitParticlySystem();
}

void ParticlesSize::Collect() {
    particles.clear();
    for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>(true)) particles.emplace_back(ps);
    particlesLength = static_cast<int>(particles.size());
}

void ParticlesSize::InitParticlySystem() {
    const size_t n = particles.size();
    OldStartSize.assign(n, 0.0f);
    OldStartSpeed.assign(n, 0.0f);
    OldStartRotation.assign(n, 0.0f);
    OldgravityModifier.assign(n, 0.0f);
    for (size_t i = 0; i < n; i++) {
        ParticleSystem* ps = particles[i].get();
        if (!ps) continue;
        OldStartSize[i] = ps->main.startSize.lower();
        OldStartSpeed[i] = ps->main.startSpeed;
        OldStartRotation[i] = ps->main.startRotation;
        OldgravityModifier[i] = ps->main.gravityModifier;
    }
    ScaleParticleSystem(ScalSize);
}

void ParticlesSize::ScaleParticleSystem(float scale) {
    const size_t n = std::min({particles.size(), OldStartSpeed.size(), OldStartRotation.size(),
                               OldgravityModifier.size()});
    for (size_t i = 0; i < n; i++) {
        ParticleSystem* ps = particles[i].get();
        if (!ps) continue;
        const MinMaxCurve size = ps->main.startSize;
        // Both ends of the size range are scaled: 1 to 3 at scale 2 becomes 2 to 6.
        ps->main.startSize = MinMaxCurve::Between(size.lower() * scale, size.upper() * scale);
        ps->main.startSpeed = OldStartSpeed[i] * scale;
        ps->main.startRotation = OldStartRotation[i] * scale;
        // Gravity takes the factor squared: at scale 2 the speed doubles and gravity becomes four
        // times as strong.
        ps->main.gravityModifier = OldgravityModifier[i] * scale * scale;
    }
}
