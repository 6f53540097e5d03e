#pragma once
// Pieces the front end's panels are drawn with: coins and frames.
#include <string>
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

namespace panelart {

/// A filled circle of `size` at `pos` from the parent's centre; lets the pointer through.
Image* Round(const std::string& name, Transform* parent, Vector2 pos, float size, Color color);
/// A gold coin: a rim, a face and a shine.
GameObject* Coin(const std::string& name, Transform* parent, Vector2 pos, float size);
/// An empty object of `size` centred on its parent, drawn as a frame of four bars `width` thick.
GameObject* Frame(const std::string& name, Transform* parent, Vector2 size, float width, Color color);

}  // namespace panelart
