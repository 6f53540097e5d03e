#pragma once
// Connects the start screen to the host's reward messages (SdkManager): on creation it registers
// what those messages update here (the gold readout, the advertisement buttons, the sign-in panel
// and the shop, reached even before they were first opened), and on its first frame it lets the
// receiver set the advertisement buttons and pay what a match left owed. It sits on the start
// screen's object after StartUI, so the save file is loaded first.
#include "platform/core/GameObject.h"

class HostRewardsLink : public Behaviour {
public:
    COMPONENT(HostRewardsLink)

protected:
    void Awake() override;
    void Start() override;
};
