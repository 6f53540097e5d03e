/*
 * Drives the UI without a window: a test places elements on the canvas, writes pointer, key or
 * text state straight into the engine's input, then runs one frame so the UI reacts to it. Points
 * handed to the pointer helpers are offsets from the canvas centre and become window coordinates
 * before that frame. What would be drawn is read by collecting the UI batches on demand. SetUp has
 * to run first, because it installs the UI system and makes the canvas that MakeButton uses as
 * parent.
 */
#pragma once
// The UI tests' fixture: an engine on the null backend with the UI installed and one canvas, and
// the small behaviours and mesh effects the tests attach.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/device/Utf8.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"
#include "platform/ui/UISystem.h"

namespace uitest {

// A button reaches OnClick by its name through the CALLS list, so that entry and the string given
// to AddCall must stay the same.
class Clicker : public Behaviour {
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
    FIELDS(Clicker, clicks)
    CALLS(OnClick)
};

// Letter spacing as the game's effect does it: character k moves right by k * step.
class Spread : public BaseMeshEffect {
public:
    float step = 10.0f;
    FIELDS(Spread, step)
    void ModifyMesh(VertexHelper& vh) override {
        std::vector<render::UIVertex> stream = vh.GetUIVertexStream();
        // The stream holds six vertices per character (two triangles). Starting at 6 skips
        // character 0, whose shift would be 0. For i = 10, k = 1 and c = 4: vertex 7 is written,
        // moved by one step.
        for (size_t i = 6; i < stream.size(); ++i) {
            const int k = static_cast<int>(i / 6), c = static_cast<int>(i % 6);
            render::UIVertex v = stream[i];
            v.position.x += static_cast<float>(k) * step;
            // The mesh keeps four vertices per character. Stream corners 0, 1 and 2 are its first
            // three and corner 4 is its fourth; 3 and 5 repeat corners of the same quad, so they
            // are passed over.
            if (c < 3) vh.SetUIVertex(v, 4 * k + c);
            else if (c == 4) vh.SetUIVertex(v, 4 * k + 3);
        }
    }
};

// A mesh effect that always fails.
class Breaks : public BaseMeshEffect {
public:
    COMPONENT(Breaks)
    void ModifyMesh(VertexHelper&) override { throw std::runtime_error("broken"); }
};

inline int BrokenEffectLines() {
    int n = 0;
    // A matching line adds 1 through the bool. Taking the lines also removes them, so a second
    // call counts just what was logged since.
    for (const std::string& line : Debug::TakeLines()) n += line.find("Breaks on Label: broken") != std::string::npos;
    return n;
}

struct UITest : ::testing::Test {
    Engine engine{MakeNullBackend(), 1};
    GameObject* canvas = nullptr;

    void SetUp() override {
        Debug::SetEcho(false);
        // Throws away lines left by earlier tests, which would otherwise be counted in this one.
        Debug::TakeLines();
        UISystem::Install(engine);
        canvas = MakeCanvas("Canvas", 0);
    }
    static GameObject* MakeCanvas(const char* name, int order) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        go->AddComponent<RectTransform>();
        return go;
    }
    static GameObject* Ui(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    }
    static Image* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Color c = Color(1.0f)) {
        Image* img = Ui(name, parent, pos, size)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    Button* MakeButton(const char* name, Vector2 pos, Vector2 size, Clicker* target) {
        GameObject* go = Box(name, canvas, pos, size)->gameObject;
        auto* b = go->AddComponent<Button>();
        b->onClick.AddCall(target, "OnClick");
        return b;
    }
    // Canvas points: units from the canvas centre (the default anchors' reference), y up.
    Vector2 At(Vector2 fromCentre) const { return EventSystem::CanvasSize() * 0.5f + fromCentre; }
    void Press(Vector2 fromCentre) {
        InputState& in = engine.input();
        in.pointerPosition = EventSystem::CanvasToWindow(At(fromCentre));
        in.pointerDown = in.pointerHeld = true;
        engine.Frame();
    }
    // Leaves pointerHeld as it was: after Press this is a drag, without it a hover.
    void Move(Vector2 fromCentre) {
        InputState& in = engine.input();
        in.pointerPosition = EventSystem::CanvasToWindow(At(fromCentre));
        engine.Frame();
    }
    void Release(Vector2 fromCentre) {
        InputState& in = engine.input();
        in.pointerPosition = EventSystem::CanvasToWindow(At(fromCentre));
        in.pointerHeld = false;
        in.pointerUp = true;
        engine.Frame();
    }
    // Takes two frames, so the press and the release are seen one after the other.
    void Tap(Vector2 fromCentre) {
        Press(fromCentre);
        Release(fromCentre);
    }
    void Key(KeyCode k) {
        engine.input().keyDown[static_cast<int>(k)] = true;
        engine.Frame();
    }
    void Type(const std::string& s) {
        engine.input().textInput = s;
        engine.Frame();
    }
    static std::vector<render::UIBatch> Collect() {
        render::FrameData f;
        UISystem::Collect(f);
        return f.ui;
    }
    static std::vector<render::UIVertex> FontVertices(const std::vector<render::UIBatch>& batches) {
        std::vector<render::UIVertex> out;
        for (const auto& b : batches)
            if (b.isFontAtlas) out.insert(out.end(), b.vertices.begin(), b.vertices.end());
        return out;
    }
};

}  // namespace uitest
