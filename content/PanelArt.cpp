/*
 * Builds small UI ornaments out of tinted panels: Round puts the circle sprite on a panel, Coin
 * stacks three such circles, and Frame sets four bars round an empty node. Coin and Frame return
 * the root object, so moving it moves the whole piece.
 */
#include "content/PanelArt.h"

#include "content/Palette.h"
#include "content/Sprites.h"
#include "content/UiKit.h"

namespace panelart {

using palette::Rgb;

Image* Round(const std::string& name, Transform* parent, Vector2 pos, float size, Color color) {
    Image* img = ui::Panel(name, parent, ui::kCenter, pos, {size, size}, color);
    img->sprite = sprites::Circle();
    return img;
}

GameObject* Coin(const std::string& name, Transform* parent, Vector2 pos, float size) {
    Image* rim = Round(name, parent, pos, size, Rgb(230, 150, 20));
    Round("Face", rim->transform, {0.0f, 0.0f}, size * 0.78f, palette::kGold);
    // Offsets and sizes are fractions of the coin's size: at 100 the shine is 26 wide and sits 14
    // left and 14 up.
    Round("Shine", rim->transform, {-size * 0.14f, size * 0.14f}, size * 0.26f, Rgb(255, 244, 190));
    return rim->gameObject;
}

GameObject* Frame(const std::string& name, Transform* parent, Vector2 size, float width, Color color) {
    GameObject* frame = ui::Node(name, parent, ui::kCenter, {0.0f, 0.0f}, size);
    Transform* f = frame->transform;
    // Half the width pulls each bar inwards, so the frame stays within size: at a height of 200
    // and a width of 10 the top bar covers 90 to 100.
    const float r = width * 0.5f;
    ui::Panel("Top", f, ui::kCenter, {0.0f, size.y * 0.5f - r}, {size.x, width}, color, r);
    ui::Panel("Bottom", f, ui::kCenter, {0.0f, -size.y * 0.5f + r}, {size.x, width}, color, r);
    ui::Panel("Left", f, ui::kCenter, {-size.x * 0.5f + r, 0.0f}, {width, size.y}, color, r);
    ui::Panel("Right", f, ui::kCenter, {size.x * 0.5f - r, 0.0f}, {width, size.y}, color, r);
    return frame;
}

}  // namespace panelart
