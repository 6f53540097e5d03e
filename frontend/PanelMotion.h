#pragma once
// A panel that slides in from the right while its animator's "SelectPanel" is 0 and out to the
// right while it is 1, a fixed step per frame (so it moves alike when the game is frozen).
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

class SlidePanel : public Behaviour {
public:
    Ref<Animator> atr;
    float offscreenX = 2400.0f;  ///< local x when slid out
    float step = 160.0f;         ///< units per frame

    FIELDS(SlidePanel, atr, offscreenX, step)

protected:
    void Start() override;
    void Update() override;
};

/// Keeps its local x equal to its leader's (a strip drawn under another that the player drags).
class FollowX : public Behaviour {
public:
    Ref<Transform> leader;
    FIELDS(FollowX, leader)

protected:
    void LateUpdate() override;
};
