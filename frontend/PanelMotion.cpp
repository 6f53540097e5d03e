/*
 * Moves UI strips sideways by polling: one slides to the place its animator asks for, the other
 * copies its leader's x.
 */
#include "frontend/PanelMotion.h"

#include <algorithm>
#include "platform/ui/UI.h"

void SlidePanel::Start() {
    // A new panel comes in from the side.
    if (auto* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition({offscreenX, rt->anchoredPosition().y});
}

void SlidePanel::Update() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !atr) return;
    const float target = atr->GetInteger("SelectPanel") == 1 ? offscreenX : 0.0f;
    const float x = rt->anchoredPosition().x;
    if (x == target) return;
    // The clamp lands exactly on the target, which lets the equality test above end the motion.
    // The default 2400 units take 15 frames.
    const float next = x < target ? std::min(target, x + step) : std::max(target, x - step);
    rt->SetAnchoredPosition({next, rt->anchoredPosition().y});
}

void FollowX::LateUpdate() {
    if (!leader) return;
    const float x = leader->localPosition().x;
    Vector3 p = transform->localPosition();
    if (p.x != x) transform->SetLocalPosition({x, p.y, p.z});
}
