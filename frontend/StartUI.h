#pragma once
// The start screen. For now it carries only the save operations, which every part of the game
// calls as StartUI::SaveJson(). They are static and use nothing but AllManager and the save file,
// so the match scene saves without a start screen and nothing ever calls into a destroyed one.
// The start screen itself (gold, nickname, buttons) comes later.
#include "platform/core/GameObject.h"
#include "state/Save.h"

class StartUI : public Behaviour {
public:
    static inline Ref<StartUI> _instance;  ///< the current start screen (empty in a match)

    /// Writes what AllManager holds to "Json.json" (the whole file, at once).
    static void SaveJson();
    /// Reads "Json.json" into AllManager, if there is one.
    static void LoadJson();

    COMPONENT(StartUI)

protected:
    void Awake() override { _instance = this; }

private:
    /// A new record with the saved values of AllManager.
    static Save SaveData();
    /// Copies every value of `save` into AllManager.
    static void SetSaveData(Save save);
};
