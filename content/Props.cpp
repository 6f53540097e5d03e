#include "content/Props.h"

#include "match/world/ObjectFloat.h"
#include "platform/anim/Animator.h"

namespace props {

void AddKindBehaviours(GameObject* go, const std::string& kind, int index, bool onRoute) {
    (void)index;
    if (kind == "boat" && !onRoute) {
        go->AddComponent<ObjectFloat>()->dis = -0.3f;
    }
}

}  // namespace props
