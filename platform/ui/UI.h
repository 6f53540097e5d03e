#pragma once
// The UI canvas toolkit: rect transforms, texts, images, buttons, toggles, input fields, scroll
// views and the event system that routes the pointer to the topmost element under it.
//
// Coordinates: a canvas is 1920x1080 reference units, scaled to the window. A UI object's
// Transform localPosition is its pivot's offset from the parent's pivot in canvas units, y up;
// RectTransform keeps it in step with anchors and anchoredPosition. A canvas root sits with its
// pivot at (960, 540), so world positions of UI objects are canvas units too.
#include <functional>
#include <string>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/render/RenderList.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public Component {
public:
    FIELDS(RectTransform, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition)
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f};
    /// Sets anchoredPosition and moves the transform to match.
    void SetAnchoredPosition(Vector2 p);
    /// The rectangle in the object's local space (pivot at the origin, y up).
    Rect rect() const;
    /// The rectangle in canvas units, origin bottom left, y up (what hit tests use).
    Rect worldRect() const;
    /// Re-derives localPosition from anchors and anchoredPosition (layout pass).
    void ApplyLayout();
};

/// The root of a UI tree. Canvases draw after the 3D scene, lower sortingOrder first.
class Canvas final : public Behaviour {
public:
    FIELDS(Canvas, sortingOrder)
    int sortingOrder = 0;
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;
};

/// Base of everything drawn on a canvas.
class Graphic : public Behaviour {
public:
    Color color{1.0f};
    bool raycastTarget = true;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// The vertices of a text under construction: one quad of 4 vertices per drawn character, and
/// the triangle stream of 6 entries per quad in the order 0, 1, 2, 2, 3, 0.
class VertexHelper {
public:
    std::vector<render::UIVertex> vertices; ///< 4 per character, in local canvas units, y up
    int currentVertCount() const { return static_cast<int>(vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(vertices.size() / 4 * 6); }
    /// The triangle stream: a copy of the vertex of each index entry.
    std::vector<render::UIVertex> GetUIVertexStream() const;
    void SetUIVertex(const render::UIVertex& v, int index) { vertices.at(static_cast<size_t>(index)) = v; }
    render::UIVertex GetUIVertex(int index) const { return vertices.at(static_cast<size_t>(index)); }
};

/// A mesh effect: changes a text's vertices each time its mesh is rebuilt, before drawing.
class BaseMeshEffect : public Behaviour {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Text final : public Graphic {
public:
    FIELDS(Text, text, fontSize, alignment, color, outline, lineSpacing)
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool outline = true;       ///< a dark outline for readability over the 3D scene
    float lineSpacing = 1.0f;
    /// Builds the text mesh (layout, then every mesh effect on the object).
    void BuildMesh(VertexHelper& out);
};

class Image final : public Graphic {
public:
    FIELDS(Image, color, sprite, type, fillMethod, fillOrigin, fillAmount_)
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    render::TextureId sprite = 0; ///< 0 = plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float cornerRadius = 0.0f; ///< rounded corners, canvas units (drawn, not hit tested)
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1.
    void SetFillAmount(float f);

    float fillAmount_ = 1.0f;
};

/// A list of callbacks: persistent calls to a behaviour's method by name (survive cloning, shown
/// to the inspector) and runtime listeners.
class UIEvent {
public:
    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void AddCall(Behaviour* target, std::string method);
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke();
    std::vector<Ref<Behaviour>> targets;
    std::vector<std::string> methods;

private:
    std::vector<std::function<void()>> listeners_;
};

class Button final : public Behaviour {
public:
    FIELDS(Button, interactable, targetGraphic, onClick.targets, onClick.methods)
    bool interactable = true;
    Ref<Graphic> targetGraphic; ///< tinted when pressed or disabled
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    UIEvent onClick;
    /// Presses the button as a pointer would: does nothing unless interactable and visible.
    bool Press();

};

class ToggleGroup final : public Behaviour {
public:
    FIELDS(ToggleGroup, allowSwitchOff)
    bool allowSwitchOff = false;
};

class Toggle final : public Behaviour {
public:
    FIELDS(Toggle, isOn_, interactable, group, graphic)
    bool interactable = true;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic; ///< the check mark, shown while on
    std::vector<std::function<void(bool)>> onValueChanged;
    bool isOn() const { return isOn_; }
    /// Switches; others in the group switch off; listeners hear each change.
    void SetIsOn(bool on, bool notify = true);

    bool isOn_ = false;
};

class InputField final : public Behaviour {
public:
    FIELDS(InputField, text, characterLimit, textComponent, placeholder, interactable)
    std::string text;
    int characterLimit = 0; ///< in characters (code points); 0 = no limit
    Ref<Text> textComponent;
    Ref<Graphic> placeholder; ///< shown while the text is empty
    bool interactable = true;
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    /// Replaces the text as typing would (the limit applies; never splits a character).
    void SetTextAsTyped(const std::string& utf8);
    bool isFocused() const { return focused_; }

    bool focused_ = false;
};

/// Drags its content horizontally (and/or vertically) with the pointer.
class ScrollRect final : public Behaviour {
public:
    FIELDS(ScrollRect, content, horizontal, vertical)
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
};

/// Routes the pointer: a press goes to the topmost raycast-target element under it; presses on
/// UI never reach the world (the joystick asks IsPointerOverUI).
namespace EventSystem {
bool IsPointerOverUI();
/// Pointer position in canvas units (origin bottom left, y up).
Vector2 PointerCanvasPosition();
} // namespace EventSystem

/// Immediate-mode drawing for debug readouts, valid inside OnGUI.
struct GUIStyle {
    int fontSize = 14;
    Color textColor{1.0f};
};
namespace GUI {
/// Draws a label in a screen rectangle (window pixels, origin top left).
void Label(const Rect& screenRect, const std::string& text, const GUIStyle& style);
} // namespace GUI
