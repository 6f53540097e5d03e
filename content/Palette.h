/*
 * Turns channel values of 0 to 255 into the float colours the rest of the program uses, and names
 * the shared ones. Rgb is evaluated at compile time for each constant, so the table costs no
 * start-up work and does not depend on the order in which files are initialised. Being inline, the
 * constants can sit in a header that many files include and still be one object each.
 */
#pragma once
// The toy-city palette: bright, saturated colours that read from a high camera, plus the few
// neutrals (glass, tyres, asphalt) the models are detailed with.
#include "platform/core/Transform.h"

namespace palette {

/// A colour from 0..255 channels.
constexpr Color Rgb(int r, int g, int b, int a = 255) {
    // The cast comes before the division, since integer division would turn every channel below
    // 255 into 0. Rgb(255, 150, 40) gives about (1.0, 0.59, 0.16, 1.0). Nothing is clamped, so
    // keep the arguments within 0 to 255.
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

// Neutrals.
inline constexpr Color kWhite = Rgb(255, 255, 255);
inline constexpr Color kOffWhite = Rgb(246, 242, 232);
inline constexpr Color kLightGrey = Rgb(206, 210, 218);
inline constexpr Color kGrey = Rgb(150, 156, 168);
inline constexpr Color kDarkGrey = Rgb(84, 90, 104);
inline constexpr Color kTyre = Rgb(46, 48, 56);
inline constexpr Color kGlass = Rgb(120, 196, 240);
inline constexpr Color kGlassDark = Rgb(70, 120, 170);
inline constexpr Color kSkin = Rgb(255, 214, 170);
inline constexpr Color kHair = Rgb(92, 62, 44);

// Brights.
inline constexpr Color kRed = Rgb(238, 70, 70);
inline constexpr Color kOrange = Rgb(255, 150, 40);
inline constexpr Color kYellow = Rgb(255, 214, 48);
inline constexpr Color kGold = Rgb(255, 196, 36);
inline constexpr Color kLime = Rgb(150, 220, 70);
inline constexpr Color kGreen = Rgb(72, 190, 90);
inline constexpr Color kDarkGreen = Rgb(46, 140, 74);
inline constexpr Color kTeal = Rgb(40, 196, 190);
inline constexpr Color kSky = Rgb(92, 176, 255);
inline constexpr Color kBlue = Rgb(60, 110, 230);
inline constexpr Color kPurple = Rgb(150, 96, 230);
inline constexpr Color kPink = Rgb(255, 120, 180);
inline constexpr Color kBrown = Rgb(160, 104, 62);
inline constexpr Color kWood = Rgb(206, 150, 92);
inline constexpr Color kOlive = Rgb(118, 140, 70);
inline constexpr Color kRoofRed = Rgb(214, 76, 60);

// The world around the city.
inline constexpr Color kGrass = Rgb(126, 206, 104);
inline constexpr Color kSea = Rgb(64, 170, 230);
inline constexpr Color kSand = Rgb(246, 224, 160);

// UI.
inline constexpr Color kPanel = Rgb(28, 36, 64, 200);
// Despite the name it is not fully opaque: an alpha of 240 is about 0.94.
inline constexpr Color kPanelSolid = Rgb(40, 52, 92, 240);
// Black at an alpha of about 0.59; with ordinary blending some 41 percent of what lies behind
// remains.
inline constexpr Color kDim = Rgb(0, 0, 0, 150);
inline constexpr Color kButtonGreen = Rgb(72, 200, 110);
inline constexpr Color kButtonBlue = Rgb(70, 150, 255);
inline constexpr Color kButtonOrange = Rgb(255, 160, 40);
inline constexpr Color kButtonGrey = Rgb(120, 130, 150);
inline constexpr Color kTextLight = Rgb(255, 255, 255);
inline constexpr Color kTextGold = Rgb(255, 216, 80);

}  // namespace palette
