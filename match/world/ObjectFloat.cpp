#include "match/world/ObjectFloat.h"

void ObjectFloat::Start() {
    const Vector3 p = transform->position();
    v = Vector3(p.x, dis, p.z);
    startPos = p;
}

void ObjectFloat::Update() {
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
        if (isv) transform->SetPosition(vec3::MoveTowards(transform->position(), v, 0.007f));
        if (isStartPos) transform->SetPosition(vec3::MoveTowards(transform->position(), startPos, 0.007f));
    }
}
