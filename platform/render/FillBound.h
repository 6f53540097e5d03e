#pragma once
// How much of the screen a translucent thing may cover. Blended pixels are shaded once per layer,
// and a phone's GPU or a software renderer is bound by them: a particle, sprite or effect that
// comes near the camera or grows over a large part of the view would cost a whole screen of
// blending per layer. These rules keep the cost of every translucent thing bounded however near
// or large it is: sprites shrink to a share of the view's height and fade out as they reach the
// near plane; effect bodies fade out as they grow over the view or as the camera comes inside
// them. Shares are fractions of the view's height, so the rules are the same at every resolution.
namespace render {

/// The largest share of the view's height a particle or sprite covers; bigger ones are shrunk.
inline constexpr float kMaxSpriteShare = 0.06f;
/// Sprites fade out over this many units in front of the near plane.
inline constexpr float kNearFade = 3.0f;
/// Effect bodies start to fade at this share of the view's height and are gone at the second.
inline constexpr float kBodyFadeStart = 0.8f;
inline constexpr float kBodyFadeEnd = 1.6f;
/// Where flat things on the ground (a tornado's base disc and rings) are gone: sooner, since seen
/// from above a disc covers far more of the picture than a funnel of its width, and a grown
/// rival's base under the camera would tint the whole view.
inline constexpr float kFlatFadeEnd = 1.3f;

/// The share of the view's height a thing `size` world units across covers at `depth` in front
/// of the camera; `focal` is the projection's y scale (1 / tan(half the vertical field of view)).
/// Anything at or behind the camera covers everything (a very large share).
float ViewShare(float size, float depth, float focal);

struct BoundedSprite {
    float size;  ///< world units across, at most kMaxSpriteShare of the view
    float alpha; ///< factor on its alpha: 0 at or before the near plane, 1 from kNearFade beyond it
};
BoundedSprite BoundSprite(float size, float depth, float focal, float nearPlane);

/// Factor on the alpha of an effect body `size` across whose centre lies `distance` from the
/// camera: 1 while it covers up to half of `fadeEnd` of the view (kBodyFadeStart by default), 0
/// from `fadeEnd` on, and 0 while the camera is inside it.
float BodyFade(float size, float distance, float focal, bool cameraInside, float fadeEnd = kBodyFadeEnd);

}  // namespace render
