/*
 * Looks the start screen up on each call and skips the write when it is missing.
 */
#include "frontend/PanelSupport.h"

#include "frontend/StartUI.h"
#include "state/AllManager.h"

namespace frontend {

void ShowStartGold() {
    StartUI* ui = StartUI::_instance.get();
    if (ui && ui->playerGold_Text) ui->playerGold_Text->text = std::to_string(AllManager::playerGold);
}

}  // namespace frontend
