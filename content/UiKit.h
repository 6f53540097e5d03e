#pragma once
// Helpers for laying out UI in code: rectangles anchored to a point of their parent, panels,
// labels and buttons, in the 1920x1080 reference units of the canvas (y up, as anchoredPosition).
#include <string>
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

namespace ui {

// Anchor points on the parent rectangle (also used as pivots).
inline constexpr Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr Vector2 kTop{0.5f, 1.0f};
inline constexpr Vector2 kTopRight{1.0f, 1.0f};
inline constexpr Vector2 kLeft{0.0f, 0.5f};
inline constexpr Vector2 kCenter{0.5f, 0.5f};
inline constexpr Vector2 kRight{1.0f, 0.5f};
inline constexpr Vector2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vector2 kBottom{0.5f, 0.0f};
inline constexpr Vector2 kBottomRight{1.0f, 0.0f};

/// A root canvas object covering the reference resolution.
GameObject* CanvasRoot(const std::string& name, int sortingOrder = 0);
/// A rectangle of `size` whose pivot sits `pos` away from the `anchor` point of the parent.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 Vector2 pivot = kCenter);
/// A rectangle filling its parent, with its pivot at `pivot` of it.
GameObject* Fill(const std::string& name, Transform* parent, Vector2 pivot = kCenter);
/// Stretches `go` over its parent as Fill does (it gets a rectangle if it has none; its pivot is
/// kept) and puts it on the UI layer.
RectTransform* Stretch(GameObject* go);

/// Adds an image to an object.
Image* AddImage(GameObject* go, Color color, float cornerRadius = 0.0f, render::TextureId sprite = 0);
/// Adds a text to an object.
Text* AddText(GameObject* go, const std::string& text, int fontSize, Color color,
              TextAnchor alignment = TextAnchor::MiddleCenter);

/// Node + AddImage; the image lets the pointer through (set raycastTarget to block it).
Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
             float cornerRadius = 0.0f, Vector2 pivot = kCenter);
/// Node + AddText; texts don't catch the pointer.
Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& text, int fontSize, Color color, TextAnchor alignment = TextAnchor::MiddleCenter,
            Vector2 pivot = kCenter);

/// A rounded button with a centred caption (child "Text"), calling `method` on `target` by name
/// when pressed (nothing when target is null).
Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   Color color, const std::string& caption, int fontSize, Behaviour* target,
                   const std::string& method);

}  // namespace ui
