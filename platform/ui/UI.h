#pragma once
// The UI canvas toolkit: rect transforms, texts, images, buttons, toggles, input fields, scroll
// views and the event system that routes the pointer to the topmost element under it.
//
// Coordinates: a canvas is 1920x1080 reference units, scaled to the window. A UI object's
// Transform localPosition is its pivot's offset from the parent's pivot in canvas units, y up;
// RectTransform keeps it in step with anchors and anchoredPosition. A canvas root sits with its
// pivot at the canvas centre ((960, 540) in a 16:9 window), so world positions of UI objects are
// canvas units too (origin bottom left).
//
// Scaling to the window: the whole 1920x1080 reference area always fits the window (scale =
// min(width / 1920, height / 1080)); the canvas grows in the other direction to fill it, so a
// wider phone gets a wider canvas (2133x1080 on 20:9), a 4:3 tablet a taller one (1920x1440).
// Anchored elements follow the edges; centred panels stay centred and whole. The frame's
// canvasSize tells the renderer the same size.
//
// Setup: UISystem::Install(engine) (platform/ui/UISystem.h) hooks layout, input routing and
// drawing into an engine; the components work without it (tests, the driver).
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderList.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Placement of a UI element inside its parent's rectangle. anchorMin/anchorMax are fractions of
/// the parent's rectangle (equal: a fixed-size element; different: it stretches with the parent),
/// pivot is the fraction of the own rectangle the element turns and scales about, sizeDelta the
/// size beyond what the anchors span, anchoredPosition the pivot's offset from the anchor point.
///
/// The transform and the anchored position stay in step: the layout pass (every frame, before
/// the behaviours and again before drawing) writes localPosition from the anchors and
/// anchoredPosition, except when something moved the transform itself since the last pass
/// (SetLocalPosition, SetPosition, SetParent keeping world placement): then anchoredPosition is
/// read back from it. The pass visits only the elements that changed since it last saw them:
/// the setters below (and fields written through reflection) and a move of the element's own
/// transform mark the element, so an unchanged UI costs next to nothing.
class RectTransform final : public Component, private PositionWatcher {
public:
    COMPONENT(RectTransform)
    void VisitFields(FieldVisitor& v) override;
    RectTransform() = default;
    RectTransform(const RectTransform& o);
    RectTransform& operator=(const RectTransform&) = delete;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    /// These take effect at the next layout pass.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    /// Sets both anchors (for example (0, 0) and (1, 1) to fill the parent).
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    /// Sets anchoredPosition and moves the transform to match.
    void SetAnchoredPosition(Vector2 p);
    /// The rectangle in the object's local space (pivot at the origin, y up).
    Rect rect() const;
    /// The rectangle in canvas units, origin bottom left, y up (what hit tests use). For a
    /// turned or scaled element: the box around its corners.
    Rect worldRect() const;
    /// Re-derives localPosition from anchors and anchoredPosition, or reads anchoredPosition
    /// back when the transform was moved since the last pass (layout pass).
    void ApplyLayout();
    void OnWorldEnter() override;
    void OnWorldExit() override;

    /// What the layout pass last laid this element out from (its own fields, its transform's
    /// local x, y, its parent's rectangle) and whether that left it settled: laying it out again
    /// would change nothing. A copy starts unsettled, and so does an element after a sync
    /// outside the pass (SetAnchoredPosition, ApplyLayout). Also whether the element waits for
    /// the next pass, and where the pass last indexed it (a hint it checks).
    struct LaidOut {
        Vector2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
        Vector2 anchored{0.0f}, local{0.0f};
        Rect parentRect;
        bool settled = false;
        bool queued = false;
        uint32_t tree = 0, watch = 0;
        LaidOut() = default;
        LaidOut(const LaidOut&) {}
    };

private:
    friend struct UIInternal;
    /// `parentRect`, when given, receives the parent's rectangle the sync placed the element in.
    void Sync(bool anchoredWins, Rect* parentRect = nullptr);
    void PositionSet(Transform& t) override;
    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchoredPosition_{0.0f};
    Vector2 lastLocal_{0.0f};    ///< the local x, y this component last wrote or read
    Vector2 lastAnchored_{0.0f}; ///< anchoredPosition at that time
    bool inWorld_ = false;       ///< between OnWorldEnter and OnWorldExit
    LaidOut laidOut_;
};

/// The root of a UI tree. Canvases draw after the 3D scene, lower sortingOrder first; a canvas
/// nested under another canvas draws as part of it.
class Canvas final : public Behaviour {
public:
    /// ScreenSpaceOverlay: the canvas covers the window (its root is placed by the layout pass).
    /// WorldSpace: the canvas is an object in the 3D scene (a name label above a tornado): its
    /// transform places it, its RectTransform gives its size, and it is drawn as the main camera
    /// sees it, above the world and below the screen canvases. It takes no pointer input.
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    FIELDS(Canvas, sortingOrder, renderMode)
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;
    void OnWorldEnter() override;
    void OnWorldExit() override;
};

/// What a graphic keeps for drawing: a copy of the graphic starts without it.
template <class T>
class DrawingSlot {
public:
    DrawingSlot() = default;
    DrawingSlot(const DrawingSlot&) {}
    DrawingSlot& operator=(const DrawingSlot&) {
        cache.reset();
        return *this;
    }
    std::shared_ptr<T> cache;
};

/// Base of everything drawn on a canvas.
class Graphic : public Behaviour {
public:
    Color color{1.0f};
    bool raycastTarget = true; ///< takes pointer presses (and keeps them from the world)
    /// The rectangle of this graphic's RectTransform in canvas units (empty without one).
    Rect worldRect() const;

    /// The triangles it was last drawn as and what they were made from (drawing only).
    struct Drawn;
    DrawingSlot<Drawn> drawn_;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// The vertices of a text under construction: one quad of 4 vertices per drawn character, and
/// the triangle stream of 6 entries per quad in the order 0, 1, 2, 2, 3, 0.
/// Quad corners: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
class VertexHelper {
public:
    std::vector<render::UIVertex> vertices; ///< 4 per character, in local canvas units, y up
    int currentVertCount() const { return static_cast<int>(vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(vertices.size() / 4 * 6); }
    /// The triangle stream: a copy of the vertex of each index entry.
    std::vector<render::UIVertex> GetUIVertexStream() const;
    void SetUIVertex(const render::UIVertex& v, int index) { vertices.at(static_cast<size_t>(index)) = v; }
    render::UIVertex GetUIVertex(int index) const { return vertices.at(static_cast<size_t>(index)); }
    void Clear() { vertices.clear(); }
};

/// A mesh effect: changes a text's vertices each time its mesh is rebuilt, before drawing.
/// Effects on the text's object run in component order; disabled ones are skipped.
class BaseMeshEffect : public Behaviour {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    /// An effect whose change of a mesh depends on nothing but the mesh and what it appends to
    /// `key` says so by returning true: the text then keeps its mesh while its own fields and
    /// the keys of its effects stay the same. By default an effect may change the mesh for
    /// reasons of its own, and the text is built again each time it is drawn.
    virtual bool MeshKey(std::string& key) const {
        (void)key;
        return false;
    }
};

/// A UTF-8 text laid out in its RectTransform: wrapped at the rect's width (and at '\n'),
/// aligned by `alignment`, drawn from the UI font with an outline or a drop shadow. Characters
/// the font lacks (and every character when no font file could be read) draw as boxes.
class Text final : public Graphic {
public:
    FIELDS(Text, text, fontSize, alignment, color, outline, lineSpacing, wrap, shadow, raycastTarget)
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool outline = true;       ///< a dark outline for readability over the 3D scene
    float lineSpacing = 1.0f;
    bool wrap = true;          ///< break lines that are wider than the rect
    bool shadow = false;       ///< a drop shadow (drawn under the outline, if both)
    Color outlineColor{0.08f, 0.08f, 0.12f, 0.85f};
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 shadowOffset{2.0f, -2.0f}; ///< canvas units, y up
    /// Builds the text mesh (layout, then every mesh effect on the object).
    void BuildMesh(VertexHelper& out);
    /// Width and height the text needs unwrapped, in canvas units.
    Vector2 PreferredSize() const;

    /// The last drawn mesh and what it was made from (drawing only).
    struct MeshCache;
    DrawingSlot<MeshCache> meshCache_;
};

class Image final : public Graphic {
public:
    FIELDS(Image, color, sprite, type, fillMethod, fillOrigin, fillAmount_, fillClockwise, cornerRadius, sliceBorder,
           raycastTarget)
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    render::TextureId sprite = 0; ///< 0 = plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    /// 2 top, 3 left (where the filled arc starts).
    int fillOrigin = 0;
    bool fillClockwise = true;  ///< Radial360 direction
    float cornerRadius = 0.0f; ///< rounded corners, canvas units (drawn, not hit tested)
    /// Sliced: the sprite's border in texels (left, bottom, right, top); drawn at one canvas
    /// unit per texel, the centre and edges stretched.
    glm::vec4 sliceBorder{0.0f};
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1.
    void SetFillAmount(float f);

    float fillAmount_ = 1.0f;
};

/// Handlers that take one argument (an item number, a switch's new state), reached by name from
/// the persistent calls of buttons and toggles. A behaviour derives from this as well and lists
/// them with UI_ARG_CALLS(OnBuySkinButton, ...); the argument text is read as the handler's
/// parameter type (int, float, bool "true"/"false", or the text itself).
class ArgumentCalls {
public:
    virtual ~ArgumentCalls() = default;
    /// False when there is no such handler or the text does not read as its parameter.
    virtual bool CallWithArgument(std::string_view name, const std::string& arg) = 0;
};

namespace uicall {
bool Read(const std::string& s, int& out);
bool Read(const std::string& s, float& out);
bool Read(const std::string& s, bool& out);
inline bool Read(const std::string& s, std::string& out) { out = s; return true; }
template <class C, class A>
bool Apply(C* self, void (C::*method)(A), const std::string& arg) {
    std::decay_t<A> value{};
    if (!Read(arg, value)) return false;
    (self->*method)(value);
    return true;
}
}  // namespace uicall

#define TW_ARGCALL_ONE(n, m) \
    if (n == #m) return uicall::Apply(this, &std::remove_pointer_t<decltype(this)>::m, callArg);
#define UI_ARG_CALLS(...)                                                                   \
    bool CallWithArgument(std::string_view callName, const std::string& callArg) override { \
        TW_FOR_EACH(TW_ARGCALL_ONE, callName, __VA_ARGS__)                                  \
        return false;                                                                       \
    }

/// A list of callbacks: persistent calls to a behaviour's method by name, each with an optional
/// argument (survive cloning, shown to the inspector and the driver) and runtime listeners (not
/// copied when the object is cloned).
class UIEvent {
public:
    UIEvent() = default;
    UIEvent(const UIEvent& o) : targets(o.targets), methods(o.methods), args(o.args) {}
    UIEvent& operator=(const UIEvent& o) {
        targets = o.targets;
        methods = o.methods;
        args = o.args;
        listeners_.clear();
        return *this;
    }
    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    /// A call of `method` on `target`; with a non-empty `arg` the method takes it (ArgumentCalls).
    void AddCall(Behaviour* target, std::string method, std::string arg = "");
    void RemoveAllListeners() { listeners_.clear(); }
    /// Calls every persistent call (on targets still alive), then every listener. A call that
    /// throws is logged and the rest still run.
    void Invoke();
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    std::vector<Ref<Behaviour>> targets;
    std::vector<std::string> methods;
    std::vector<std::string> args; ///< "" where a call takes no argument

private:
    std::vector<std::function<void()>> listeners_;
};

/// A toggle's value-change callbacks: persistent calls by name that hear the new state (a
/// handler taking a bool through ArgumentCalls, or one without arguments), then listeners.
class ToggleEvent {
public:
    ToggleEvent() = default;
    ToggleEvent(const ToggleEvent& o) : targets(o.targets), methods(o.methods) {}
    ToggleEvent& operator=(const ToggleEvent& o) {
        targets = o.targets;
        methods = o.methods;
        listeners_.clear();
        return *this;
    }
    void AddCall(Behaviour* target, std::string method);
    void push_back(std::function<void(bool)> f) { listeners_.push_back(std::move(f)); }
    /// The persistent calls only / the listeners only (a toggle runs both, calls first).
    void Invoke(bool on);
    void InvokeListeners(bool on);
    std::vector<Ref<Behaviour>> targets;
    std::vector<std::string> methods;

private:
    std::vector<std::function<void(bool)>> listeners_;
};

class Button final : public Behaviour {
public:
    FIELDS(Button, interactable, targetGraphic, onClick.targets, onClick.methods, onClick.args)
    bool interactable = true;
    Ref<Graphic> targetGraphic; ///< tinted when pressed or disabled (the object's own graphic when empty)
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    UIEvent onClick;
    /// Presses the button as a pointer would: does nothing unless interactable and visible.
    bool Press();
    /// Held down by the pointer right now (drawn with pressedTint).
    bool isPressed() const;
};

class Toggle;

class ToggleGroup final : public Behaviour {
public:
    FIELDS(ToggleGroup, allowSwitchOff)
    bool allowSwitchOff = false;
    /// The live toggles of this group, in the order they joined the scene.
    std::vector<Toggle*> Toggles() const;
    bool AnyTogglesOn() const;
    /// Switches every toggle of the group off (allowed even without allowSwitchOff).
    void SetAllTogglesOff(bool notify = true);
};

/// A check box. In a group, switching one on switches the others off first (they hear false
/// before this one hears true); without allowSwitchOff the last one on stays on.
class Toggle final : public Behaviour {
public:
    FIELDS(Toggle, isOn_, interactable, group, graphic, onValueChanged.targets, onValueChanged.methods)
    bool interactable = true;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic; ///< the check mark, shown while on
    ToggleEvent onValueChanged;
    bool isOn() const { return isOn_; }
    /// Switches; others in the group switch off; listeners hear each change.
    void SetIsOn(bool on, bool notify = true);
    /// What a click does: flips the toggle unless it is the group's last one on.
    bool Click();
    void OnWorldEnter() override;
    void OnWorldExit() override;

    bool isOn_ = false;

private:
    friend struct UIInternal;
    bool inWorld_ = false;
};

/// A one-line text entry. Focused by a click (the backend's text input / IME goes on), edited
/// from the frame's typed text and the editing keys, left with Return, Escape or a press
/// elsewhere (onEndEdit). The text is always valid UTF-8 and never longer than characterLimit
/// code points when it comes from typing.
class InputField final : public Behaviour {
public:
    FIELDS(InputField, text, characterLimit, textComponent, placeholder, interactable)
    std::string text;
    int characterLimit = 0; ///< in characters (code points); 0 = no limit
    Ref<Text> textComponent;
    Ref<Graphic> placeholder; ///< shown while the text is empty
    bool interactable = true;
    Color selectionColor{0.65f, 0.8f, 1.0f, 0.6f};
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    /// Replaces the text as typing would (the limit applies; never splits a character).
    void SetTextAsTyped(const std::string& utf8);
    bool isFocused() const { return focused_; }
    /// Takes the keyboard (selecting the whole text) / gives it back (onEndEdit).
    void ActivateInputField();
    void DeactivateInputField();
    /// Inserts typed text at the caret, replacing the selection (limit applies).
    void Insert(const std::string& utf8);
    /// The editing keys: Backspace, Delete, Left, Right, Home, End.
    void HandleKey(KeyCode key);
    /// Caret and selection anchor, in code points from the start of the text.
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    void SetCaret(int position, bool keepSelection = false);
    void SelectAll();
    /// The text component's text: the text with the IME composition shown at the caret.
    std::string DisplayText(const std::string& composition) const;
    void OnWorldEnter() override;
    void OnWorldExit() override;

    bool focused_ = false;

private:
    friend struct UIInternal;
    void Commit(const std::u32string& cps);
    void ClampCaret(size_t length);
    int caret_ = 0;
    int anchor_ = 0;
    bool inWorld_ = false;
};

/// Drags its content horizontally (and/or vertically) with the pointer: a press anywhere on
/// the view (its own graphic or anything under it) that moves more than a few pixels becomes a
/// drag, and the button under the press no longer clicks. The content follows the pointer; no
/// inertia or clamping (what the game does on release is its own).
class ScrollRect final : public Behaviour {
public:
    FIELDS(ScrollRect, content, horizontal, vertical)
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    bool isDragging() const;
};

/// Routes the pointer: a press goes to the topmost raycast-target element under it; presses on
/// UI never reach the world (the joystick asks IsPointerOverUI).
namespace EventSystem {
bool IsPointerOverUI();
/// Pointer position in canvas units (origin bottom left, y up).
Vector2 PointerCanvasPosition();
/// The canvas size for the current window (1920x1080 or larger in one direction).
Vector2 CanvasSize();
/// Window pixels per canvas unit.
float CanvasScale();
/// Window pixels (origin top left, y down) to canvas units (origin bottom left, y up), and back.
Vector2 WindowToCanvas(Vector2 windowPixels);
Vector2 CanvasToWindow(Vector2 canvasUnits);
/// The object of the topmost raycast-target graphic at a point in canvas units, or nullptr.
GameObject* RaycastTopmost(Vector2 canvasPoint);
/// The button gamepad A presses (nullptr: none). Needs UISystem::Install.
void SetDefaultButton(Button* b);
Button* DefaultButton();
/// The input field that has the keyboard, or nullptr.
InputField* FocusedField();
} // namespace EventSystem

/// Immediate-mode drawing for debug readouts, valid inside OnGUI.
struct GUIStyle {
    int fontSize = 14;
    Color textColor{1.0f};
};
namespace GUI {
/// Draws a label in a screen rectangle (window pixels, origin top left), on top of all UI, in
/// this frame. Text from the top left corner, no wrapping, outlined.
void Label(const Rect& screenRect, const std::string& text, const GUIStyle& style);
/// What Label was asked to draw in the last GUI pass, kept until the next frame begins (tests,
/// the driver). Needs UISystem::Install.
struct QueuedLabel {
    Rect screenRect;
    std::string text;
    GUIStyle style;
};
std::vector<QueuedLabel> LabelsThisFrame();
} // namespace GUI
