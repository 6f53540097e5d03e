// The shop, the daily sign-in and the host's reward messages on a small start scene: the start
// screen with its gold readout and advertisement button, the two panels as the content builds
// them, the overlay for notices, a camera for the previews, and "ManagerClass" with the
// receiver; plus a bare match scene to be elsewhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ShopContent.h"
#include "content/SigninContent.h"
#include "content/Templates.h"
#include "content/UiKit.h"
#include "frontend/HostRewardsLink.h"
#include "frontend/ShopPanel.h"
#include "frontend/SigninPanel.h"
#include "frontend/StartUI.h"
#include "platform/bridge/HostBridge.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"
#include "platform/ui/UISystem.h"
#include "services/AdStandIn.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"
#include "state/Save.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the start screen's panels and the host messages in-process on an engine with a null
// backend, and compares three places after an action: the static game state, the widgets and the
// save file. The fixture gives each test its own folder, a fixed date and reset statics, then
// builds the start scene. Loading that scene reads the save file again, so a test that prepares
// saved state in memory has to get it written before it calls LoadStart. Actions arrive as pointer
// taps, button presses, direct handler calls or messages sent through SdkManager::Dispatch.
bool Logged(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Gives false for a child that is switched off and also for a path that does not exist, so an
// EXPECT_FALSE on it cannot tell the two apart. It looks at the child's own switch and not at its
// parents'.
bool Active(Transform* t, const std::string& path) {
    Transform* c = t->Find(path);
    return c && c->gameObject->activeSelf();
}

// AllManager, Device, HostBridge, SdkManager and AdStandIn keep static state that outlives a test,
// so they are set up again for each one. The raw pointers at the end are filled by BuildStart and
// refer to the latest start scene; after a change to MainScene they must not be used until
// LoadStart has run again.
class ShopSigninScene : public ::testing::Test {
protected:
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        std::string pattern = (fs::temp_directory_path() / "tornado-shop-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The folder and the date have to be in place before LoadStart below, because building the
        // start scene reads the save file and checks the day.
        Device::SetPersistentDataPath(folder.string());
        Device::SetToday(2026, 3, 1);
        HostBridge::Reset();
        SdkManager::Reset();
        AdStandIn::Uninstall();
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        UISystem::Install(*engine);
        templates::RegisterTemplates();
        // The builder captures this and fills the fixture's pointers, so the scene can be loaded
        // as often as a test likes and the pointers follow.
        engine->scenes().Register("StartPanel", 0, [this] { BuildStart(); });
        engine->scenes().Register("MainScene", 1, [] { GameObject::Create("Match"); });
        LoadStart();
    }
    void TearDown() override {
        // The engine goes first, so the scene and its components are gone before the static
        // services they use are reset. The folder is removed with an error code, so a failed
        // removal does not throw.
        engine.reset();
        HostBridge::Reset();
        SdkManager::Reset();
        AdStandIn::Uninstall();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Device::SetPersistentDataPath("");
    }

    // The start screen as the game builds it, reduced to what the panels and messages use. The
    // save file is read and the day checked as the start screen does on every load.
    void BuildStart() {
        // The file is loaded before the day is checked: the other way round, the loaded record
        // would overwrite what the daily reset had just changed.
        StartUI::LoadJson();
        SaveFile::DailyReset();
        // The object survives scene loads, so it is created on the first one and found by its name
        // afterwards. Without this check each LoadStart would add another receiver.
        if (!GameObject::Find("ManagerClass")) {
            GameObject* m = Instantiate(Resources::Load("ManagerClass"));
            m->name = "ManagerClass";
            DontDestroyOnLoad(m);
        }
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        GameObject* canvas = ui::CanvasRoot("Canvas");
        ui = canvas->AddComponent<StartUI>();
        // Unlike ManagerClass, this sits on the canvas and so comes and goes with the start scene.
        canvas->AddComponent<HostRewardsLink>();
        ui->playerGold_Text = ui::Label("GoldText", canvas->transform, ui::kTop, {0, -40}, {200, 60}, "0", 40, {});
        ui->mainPanelAdButton = ui::Node("AdButton", canvas->transform, ui::kTop, {0, -120}, {100, 100});
        ui->goldEffect = GameObject::Create("GoldEffect");
        ui->lightningEffect = GameObject::Create("LightningEffect");
        overlay = ui::CanvasRoot("Canvas_Overlay", 10);

        GameObject* shopObject = ui::Node("ShopPanel", canvas->transform, ui::kCenter, {0, 0}, {100, 100});
        shopcontent::ShopParts parts = shopcontent::BuildShop(shopObject, overlay->transform, cam->transform);
        shop = parts.shop;
        ui->shopPanel = shopObject;
        // The builders hand their buttons to StartUI here; the tests of the advertising modes
        // reach the buttons inside both panels through these fields.
        ui->buySkinFreeGoldButton = parts.buySkinFreeGoldButton;
        ui->buyPedFreeGoldButton = parts.buyPedFreeGoldButton;
        ui->buySkinOkButton = parts.buySkinOkButton;
        ui->buyPedOkButton = parts.buyPedOkButton;

        GameObject* signinObject = ui::Node("SigninPanel", canvas->transform, ui::kCenter, {0, 0}, {100, 100});
        signincontent::SigninParts s = signincontent::BuildSignin(signinObject);
        signin = s.panel;
        ui->signinPanel = signinObject;
        ui->siginpanButton = s.siginpanButton;
        ui->doubelSiginpanButton = s.doubelSiginpanButton;
    }
    // Loads at once, runs one frame, then throws away the texts sent to the host meanwhile, so
    // that a later TakeSentTexts returns just what the test itself caused.
    void LoadStart() {
        engine->scenes().LoadNow("StartPanel");
        engine->Frame();
        HostBridge::TakeSentTexts();
    }
    void OpenShop() {
        shop->gameObject->SetActive(true);
        engine->Frame();
    }
    void OpenSignin() {
        signin->gameObject->SetActive(true);
        engine->Frame();
    }
    // A missing or broken file gives a discarded value instead of throwing here; looking up a key
    // in it then throws, which fails the test.
    json SavedFile() const {
        std::ifstream in(folder / "Json.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return json::parse(ss.str(), nullptr, false);
    }
    // Deleting the file first turns the question whether an action saved into whether the file
    // exists afterwards. It is harmless when there is no file.
    void ForgetFile() { fs::remove(folder / "Json.json"); }
    bool FileWritten() const { return fs::exists(folder / "Json.json"); }
    /// A pointer tap at the centre of `go`, as a finger would.
    void Tap(GameObject* go) {
        Rect r = go->GetComponent<RectTransform>()->worldRect();
        InputState& in = engine->input();
        // The rectangle is in canvas units and the input wants window ones, hence the conversion.
        // Press and release get a frame each, so the UI sees a press followed by a release and not
        // both at once.
        in.pointerPosition = EventSystem::CanvasToWindow(r.center());
        in.pointerDown = in.pointerHeld = true;
        engine->Frame();
        in.pointerHeld = false;
        in.pointerUp = true;
        engine->Frame();
    }
    // The index counts children from 0, while names and skin numbers count from 1: SkinItem(3) is
    // skin 4, its lock is siknLockArr[2] and selecting it sets tornadoNum to 4. For pedestals the
    // index equals pedNum, so PedItem(5) has lock slot 4 and gives pedNum 5.
    Transform* SkinItem(int i) const { return shop->skinItems->GetChild(i); }
    Transform* PedItem(int i) const { return shop->pedestalItems->GetChild(i); }
    int Gold() const { return AllManager::playerGold; }
    // Takes 0 to 6. Child 0 of a day is its highlight, and signinOkImg is the mark of a claimed
    // day.
    Transform* Day(int d) const { return signin->days->GetChild(d); }

    fs::path folder;
    std::unique_ptr<Engine> engine;
    StartUI* ui = nullptr;
    GameObject* overlay = nullptr;
    ShopPanel* shop = nullptr;
    SigninPanel* signin = nullptr;
};

// ---- the shop ---------------------------------------------------------------------------------

TEST_F(ShopSigninScene, ShopOpensWithEveryItemLockedAndTheDefaultSelection) {
    OpenShop();
    for (int i = 0; i < ShopPanel::kItemCount; ++i) {
        SCOPED_TRACE(i);
        for (Transform* item : {SkinItem(i), PedItem(i)}) {
            // Compares the last character of the name with the digit i + 1, which works as long as
            // a list has no more than nine items.
            EXPECT_EQ(item->gameObject->name.back(), '1' + i);
            EXPECT_EQ(item->GetComponent<Toggle>()->isOn(), i == 0);
            // The first item is owned from the start, so the lock and price checks below do not
            // apply to it.
            if (i == 0) continue;
            // The lock cover is found as the item's last child, here and in the purchase test, so
            // a child added after it would break both.
            EXPECT_TRUE(item->GetChild(item->childCount() - 1)->gameObject->activeSelf());
            EXPECT_TRUE(Active(item, "priceImage/price"));
            EXPECT_FALSE(Active(item, "priceImage/PessessText"));
            EXPECT_FALSE(item->GetComponent<Toggle>()->interactable);
        }
    }
    EXPECT_TRUE(shop->effectS->gameObject->activeSelf());
    EXPECT_NE(shop->tornadoEffectS->transform->Find("Effect_Tornado1"), nullptr);
}

TEST_F(ShopSigninScene, PurchasesPayExactlyEnoughAndRefuseOneShort) {
    struct Case {
        bool skin;
        int item;
        int gold;
        bool bought;
    };
    // The amounts sit on the edge of a price: item 1 costs 1000 as a skin, so 1000 buys it and 999
    // does not. Item is the child index and its lock slot is one less, so item 7 uses slot 6.
    const Case cases[] = {
        {true, 1, 1000, true},   {true, 1, 999, false},    {true, 7, 30000, true},
        {false, 1, 500, true},   {false, 7, 9999, false},  {false, 7, 10000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin ? "skin " : "pedestal ") + std::to_string(c.item) + " with " +
                     std::to_string(c.gold));
        // Cases share one engine, so each starts from the defaults plus its gold. That has to be
        // saved before LoadStart, which would otherwise read back the file of the case before.
        AllManager::ResetToDefaults();
        AllManager::playerGold = c.gold;
        StartUI::SaveJson();
        LoadStart();
        OpenShop();
        if (!c.skin) shop->pedestalToggle->SetIsOn(true);
        // The vibration counter keeps running across cases, so the check below uses the difference
        // from here.
        const int vibrations = Device::VibrateCount();
        // Removed after loading and opening, so a file found later can come from nothing but the
        // purchase.
        ForgetFile();
        Transform* item = c.skin ? SkinItem(c.item) : PedItem(c.item);
        Button* buy = item->GetChild(item->childCount() - 1)->Find("BuyButton")->GetComponent<Button>();
        ASSERT_TRUE(buy->Press());
        GameObject* panel = c.skin ? shop->buyPanel.get() : shop->buyPedPanel.get();
        EXPECT_TRUE(panel->activeSelf());
        ASSERT_TRUE(panel->transform->Find("Box/BuyOkButton")->GetComponent<Button>()->Press());
        engine->Frame();

        EXPECT_FALSE(panel->activeSelf());
        const std::vector<bool>& locks = c.skin ? AllManager::siknLockArr : AllManager::pedestalLockArr;
        EXPECT_EQ(locks[static_cast<size_t>(c.item - 1)], !c.bought);
        EXPECT_EQ(item->GetChild(item->childCount() - 1)->gameObject->activeSelf(), !c.bought);
        EXPECT_EQ(Active(item, "priceImage/price"), !c.bought);
        EXPECT_EQ(Active(item, "priceImage/PessessText"), c.bought);
        EXPECT_EQ(item->GetComponent<Toggle>()->interactable, c.bought);
        EXPECT_FALSE(item->GetComponent<Toggle>()->isOn()) << "a purchase does not select";
        ASSERT_EQ(overlay->transform->childCount(), 1);
        EXPECT_EQ(overlay->transform->GetChild(0)->GetChild(0)->GetComponent<Text>()->text,
                  c.bought ? "解锁成功" : "金币不足");
        EXPECT_EQ(Device::VibrateCount() - vibrations, c.bought ? 0 : 1);
        if (c.bought) {
            // The gold was exactly the price, so nothing is left: 1000 - 1000 = 0.
            EXPECT_EQ(Gold(), 0);
            json saved = SavedFile();
            EXPECT_EQ(saved["Save_playerGold"], 0);
            EXPECT_EQ(saved[c.skin ? "Save_siknLockArr" : "Save_pedestalLockArr"][c.item - 1], false);
        } else {
            EXPECT_EQ(Gold(), c.gold);
            EXPECT_FALSE(FileWritten());
        }
        // At 60 frames a second 2 s are 120 frames; one more puts the check just past the end.
        engine->Frames(121);
        EXPECT_EQ(overlay->transform->childCount(), 0) << "the notice goes after 2 s";
    }
}

TEST_F(ShopSigninScene, AnUnreadablePriceBuysNothing) {
    // Far more than the price, so a refusal below cannot be for lack of gold.
    AllManager::playerGold = 50000;
    OpenShop();
    shop->OnBuySkinButton(2);
    // The purchase goes by the price text in the panel. With a character after the digits it is no
    // longer a plain number, and the purchase must fail without touching gold or lock.
    shop->cost_Text->text = "5000金";
    shop->OnBuyButton();
    EXPECT_EQ(Gold(), 50000);
    EXPECT_TRUE(AllManager::siknLockArr[1]);
    // Nine lies past the last item. The number is still stored in index, but the purchase panel
    // stays closed.
    shop->OnBuySkinButton(9);
    EXPECT_EQ(shop->index, 9);
    EXPECT_FALSE(shop->buyPanel->activeSelf());
}

TEST_F(ShopSigninScene, SelectionTogglesSaveAndSwitchingOffKeepsTheSelection) {
    AllManager::siknLockArr[2] = false;     // skin 4 owned
    AllManager::pedestalLockArr[4] = false; // pedestal 5 owned
    OpenShop();
    ForgetFile();
    // Selecting one skin must also switch the former one off. The handler writes the file itself,
    // so SavedFile is read without an explicit save.
    SkinItem(3)->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(AllManager::tornadoNum, 4);
    EXPECT_FALSE(SkinItem(0)->GetComponent<Toggle>()->isOn());
    EXPECT_EQ(SavedFile()["Save_tornadoNum"], 4);
    PedItem(5)->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(AllManager::pedNum, 5);
    EXPECT_EQ(SavedFile()["Save_pedNum"], 5);

    // A toggle heard switching off saves and changes nothing.
    ForgetFile();
    // Choosing one toggle switches another off, so the handlers have to cope with false: the
    // selection must survive such a call, while the file is still written.
    shop->OnSkinItemToggle(false);
    shop->OnpedItemToggle(false);
    EXPECT_EQ(AllManager::tornadoNum, 4);
    EXPECT_EQ(AllManager::pedNum, 5);
    EXPECT_TRUE(FileWritten());

    // Back to the own base: its mark shows.
    PedItem(0)->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(AllManager::pedNum, 0);
    EXPECT_TRUE(PedItem(0)->GetChild(0)->gameObject->activeSelf());

    // The next shop shows what was saved.
    LoadStart();
    OpenShop();
    EXPECT_TRUE(SkinItem(3)->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(SkinItem(0)->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(PedItem(0)->GetComponent<Toggle>()->isOn());
}

TEST_F(ShopSigninScene, ALockedItemCannotBeSwitchedOnByThePointer) {
    AllManager::siknLockArr[0] = false;  // skin 2 owned, skin 3 locked
    OpenShop();
    // The press reaches the locked item, which is why its preview appears, but the toggle stays
    // off and skin 1 stays selected.
    Tap(SkinItem(2)->gameObject);
    EXPECT_EQ(AllManager::tornadoNum, 1);
    EXPECT_FALSE(SkinItem(2)->GetComponent<Toggle>()->isOn());
    EXPECT_NE(shop->tornadoEffectS->transform->Find("Effect_Tornado3"), nullptr) << "the press shows it";
    // The same tap on an owned skin does select it, which shows that the refusal above came from
    // the lock and not from a tap that missed.
    Tap(SkinItem(1)->gameObject);
    EXPECT_EQ(AllManager::tornadoNum, 2);
    EXPECT_TRUE(SkinItem(1)->GetComponent<Toggle>()->isOn());
}

TEST_F(ShopSigninScene, TabsSwitchListsAndPreviewsThatTurn) {
    OpenShop();
    Transform* skins = shop->tornadoEffectS->transform;
    const float before = skins->localEulerAngles().y;
    // Half a second of game time, enough for a turning preview to show a different angle.
    engine->Frames(30);
    EXPECT_NE(skins->localEulerAngles().y, before);
    struct Case {
        Toggle* tab;
        bool skinList, pedList, goldList, skinPreview, pedPreview;
    };
    // The shop opens on the skins, so that tab comes last and each tap is a real change. The gold
    // tab shows neither preview.
    const Case cases[] = {{shop->pedestalToggle.get(), false, true, false, false, true},
                          {shop->GoldBuyToggle.get(), false, false, true, false, false},
                          {shop->tornadoToggle.get(), true, false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab->gameObject->name);
        Tap(c.tab->gameObject);
        EXPECT_TRUE(c.tab->isOn());
        EXPECT_EQ(shop->skinItems->gameObject->activeSelf(), c.skinList);
        EXPECT_EQ(shop->pedestalItems->gameObject->activeSelf(), c.pedList);
        EXPECT_EQ(shop->GoldBuyItems->gameObject->activeSelf(), c.goldList);
        EXPECT_EQ(shop->tornadoEffectS->activeSelf(), c.skinPreview);
        EXPECT_EQ(shop->pedestalEffectS->activeSelf(), c.pedPreview);
    }
    // The pedestal preview: the selected skin on the pedestal looked at, without its own base.
    shop->OnBuyPedestalButton(3);
    engine->Frame();
    Transform* shown = shop->pedestalEffectS->transform->Find("Effect_Tornado1");
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->Find("Pedestal_Effect3"), nullptr);
    EXPECT_EQ(shown->Find("pedestal"), nullptr);
}

TEST_F(ShopSigninScene, GoldPackagesGrantAfterTheAdvertisementAndDeliveries) {
    OpenShop();
    // Pressing the button sends a request to the host and grants nothing; the gold comes once the
    // host reports the advertisement as granted.
    shop->OnBuyGoldButton(3);
    EXPECT_EQ(HostBridge::TakeSentTexts(), std::vector<std::string>{"RewardOnBuyGoldButton"});
    EXPECT_EQ(Gold(), 0);
    HostBridge::ReportGranted("RewardOnBuyGoldButton");
    engine->Frame();
    EXPECT_EQ(Gold(), 5000);
    EXPECT_EQ(ui->playerGold_Text->text, "5000");
    EXPECT_EQ(SavedFile()["Save_playerGold"], 5000);
    // A delivery without an argument counts as pack 0 and adds its 5000 on top: 5000 + 5000 =
    // 10000. Dispatch acts at once, so no frame is run before the check.
    EXPECT_TRUE(SdkManager::Dispatch("DonwPropCall", ""));
    EXPECT_EQ(Gold(), 10000);
    EXPECT_TRUE(Logged(Debug::TakeLines(), "下发道具：0"));

    shop->OnCloseButton();
    EXPECT_FALSE(shop->gameObject->activeSelf());
    EXPECT_FALSE(shop->effectS->gameObject->activeSelf());
    EXPECT_TRUE(ui->goldEffect->activeSelf());
}

// ---- the sign-in ------------------------------------------------------------------------------

TEST_F(ShopSigninScene, SigninCyclesOverSevenDaysAndStartsAgain) {
    int expected = 0;
    for (int day = 1; day <= 9; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        // SetUp used March 1, so the first round moves to March 2 and each later one a day
        // further. The new date is what lets the next load open the sign-in again.
        Device::SetToday(2026, 3, day + 1);
        LoadStart();
        // Day 7 gives 6, the last of the cycle, day 8 gives 0 and day 9 gives 1.
        const int next = (day - 1) % 7;  // the cycle day now open
        EXPECT_EQ(AllManager::signinDayNum, next);
        OpenSignin();
        for (int d = 0; d < 7; ++d) {
            EXPECT_EQ(Day(d)->GetChild(0)->gameObject->activeSelf(), d == next) << d;
            // Days before the open one carry the mark. On day 8 next is 0, so the marks of the
            // first cycle must all be gone.
            EXPECT_EQ(Active(Day(d), "signinOkImg"), d < next) << d;
        }
        EXPECT_TRUE(signin->signinButton->activeSelf());
        EXPECT_FALSE(signin->yetSigninImage->activeSelf());

        Tap(signin->signinButton.get());
        expected += signincontent::kDayGold[next];
        EXPECT_EQ(Gold(), expected);
        EXPECT_EQ(signin->playerGoldCount_Text->text, std::to_string(expected));
        EXPECT_TRUE(Active(Day(next), "signinOkImg"));
        EXPECT_FALSE(signin->signinButton->activeSelf());
        EXPECT_TRUE(signin->yetSigninImage->activeSelf());
        EXPECT_TRUE(signin->signinOkImg->activeSelf());
        json saved = SavedFile();
        // The saved number counts claimed days and reaches 7 after the last one. It stays 7 for
        // the rest of that date and returns to 0 when the start screen loads on a new one.
        EXPECT_EQ(saved["Save_signinDayNum"], next + 1);
        EXPECT_EQ(saved["Save_isMaySignin"], false);
        EXPECT_EQ(saved["Save_playerGold"], expected);

        // The same day again: the claimed day is lit (none after the seventh) and marked.
        LoadStart();
        OpenSignin();
        EXPECT_EQ(Day(next)->GetChild(0)->gameObject->activeSelf(), next < 6);
        EXPECT_TRUE(Active(Day(next), "signinOkImg"));
        EXPECT_TRUE(signin->yetSigninImage->activeSelf());
    }
}

TEST_F(ShopSigninScene, TheDoubledClaimPaysTodayOnceAlsoBeforeThePanelWasOpened) {
    AllManager::adNum = 2;
    // Three days are claimed, so the fourth, index 3 in kDayGold, is open. Saving is needed
    // because LoadStart reads the number from the file.
    AllManager::signinDayNum = 3;
    StartUI::SaveJson();
    LoadStart();
    ASSERT_TRUE(AllManager::isMaySignin);
    // The panel was never shown in this start scene: it finds the day itself.
    EXPECT_TRUE(SdkManager::Dispatch("DoubleSigninCall", ""));
    EXPECT_EQ(Gold(), 2 * signincontent::kDayGold[3]);
    EXPECT_EQ(AllManager::signinDayNum, 4);
    EXPECT_EQ(SavedFile()["Save_signinDayNum"], 4);

    ForgetFile();
    // Today is claimed by now, so neither the repeated message nor a direct call may pay; the gold
    // stays at one doubled award.
    SdkManager::Dispatch("DoubleSigninCall", "");
    signin->DoubleAward();
    EXPECT_EQ(Gold(), 2 * signincontent::kDayGold[3]);
    EXPECT_FALSE(FileWritten()) << "a refused doubled claim does not save";

    OpenSignin();
    EXPECT_TRUE(Active(Day(3), "signinOkImg"));
    EXPECT_TRUE(Day(3)->GetChild(0)->gameObject->activeSelf());
    EXPECT_FALSE(signin->doubleSigninButton->activeSelf());
}

TEST_F(ShopSigninScene, TheDoubleButtonShowsOnlyInTheAdvertisingModes) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        // The mode is set in memory without a save, and loading the start screen leaves it as it
        // is.
        AllManager::adNum = mode;
        LoadStart();
        OpenSignin();
        EXPECT_TRUE(signin->signinButton->activeSelf());
        EXPECT_EQ(signin->doubleSigninButton->activeSelf(), mode >= 2);
    }
}

// ---- the host's messages ----------------------------------------------------------------------

TEST_F(ShopSigninScene, FiveHundredGoldHidesTheButtonAndItReturnsFiftySecondsLaterForTheFirstFour) {
    SdkManager::SetAdNum("2");
    ASSERT_TRUE(ui->mainPanelAdButton->activeSelf());
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        SdkManager::Dispatch("AddGold500", "");
        EXPECT_EQ(Gold(), 500 * n);
        EXPECT_EQ(ui->playerGold_Text->text, std::to_string(500 * n));
        EXPECT_EQ(AllManager::addGold500Cuont, n);
        EXPECT_EQ(SavedFile()["Save_addGold500Cuont"], n);
        EXPECT_FALSE(ui->mainPanelAdButton->activeSelf());
        // 50 s are 3000 frames. The button must still be hidden after 2994 and, up to the fourth
        // reward, be back after 3006, which leaves six frames of tolerance on either side.
        engine->Frames(60 * 50 - 6);
        EXPECT_FALSE(ui->mainPanelAdButton->activeSelf());
        engine->Frames(12);
        // The fifth reward still pays, but the button no longer returns.
        EXPECT_EQ(ui->mainPanelAdButton->activeSelf(), n <= 4);
    }
    // The next start screen keeps it withdrawn for the day.
    LoadStart();
    EXPECT_FALSE(ui->mainPanelAdButton->activeSelf());
}

TEST_F(ShopSigninScene, ThousandGoldWithdrawsTheFreeGoldButtonsAtTheThird) {
    SdkManager::SetAdNum("3");
    // The height is kept for comparison: when the free-gold button goes, the OK button moves to
    // the middle, x = 0, and must not change its y.
    const float okY = ui->buySkinOkButton->transform->localPosition().y;
    EXPECT_NE(ui->buySkinOkButton->transform->localPosition().x, 0.0f) << "back beside the free-gold button";
    // Runs one past the limit: the fourth message still pays, giving 4000, although the buttons
    // have been gone since the third.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        SdkManager::Dispatch("AddGold1000", "");
        EXPECT_EQ(Gold(), 1000 * n);
        EXPECT_EQ(SavedFile()["Save_addGold1000Count"], n);
        for (GameObject* b : {ui->buySkinFreeGoldButton.get(), ui->buyPedFreeGoldButton.get()})
            EXPECT_EQ(b->activeSelf(), n < 3);
        for (GameObject* b : {ui->buySkinOkButton.get(), ui->buyPedOkButton.get()}) {
            EXPECT_EQ(b->transform->localPosition().x == 0.0f, n >= 3);
            EXPECT_EQ(b->transform->localPosition().y, okY);
        }
    }
    EXPECT_TRUE(Logged(Debug::TakeLines(), "获得1000金币"));
}

TEST_F(ShopSigninScene, ReissuedPacksGrantByIndexAndAlwaysSave) {
    const struct {
        const char* arg;
        int gold;
        const char* log;
    } cases[] = {{"0", 5000, "补发道具：0"},    {"3", 110000, "补发道具：3"}, {"4", 0, "补发道具：4"},
                 {"-1", 0, "补发道具：-1"},     {"x1", 0, "补发道具：x1"},     {"", 0, "补发道具："},
                 {" 2 ", 55000, "补发道具：2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        AllManager::playerGold = 0;
        ForgetFile();
        Debug::TakeLines();
        EXPECT_TRUE(SdkManager::Dispatch("ReissuePropCall", c.arg));
        EXPECT_EQ(Gold(), c.gold);
        // The readout is checked after a grant alone: without one it may still show the amount
        // from the case before, since the gold was set to 0 behind its back.
        if (c.gold > 0) {
            EXPECT_EQ(ui->playerGold_Text->text, std::to_string(c.gold));
        }
        // The file was deleted above, so finding a 0 here proves that a refused pack saves too.
        EXPECT_EQ(SavedFile()["Save_playerGold"], c.gold);
        EXPECT_TRUE(Logged(Debug::TakeLines(), c.log));
    }
}

TEST_F(ShopSigninScene, SetAdNumTakesADecimalModeAndIgnoresAnythingElse) {
    const float y = ui->siginpanButton->transform->localPosition().y;
    // The order of the cases matters, because an ignored argument has to leave the mode of the
    // case before: 3 stays through 7, x, the empty text and 2.5, and 1 stays through -3.
    const struct {
        const char* arg;
        int mode;
        bool shown;
    } cases[] = {{"2", 2, true}, {"0", 0, false}, {"3", 3, true}, {"7", 3, true}, {"x", 3, true},
                 {"", 3, true},  {"2.5", 3, true}, {"1", 1, false}, {"-3", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        Debug::TakeLines();
        SdkManager::Dispatch("SetAdNum", c.arg);
        EXPECT_EQ(AllManager::adNum, c.mode);
        for (GameObject* b : {ui->mainPanelAdButton.get(), ui->doubelSiginpanButton.get(),
                              ui->buySkinFreeGoldButton.get(), ui->buyPedFreeGoldButton.get()})
            EXPECT_EQ(b->activeSelf(), c.shown) << b->name;
        const std::vector<std::string> log = Debug::TakeLines();
        // An accepted argument reads the same when the mode is turned back into text; a difference
        // therefore means it was ignored, and that must be logged.
        if (std::to_string(c.mode) != c.arg) {
            EXPECT_TRUE(Logged(log, "SetAdNum")) << "ignored and logged";
        }
        // With the doubled claim hidden, the plain sign-in button moves to the middle and keeps
        // its height.
        if (!c.shown) {
            EXPECT_EQ(ui->siginpanButton->transform->localPosition().x, 0.0f);
            EXPECT_EQ(ui->siginpanButton->transform->localPosition().y, y);
        }
    }
}

TEST_F(ShopSigninScene, RewardsArrivingInTheMatchAreGrantedOrKeptForTheStartScreen) {
    SdkManager::SetAdNum("2");
    AllManager::signinDayNum = 2;
    // Unlike LoadNow, a requested scene is entered during the next frame.
    engine->scenes().Request("MainScene");
    engine->Frame();
    ASSERT_EQ(engine->scenes().activeScene(), "MainScene");
    Debug::TakeLines();

    // No start screen exists now. The three gold messages still pay and save, 6500 together, while
    // the doubled claim needs the sign-in panel and is kept as owed. The saves also put
    // signinDayNum 2 into the file, from which LoadStart reads it back.
    for (const char* op : {"AddGold500", "AddGold1000", "DonwPropCall", "DoubleSigninCall", "AdRsuCall"})
        EXPECT_TRUE(SdkManager::Dispatch(op, ""));
    EXPECT_EQ(Gold(), 500 + 1000 + 5000);
    EXPECT_EQ(SavedFile()["Save_playerGold"], 6500);
    EXPECT_TRUE(SdkManager::DoubleSigninOwed());
    EXPECT_TRUE(Logged(Debug::TakeLines(), "AdRsuCall: no match running"));
    engine->Frames(60 * 51);  // the 500-gold button's return finds no start screen

    // Back on the start screen the doubled claim is paid, once.
    LoadStart();
    EXPECT_FALSE(SdkManager::DoubleSigninOwed());
    EXPECT_EQ(Gold(), 6500 + 2 * signincontent::kDayGold[2]);
    EXPECT_EQ(AllManager::signinDayNum, 3);
    // One 500-gold reward is within the first four, so the new start screen shows the button
    // again.
    EXPECT_TRUE(ui->mainPanelAdButton->activeSelf());
    // A second load shows that the debt was cleared by the first payment and is not paid again.
    LoadStart();
    EXPECT_EQ(Gold(), 6500 + 2 * signincontent::kDayGold[2]);
    OpenSignin();
    EXPECT_TRUE(Active(Day(2), "signinOkImg"));
    EXPECT_TRUE(signin->yetSigninImage->activeSelf());
}

TEST_F(ShopSigninScene, TheDesktopStandInEarnsTheHostRewards) {
    // Installing it also sets advertising mode 2, without which the free-gold and double buttons
    // used below would be hidden.
    AdStandIn::Install(engine->world());
    EXPECT_EQ(AllManager::adNum, 2);
    LoadStart();
    OpenShop();
    ASSERT_TRUE(ui->buySkinFreeGoldButton->activeSelf());
    shop->OnFreeGold1000AdButton();
    ASSERT_TRUE(AdStandIn::IsShowing());
    // A little over 5 s of game time, by which the advertisement must have closed and paid its
    // reward.
    engine->Frames(310);
    EXPECT_FALSE(AdStandIn::IsShowing());
    EXPECT_EQ(Gold(), 1000);
    EXPECT_EQ(AllManager::addGold1000Count, 1);

    OpenSignin();
    ASSERT_TRUE(signin->doubleSigninButton->activeSelf());
    Tap(signin->doubleSigninButton.get());
    engine->Frames(310);
    EXPECT_EQ(Gold(), 1000 + 2 * signincontent::kDayGold[0]);
    EXPECT_EQ(AllManager::signinDayNum, 1);
}

}  // namespace
