#include "frontend/StartUI.h"


Save StartUI::SaveData() { return SaveFile::FromAllManager(); }

void StartUI::SetSaveData(Save save) { SaveFile::ApplyToAllManager(save); }

void StartUI::SaveJson() { SaveFile::Save(); }

void StartUI::LoadJson() { SaveFile::Load(); }
