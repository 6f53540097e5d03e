#pragma once
// One step of the loading bar behind a scene change, once per frame: the bar climbs 0.006 a step
// to 0.9, then, once the load reports 0.9 (ready, activation held back), 0.08 a step, and at 1
// the new scene may take over. From an empty bar activation comes at the earliest in step 153.
#include "platform/core/Scenes.h"
#include "platform/ui/UI.h"

// Returns false when the load failed (an unknown scene): the caller takes the loading panel away
// and leaves the player where they were.
inline bool LoadingBarStep(Image& bar, AsyncOperation& load, float& lastProgress) {
    if (load.failed()) return false;
    if (bar.fillAmount() < 0.9f) {
        bar.SetFillAmount(bar.fillAmount() + 0.006f);
        return true;
    }
    lastProgress = load.progress();
    if (lastProgress < 0.9f) return true;
    bar.SetFillAmount(bar.fillAmount() + 0.08f);
    if (bar.fillAmount() >= 1.0f) load.allowSceneActivation = true;
    return true;
}
