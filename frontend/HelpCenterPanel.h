#pragma once
// The help panel: two pages of instructions turned with a left and a right button. The pages are
// shown by the animator integer "Help" (1 shows page 2, 2 shows page 1), which HelpPages reads.
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

class HelpCenterPanel : public Behaviour {
public:
    Ref<Text> yeNum_Text;   ///< the page number shown, "1" or "2"
    Ref<Animator> helpAtr;  ///< "Help": 1 page 2, 2 page 1

    void OnRightButton();
    void OnLeftButton();
    void OnCloseButton();

    FIELDS(HelpCenterPanel, yeNum_Text, helpAtr)
    CALLS(OnRightButton, OnLeftButton, OnCloseButton)
};

/// Shows the child page of a pages object that the animator's "Help" asks for (the first page
/// while it is 0 or 2, the second while it is 1).
class HelpPages : public Behaviour {
public:
    Ref<Animator> helpAtr;
    FIELDS(HelpPages, helpAtr)

protected:
    void Update() override;
};
