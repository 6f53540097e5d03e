#pragma once
// GLSL ES 3.00 sources of the renderer's programs. The scene programs share one vertex and one
// fragment source; defines pick the variant (LIT, TRANSPARENT, TEXTURED).
//
// Pixels are the cost on a phone and on a software renderer, so the work is done per vertex
// wherever that gives the same picture: the city is flat-shaded low-poly, so sun, sky and ground
// light are exact per vertex; fog grows linearly with view depth, so its factor interpolates
// exactly and only the clamp is left to the pixel.

namespace glr::shaders {

inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvShift;  // how far the texture has slid (blended items; else 0)

uniform mat4 uViewProj;
uniform vec4 uViewDepth;  // dot(uViewDepth, world) = distance in front of the camera
uniform vec2 uFogRange;   // start, 1 / (end - start)
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;

out vec4 vColor;   // lit colour and alpha
out float vFog;    // unclamped fog factor
#ifdef TEXTURED
out vec2 vUV;
#endif

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec4 albedo = aColor * iColor;
#ifdef LIT
    // For rotation x scale matrices the inverse transpose is M * S^-2.
    vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    float ndl = dot(n, uToSun);
    // Sun, plus hemisphere light (sky from above, warm bounce from the ground), plus a little
    // wrap on the shaded side so low-poly faces never go flat.
    vec3 light = uSunColor * (0.7 * max(ndl, 0.0) + 0.1 * max(-ndl, 0.0))
               + uAmbient * mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    // A soft shoulder instead of clipping: sunlit tops of bright toys stay coloured.
    vec3 c = albedo.rgb * light;
    vec3 over = max(c - 0.75, 0.0);
    c = min(c, 0.75) + 0.25 * (over / (over + 0.25));
    vColor = vec4(c, albedo.a);
#else
    vColor = albedo;
#endif
    vFog = (dot(uViewDepth, world) - uFogRange.x) * uFogRange.y;
#ifdef TEXTURED
    vUV = aUV + iUvShift.xy;
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSceneFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
in vec4 vColor;
in float vFog;
#ifdef TEXTURED
in vec2 vUV;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTexture, vUV) * vColor;
#else
    vec4 c = vColor;
#endif
    c.rgb = mix(c.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
#ifdef TRANSPARENT
    fragColor = c;
#else
    fragColor = vec4(c.rgb, 1.0);
#endif
}
)";

// Blob shadows: a soft dark disc on the ground under each object, stretched away from the sun.
// Drawn with multiplicative blending (the ground keeps its colour, only darker).
inline constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPos;      // the corner on the ground
layout(location = 1) in vec2 aLocal;    // -1 .. 1 across the blob
layout(location = 2) in float aStrength;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aLocal;
    vStrength = aStrength;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kBlobFragment = R"(
precision mediump float;
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    float d = clamp(1.0 - dot(vLocal, vLocal), 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, vStrength * d * (2.0 - d)); // dense core, soft rim
}
)";

// The sky: a low dome around the camera, its gradient worked out per vertex.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
    vec3 d = normalize(aDir);
    float up = max(d.y, 0.0);
    vec3 sky = mix(uSkyHorizon, uSkyTop, sqrt(up));
    float s = max(dot(d, uToSun), 0.0);
    float s4 = s * s; s4 *= s4;
    sky += uSunColor * (0.25 * s4 * s4);
    // Below the horizon the world fades into the fog colour, like distant ground (the clear
    // colour below the dome).
    vColor = d.y >= 0.0 ? sky : mix(uSkyHorizon, uFogColor, min(-d.y * 20.0, 1.0));
    vec4 p = uViewProj * vec4(aDir, 0.0); // a direction: the dome is infinitely far away
    gl_Position = vec4(p.xy, p.w * 0.999999, p.w); // just in front of the cleared depth
}
)";

inline constexpr const char* kSkyFragment = R"(
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Particles are camera-facing quads, or points for round sprites (drawn unturned: a point
// covers the same square of pixels as the quad would).
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 aCentre;     // the particle's world position
#ifdef POINTS
layout(location = 1) in float aSize;      // world units across
layout(location = 2) in vec4 aColor;
uniform float uPixelsPerUnit;             // pixels across of one unit at depth 1
#else
layout(location = 1) in vec2 aOffset;     // this corner, rotated and sized, along camera right / up
layout(location = 2) in vec2 aCorner;     // -0.5 .. 0.5, unrotated
layout(location = 3) in vec4 aColor;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUV;
#endif
uniform mat4 uViewProj;
uniform vec4 uViewDepth;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uAdditive;
out vec4 vColor;
void main() {
    // Fog per particle (they are small): additive light fades away, blended smoke takes the fog colour.
    float fog = clamp((dot(uViewDepth, vec4(aCentre, 1.0)) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    vColor = vec4(mix(mix(aColor.rgb, uFogColor, fog), aColor.rgb * (1.0 - fog), uAdditive), aColor.a);
#ifdef POINTS
    gl_Position = uViewProj * vec4(aCentre, 1.0);
    gl_PointSize = aSize * uPixelsPerUnit / gl_Position.w;
#else
    vec3 world = aCentre + uCamRight * aOffset.x + uCamUp * aOffset.y;
#ifdef TEXTURED
    vUV = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
#else
    vUV = aCorner * 2.0;
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
#endif
}
)";

// The default particle is a soft round puff worked out from the quad position: on a software
// renderer that is cheaper per pixel than a filtered texture fetch, and looks the same.
inline constexpr const char* kParticleFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
#ifdef POINTS
#ifdef TEXTURED
#define vUV gl_PointCoord
#else
#define vUV (gl_PointCoord * 2.0 - 1.0)
#endif
#else
in vec2 vUV;
#endif
in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = texture(uTexture, vUV) * vColor;
#else
    float a = clamp(1.0 - dot(vUV, vUV), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
#endif
}
)";

// The scene image, drawn at the render scale, stretched over the output as one rectangle of two
// triangles. Mesa's software renderer fills such a rectangle row by row on a fast path of its own
// when the image is in the window's byte order (BGRA, see EnsureSceneTarget), the sampler is highp
// (a lowp one puts half-float conversions in the shader, which that path refuses) and the texel
// is written as it is: the scene image is opaque throughout (cleared opaque, every blend keeps its
// alpha), and a vec4(rgb, 1.0) there comes out with red and blue swapped (Mesa 22). That path
// rounds the filter its own way: at most 2 levels off the general one in a channel.
inline constexpr const char* kPresentVertex = R"(
out vec2 vUV;
void main() {
    int i = gl_VertexID; // corners 0 1 2, then 0 2 3
    vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : -1.0, i >= 2 && i != 3 ? 1.0 : -1.0);
    vUV = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragment = R"(
precision mediump float;
uniform highp sampler2D uScene;
in vec2 vUV;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUV); }
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;    // canvas pixels, y down
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvas;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uCanvas.x * 2.0 - 1.0, 1.0 - aPos.y / uCanvas.y * 2.0, 0.0, 1.0);
}
)";

// UI variants: plain colour (no texture), colour x texture, and glyphs (coverage in red).
inline constexpr const char* kUiFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
#if defined(FONT)
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUV).r);
#elif defined(TEXTURED)
    fragColor = texture(uTexture, vUV) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

}  // namespace glr::shaders
