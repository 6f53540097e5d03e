#include "match/world/ObjectFloat.h"

void ObjectFloat::Start() {
    const Vector3 p = transform->position();
    v = Vector3(p.x, dis, p.z);
    startPos = p;
}

void ObjectFloat::Update() {
    Bob();
    if (FloatPass::TakeOver(this, seat_)) Behaviour::Update();  // the pass bobs it from now on
}

void ObjectFloat::Bob() {
    const Vector3 p = transform->position();
    if (p == startPos) {
        isv = true;
        isStartPos = false;
    }
    if (p == v) {
        isv = false;
        isStartPos = true;
        transform->SetPosition(vec3::MoveTowards(p, startPos, 0.007f));
    } else {
        // Nothing has moved it since p was read, unless the first step just did.
        if (isv) transform->SetPosition(vec3::MoveTowards(p, v, 0.007f));
        if (isStartPos) transform->SetPosition(vec3::MoveTowards(isv ? transform->position() : p, startPos, 0.007f));
    }
}

void FloatPass::Update() {
    StepMembers([](ObjectFloat& prop, std::monostate) { prop.Bob(); });
}
