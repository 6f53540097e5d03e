// The death panel with its revivals, the match end with the results, and the way out of the
// match behind the loading bar.
#include "match/hud/UIManager.h"

#include <string>
#include "frontend/LoadingBar.h"
#include "frontend/StartUI.h"
#include "state/Saturating.h"
#include "match/rivals/GoManage.h"
#include "platform/audio/AudioSource.h"
#include "platform/bridge/HostBridge.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/physics/Collider.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace {

/// The match gold already added to the balance, per HUD. A revival that completes at 0:00 runs
/// the match end a second time; only gold not banked yet is added then, so a match's gold is
/// never paid out twice.
struct Banked {
    Handle hud;
    int gold = 0;
};
Banked banked;

AudioManager* Audio() { return AudioManager::_instance.get(); }

Text* TextAt(Transform* root, std::string_view path) {
    if (!root) return nullptr;
    Transform* t = root->Find(path);
    return t ? t->gameObject->GetComponent<Text>() : nullptr;
}

void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

/// The background sound source on "ManagerClass", when that object is there.
AudioSource* BackgroundSound() {
    GameObject* go = GameObject::Find("ManagerClass");
    return go ? go->GetComponent<AudioSource>() : nullptr;
}

bool IsShown(const Ref<Transform>& panel) { return panel && panel->gameObject->activeSelf(); }

void Hide(const Ref<Transform>& panel) {
    if (panel) panel->gameObject->SetActive(false);
}

} // namespace

// ---- death panel and revival -------------------------------------------------------------------

void UIManager::StartRsurgenceJs() { StartCoroutine("RsurgenceJs"); }

// The revival countdown on the death panel: its "Js" label counts down from rsuJsNum to 0, one
// step per second of game time. At 0 the offer is over and the match ends for the player as it
// does at 0:00: the death panel goes, the results show the rank of this moment, the match gold is
// banked and saved.
Routine UIManager::RsurgenceJs() {
    Text* js = GameOverPanel && GameOverPanel->childCount() > 0 ? TextAt(GameOverPanel->GetChild(0), "Js") : nullptr;
    Ref<Text> label = js;
    if (label) label->text = std::to_string(rsuJsNum);
    while (rsuJsNum > 0) {
        co_await WaitForSeconds(1.0f);
        rsuJsNum -= 1;
        if (label) label->text = std::to_string(rsuJsNum);
    }
    if (!playerCs || !playerCs->isDie) co_return;
    Hide(GameOverPanel);
    GameOverClose();
}

bool UIManager::RevivalOfferOver() const { return rsuJsNum <= 0; }

void UIManager::RsurgenceSteps(bool payGold) {
    playerCs->gameObject->SetActive(true);
    if (payGold) AllManager::playerGold -= 100;
    Hide(GameOverPanel);
    if (GoManage::_instance) GoManage::_instance->PlayerResurgenece();
    StopCoroutine("RsurgenceJs");
    rsuJsNum = 10;
    playerCs->StartInvincible();
    Time::SetTimeScale(1.0f);
    if (playerCs->etc) playerCs->etc->speed = 11.0f;
    if (timeMinute == 0 && timeSecond == 0) GameOverClose();
}

void UIManager::OnGoldRsurgenceButton() {
    if (Audio()) Audio()->ButtonAudio_Play();
    // Only a tornado that has been eaten can be revived: a press that reaches an alive player
    // (a stray click, the driver) neither takes gold nor respawns it at level 1.
    if (!playerCs || !playerCs->isDie || RevivalOfferOver()) return;
    if (AllManager::playerGold >= 100) {
        RsurgenceSteps(true);
        StartUI::SaveJson();
    } else if (isShowGoldIns) {
        isShowGoldIns = false;
        GoldInsShowPanel();
        Invoke("ShowGoldOk", 2.0f);
    }
}

void UIManager::GoldInsShowPanel() {
    HostBridge::Notice("GoldInsShowPanel");
    if (Audio()) Audio()->GameShake();
    if (GameObject* tmpl = Resources::Load("UI/BuyResultImage")) {
        GameObject* notice = Instantiate(tmpl, canvas);
        if (notice->transform->childCount() > 0)
            SetText(notice->transform->GetChild(0)->gameObject->GetComponent<Text>(), "金币不足");
        notice->transform->SetLocalPosition(Vector3(0.0f));
    }
    Debug::Log("金币不足购买失败");
}

void UIManager::ShowGoldOk() { isShowGoldIns = true; }

void UIManager::OnAdRsurgenceButton() {
    if (Audio()) Audio()->ButtonAudio_Play();
    Debug::Log("免费复活按钮");
    // The reward may come after this HUD is gone (the player left the match meanwhile).
    Ref<UIManager> self = this;
    HostBridge::RequestReward("OnAdRsurgenceButton", [self] {
        if (self) self->AdRsurgenceCallBack();
    });
}

void UIManager::AdRsurgenceCallBack() {
    // A reward for a player that is not dead (a second grant, a stray host message) is ignored:
    // reviving would put a living tornado back to level 1 with 0 points.
    if (!playerCs || !playerCs->isDie) {
        Debug::Log("复活: the player is not dead, nothing to revive");
        return;
    }
    // A reward that comes after the countdown ran out is too late: the match is over for them.
    if (RevivalOfferOver()) {
        Debug::Log("复活: the revival offer is over");
        return;
    }
    if (Audio()) Audio()->BeDefeateAudio_Play();
    RsurgenceSteps(false);
}

void UIManager::ZrRsurgence() { AdRsurgenceCallBack(); }

// ---- match end ----------------------------------------------------------------------------------

void UIManager::GameOverClose() {
    HostBridge::Notice("GameOverClose");
    Time::SetTimeScale(0.0f);
    if (AudioSource* bg = BackgroundSound()) bg->SetEnabled(false);
    if (Audio()) Audio()->WinAudio_Play();

    // At 0:00 the clock shows 0:00; a match that ends earlier for the player (the revival
    // countdown ran out) keeps the time it stopped at.
    if (timeMinute == 0 && timeSecond == 0) {
        SetText(timeMinute_Text, "0");
        SetText(timeSecond_Text, std::to_string(timeSecond % 10));
        SetText(timeSScond_Text, std::to_string(timeSecond / 10));
    }

    if (GameWinPanel) {
        GameWinPanel->gameObject->SetActive(true);
        // Each value sits under its label ("RankText/RankValueNum"), or beside it.
        Transform* rows = GameWinPanel->Find("GBImage/RankS");
        auto value = [rows](const char* label, const char* valueName) -> Text* {
            if (!rows) return nullptr;
            if (Transform* l = rows->Find(label))
                if (Text* t = TextAt(l, valueName)) return t;
            return TextAt(rows, valueName);
        };
        GoManage* gm = GoManage::_instance.get();
        if (gm && gm->playerRankName_Text) SetText(value("RankText", "RankValueNum"), gm->playerRankName_Text->text);
        if (playerCs) {
            SetText(value("TeatEnemyText", "TeatEnemyValueNum"), std::to_string(playerCs->beatCount));
            SetText(value("GoldImage", "GoldValueText"), std::to_string(playerCs->goldCount));
            SetText(value("MinuteText", "MinuteValueText"), std::to_string(playerCs->minute));
        }
    }

    if (playerCs) {
        if (banked.hud != handle()) banked = Banked{handle(), 0};
        const int unbanked = playerCs->goldCount - banked.gold;
        if (unbanked > 0) {
            AllManager::playerGold = AddPoints(AllManager::playerGold, unbanked);
            banked.gold = playerCs->goldCount;
        }
        if (auto* box = playerCs->GetComponent<BoxCollider>()) box->SetEnabled(false);
    }
    StartUI::SaveJson();
}

// ---- leaving the match ----------------------------------------------------------------------------

void UIManager::StartLoadScene(std::string_view sceneName) {
    if (enemyList) enemyList->SetActive(false);
    if (GameObject* tmpl = Resources::Load("UI/Load_Panel")) {
        GameObject* panel = Instantiate(tmpl, transform);
        panel->name = tmpl->name;
        Transform* bar = panel->transform->Find("LoadBg/LoadValue");
        loadValue_Img = bar ? bar->gameObject->GetComponent<Image>() : nullptr;
    }
    asyoption = SceneManager::LoadSceneAsync(sceneName);
    if (!asyoption) return;
    asyoption->allowSceneActivation = false;
    LoadplanNum = asyoption->progress();
    StartCoroutine("LoadScenePlan");
}

Routine UIManager::LoadScenePlan() {
    for (;;) {
        if (!loadValue_Img || !asyoption) {
            // Without a bar there is nothing to wait for on screen.
            if (asyoption) asyoption->allowSceneActivation = true;
            co_return;
        }
        if (!LoadingBarStep(*loadValue_Img, *asyoption, LoadplanNum)) {
            LoadFailed();
            co_return;
        }
        co_await NextFrame();
    }
}

void UIManager::ReturnStartPanel() {
    HostBridge::Notice("ReturnStartPanel");
    if (IsShown(GameWinPanel)) Hide(GameWinPanel);
    if (IsShown(GameOverPanel)) Hide(GameOverPanel);
    if (transform->Find("Load_Panel")) return;
    Time::SetTimeScale(1.0f);
    StartLoadScene("StartPanel");
    if (AllManager::isShowImage) {
        AllManager::isShowImage = false;
        StartUI::SaveJson();
    }
}

void UIManager::OnReturnMainSceneButton() {
    HostBridge::Notice("OnReturnMainSceneButton");
    if (transform->Find("Load_Panel")) return;
    StartLoadScene("StartPanel");
}

void UIManager::OnRePlayButton() {
    HostBridge::Notice("OnRePlayButton");
    if (AudioSource* bg = BackgroundSound()) bg->SetEnabled(true);
    StartLoadScene("MainScene");
    Hide(GameWinPanel);
    Time::SetTimeScale(1.0f);
}

void UIManager::OnReturnStartPanel() {
    HostBridge::Notice("OnReturnStartPanel");
    if (transform->Find("Load_Panel")) return;
    Hide(GameOverPanel);
    StopCoroutine("RsurgenceJs");
    StartLoadScene("StartPanel");
}
