// The event system: clicks, toggle groups, input fields, scroll views, and what a drawn frame
// carries (the canvas, labels on top, text input following focus).
#include "tests/UIFixture.h"

namespace {
using namespace uitest;

TEST_F(UITest, ClicksGoToTheTopmostButtonOnly) {
    Clicker* lowerHits = GameObject::Create("L")->AddComponent<Clicker>();
    Clicker* upperHits = GameObject::Create("U")->AddComponent<Clicker>();
    Button* lower = MakeButton("Lower", {0, 0}, {400, 200}, lowerHits);
    Button* upper = MakeButton("Upper", {200, 0}, {400, 200}, upperHits);
    // A label on the upper button takes the raycast and passes the click to its button.
    Text* label = Ui("Label", upper->gameObject, {0, 0}, {300, 100})->AddComponent<Text>();
    label->text = "开始";
    int listened = 0;
    upper->onClick.AddListener([&] { ++listened; });

    Press({100, 0}); // where both overlap
    EXPECT_TRUE(engine.input().pointerOnUI);
    Release({100, 0});
    EXPECT_EQ(upperHits->clicks, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(lowerHits->clicks, 0);

    Tap({200, 0}); // on the label
    EXPECT_EQ(upperHits->clicks, 2);
    Tap({-150, 0}); // only the lower one is there
    EXPECT_EQ(lowerHits->clicks, 1);

    upper->interactable = false; // still on top: takes the press, clicks nothing
    Tap({100, 0});
    EXPECT_EQ(upperHits->clicks, 2);
    EXPECT_EQ(lowerHits->clicks, 1);
    EXPECT_FALSE(upper->Press());

    upper->interactable = true;
    upper->gameObject->SetActive(false); // hidden: the lower one gets it
    Tap({100, 0});
    EXPECT_EQ(upperHits->clicks, 2);
    EXPECT_EQ(lowerHits->clicks, 2);
    EXPECT_FALSE(upper->Press());

    Press({-150, 0}); // pressed on, released off: no click
    Release({-700, 0});
    EXPECT_EQ(lowerHits->clicks, 2);
    Press({-700, 0}); // nothing there: the world may take it
    EXPECT_FALSE(engine.input().pointerOnUI);
    Release({-700, 0});

    // A canvas drawn later but sorted lower stays under.
    Clicker* belowHits = GameObject::Create("B")->AddComponent<Clicker>();
    GameObject* below = MakeCanvas("Below", -1);
    Box("Cover", below, {-150, 0}, {100, 100})->gameObject->AddComponent<Button>()->onClick.AddCall(belowHits, "OnClick");
    Tap({-150, 0});
    EXPECT_EQ(lowerHits->clicks, 3);
    EXPECT_EQ(belowHits->clicks, 0);

    // Gamepad A presses the default button.
    EventSystem::SetDefaultButton(lower);
    engine.input().gamepadA = true;
    engine.Frame();
    EXPECT_EQ(lowerHits->clicks, 4);
}

TEST_F(UITest, TogglesInAGroupAreExclusive) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        Image* bg = Box("Item", canvas, {300.0f * static_cast<float>(i), 0}, {200, 200});
        auto* t = bg->gameObject->AddComponent<Toggle>();
        t->group = group;
        t->graphic = Box("Check", bg->gameObject, {0, 0}, {50, 50});
        t->onValueChanged.push_back([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    engine.Frame();
    EXPECT_FALSE(toggles[1]->graphic->isEnabled());

    Tap({300, 0}); // the pointer switches the second on: the first hears off before it hears on
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "1+"}));
    EXPECT_TRUE(toggles[1]->graphic->isEnabled());
    EXPECT_FALSE(toggles[0]->graphic->isEnabled());

    Tap({300, 0}); // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[1]->SetIsOn(false);
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(heard.size(), 3u);

    group->allowSwitchOff = true;
    Tap({300, 0});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

struct UIFieldTest : UITest {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* placeholder = nullptr;
    void SetUp() override {
        UITest::SetUp();
        Image* bg = Box("Field", canvas, {0, 0}, {600, 100});
        field = bg->gameObject->AddComponent<InputField>();
        shown = Ui("Text", bg->gameObject, {0, 0}, {580, 90})->AddComponent<Text>();
        placeholder = Ui("Placeholder", bg->gameObject, {0, 0}, {580, 90})->AddComponent<Text>();
        placeholder->text = "玩家";
        field->textComponent = shown;
        field->placeholder = placeholder;
    }
};

TEST_F(UIFieldTest, TheCharacterLimitNeverSplitsACharacter) {
    struct Case {
        int limit;
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {
        {3, "", "玩家名字", "玩家名"},
        {2, "a", "😀😀", "a😀"},
        {4, "é", "中😀xy", "é中😀x"},
        {1, "", "\xF0\x9F\x98", "\xEF\xBF\xBD"},          // a cut-off sequence: one replacement
        {0, "", "ab\xFF" "c", "ab\xEF\xBF\xBD" "c"},      // a stray byte is replaced, not kept
        {5, "ab", "\n\tc\r", "abc"},                       // one line: no breaks or tabs
        {2, "玩家", "名", "玩家"},                          // full: nothing more fits
    };
    for (const Case& c : cases) {
        field->DeactivateInputField();
        field->text = c.before;
        field->characterLimit = c.limit;
        Tap({0, 0});
        ASSERT_TRUE(field->isFocused());
        Key(KeyCode::End);
        Type(c.typed);
        EXPECT_EQ(field->text, c.after) << c.typed;
        EXPECT_TRUE(Utf8::IsValid(field->text));

        field->SetTextAsTyped(std::string(c.before) + c.typed);
        EXPECT_EQ(field->text, c.after) << "as typed: " << c.typed;
    }
}

TEST_F(UIFieldTest, EditingCompositionPlaceholderAndFocus) {
    std::vector<std::string> ended;
    field->onEndEdit.push_back([&](const std::string& s) { ended.push_back(s); });
    engine.Frame();
    EXPECT_TRUE(placeholder->isEnabled());

    Tap({0, 0});
    ASSERT_TRUE(field->isFocused());
    Type("中文😀");
    EXPECT_FALSE(placeholder->isEnabled());
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text, "中文");
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text, "文");
    Key(KeyCode::End);
    Type("x");
    EXPECT_EQ(field->text, "文x");

    engine.input().textComposition = "ni";
    engine.Frame();
    EXPECT_EQ(shown->text, "文xni");
    EXPECT_EQ(field->text, "文x");
    engine.input().textComposition.clear();
    Type("你");
    EXPECT_EQ(shown->text, "文x你");

    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"文x你"});

    Tap({0, 0}); // focus selects everything: typing replaces it
    Type("新");
    EXPECT_EQ(field->text, "新");
    Tap({0, 400}); // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(UITest, ScrollViewDragsItsContentAndADragIsNotAClick) {
    Image* view = Box("View", canvas, {0, 0}, {1600, 400});
    auto* scroll = view->gameObject->AddComponent<ScrollRect>();
    GameObject* strip = Ui("Strip", view->gameObject, {0, 0}, {3000, 400});
    scroll->content = strip->GetComponent<RectTransform>();
    Clicker* hits = GameObject::Create("C")->AddComponent<Clicker>();
    Box("Map1", strip, {0, 0}, {300, 300})->gameObject->AddComponent<Button>()->onClick.AddCall(hits, "OnClick");

    Press({0, 0});
    Move({-100, 30});
    Move({-300, 60});
    EXPECT_TRUE(scroll->isDragging());
    Release({-300, 60});
    EXPECT_FLOAT_EQ(strip->transform->localPosition().x, -300.0f);
    EXPECT_FLOAT_EQ(strip->transform->localPosition().y, 0.0f); // horizontal only
    EXPECT_EQ(hits->clicks, 0);

    Tap({-300, 0}); // the button moved with the strip; a tap still clicks it
    EXPECT_EQ(hits->clicks, 1);
}

// A backend that claims a window and keeps what it was asked to present.
class RecordingBackend final : public Backend {
public:
    render::FrameData last;
    std::vector<bool> textInput;
    void PollInput(InputState&) override {}
    void Present(const render::FrameData& frame) override { last = frame; }
    AudioDevice& Audio() override { return *audio_; }
    bool HasWindow() const override { return true; }
    void SetTextInput(bool on) override { textInput.push_back(on); }

private:
    std::unique_ptr<AudioDevice> audio_ = MakeNullAudioDevice();
};

class Readout : public Behaviour {
public:
    COMPONENT(Readout)
protected:
    void OnGUI() override { GUI::Label(Rect{300, 200, 500, 300}, "59.88", GUIStyle{50, Color(1.0f)}); }
};

TEST(UIFrame, DrawnFramesCarryTheCanvasAndLabelsOnTopAndFocusDrivesTextInput) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = backend.get();
    Engine engine(std::move(backend), 1);
    UISystem::Install(engine);
    UISystem::Install(engine); // once per engine
    engine.input().windowSize = {960, 540};
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* fieldGo = GameObject::Create("Field", canvas->transform);
    fieldGo->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
    fieldGo->AddComponent<Image>();
    auto* field = fieldGo->AddComponent<InputField>();
    GameObject::Create("Readout")->AddComponent<Readout>();

    engine.Frame();
    EXPECT_EQ(rec->last.canvasSize, Vector2(1920, 1080));
    ASSERT_EQ(rec->last.ui.size(), 2u); // the field's image, then the label
    EXPECT_FALSE(rec->last.ui[0].isFontAtlas);
    ASSERT_TRUE(rec->last.ui[1].isFontAtlas);
    EXPECT_EQ(rec->last.ui[1].vertices.size(), 2u * 5u * 6u); // outline and glyph for 5 characters
    // The label's window rectangle (300, 200) at half scale: canvas pixels from (600, 400).
    for (const auto& v : rec->last.ui[1].vertices) {
        EXPECT_GT(v.position.x, 590.0f);
        EXPECT_GT(v.position.y, 390.0f);
    }
    EXPECT_EQ(GUI::LabelsThisFrame().size(), 1u);
    engine.Frame();
    EXPECT_EQ(rec->last.ui.size(), 2u); // the frame's own, not piled up

    InputState& in = engine.input();
    in.pointerPosition = {480, 270};
    in.pointerDown = in.pointerHeld = true;
    engine.Frame();
    in.pointerHeld = false;
    in.pointerUp = true;
    engine.Frame();
    EXPECT_TRUE(field->isFocused());
    field->DeactivateInputField();
    EXPECT_EQ(rec->textInput, (std::vector<bool>{true, false}));
}

// Two engines in one process (tests, benchmarks): each frame's UI, input and text input stay with
// the engine running it, whichever of them was made last.
TEST(UIFrame, TwoEnginesInOneProcessKeepTheirUIAndInputApart) {
    struct Side {
        RecordingBackend* rec = nullptr;
        std::unique_ptr<Engine> engine;
        Clicker* hits = nullptr;
        InputField* field = nullptr;
        VirtualJoystick* stick = nullptr;
        // Window pixels of a canvas point given from the canvas centre (y up).
        Vector2 Window(Vector2 fromCentre) const {
            const Vector2 w = engine->input().windowSize;
            const float k = std::min(w.x / 1920.0f, w.y / 1080.0f);
            const Vector2 cs = w / k, p = cs * 0.5f + fromCentre;
            return {p.x * k, (cs.y - p.y) * k};
        }
        void Tap(Vector2 fromCentre) {
            InputState& in = engine->input();
            in.pointerPosition = Window(fromCentre);
            in.pointerDown = in.pointerHeld = true;
            engine->Frame();
            in.pointerHeld = false;
            in.pointerUp = true;
            engine->Frame();
        }
    };
    auto make = [](Vector2 window) {
        Side s;
        auto backend = std::make_unique<RecordingBackend>();
        s.rec = backend.get();
        s.engine = std::make_unique<Engine>(std::move(backend), 1);
        UISystem::Install(*s.engine);
        s.engine->input().windowSize = window;
        // Made between frames: the objects go into the newest world, this one.
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        s.hits = GameObject::Create("Hits")->AddComponent<Clicker>();
        GameObject* button = GameObject::Create("Button", canvas->transform);
        button->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
        button->GetComponent<RectTransform>()->SetAnchoredPosition({-400, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddCall(s.hits, "OnClick");
        GameObject* field = GameObject::Create("Field", canvas->transform);
        field->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
        field->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
        field->AddComponent<Image>();
        s.field = field->AddComponent<InputField>();
        s.stick = GameObject::Create("Stick")->AddComponent<VirtualJoystick>();
        return s;
    };
    Side a = make({960, 540});
    Side b = make({1280, 1024}); // the newest engine, with a taller canvas

    a.Tap({-400, 0});
    EXPECT_EQ(a.hits->clicks, 1);
    EXPECT_EQ(b.hits->clicks, 0);
    EXPECT_EQ(a.rec->last.canvasSize, Vector2(1920, 1080));
    EXPECT_EQ(a.rec->last.ui.size(), 1u); // its own canvas: the two images in one batch
    EXPECT_EQ(a.rec->last.ui[0].vertices.size(), 12u);

    b.Tap({400, 0});
    EXPECT_TRUE(b.field->isFocused());
    EXPECT_FALSE(a.field->isFocused());
    EXPECT_EQ(b.rec->textInput, std::vector<bool>{true});
    EXPECT_TRUE(a.rec->textInput.empty());
    EXPECT_EQ(b.rec->last.canvasSize, Vector2(1920, 1536));

    a.engine->input().keyHeld[static_cast<int>(KeyCode::D)] = true;
    a.engine->Frame();
    b.engine->Frame();
    EXPECT_EQ(a.stick->direction(), Vector2(1, 0));
    EXPECT_EQ(b.stick->direction(), Vector2(0, 0));
}

}  // namespace
