#pragma once
// GLSL ES 3.00 sources of the renderer's programs. The scene programs share one vertex and one
// fragment source; defines pick the variant (LIT, TRANSPARENT, SHADOWS).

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

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform float uNormalOffset;

out vec4 vColor;
out vec2 vUV;
out vec3 vWorld;
#ifdef LIT
out vec3 vAmbient;
out vec3 vSun;
#ifdef SHADOWS
out vec3 vShadowCoord;
#endif
#endif

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vColor = aColor * iColor;
    vUV = aUV;
    vWorld = world.xyz;
#ifdef LIT
    // For rotation x scale matrices the inverse transpose is M * S^-2.
    vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    float ndl = dot(n, uToSun);
    vSun = uSunColor * max(ndl, 0.0);
    // Hemisphere light: sky from above, warm bounce from the ground, plus a little wrap on the
    // shaded side so low-poly faces never go flat black.
    vAmbient = uAmbient * mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y) + uSunColor * (0.12 * max(-ndl, 0.0));
#ifdef SHADOWS
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz;
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kSceneFragment = R"(
precision highp float;
precision highp sampler2DShadow;

uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;   // start, 1 / (end - start)
uniform vec2 uShadowTexel;

in vec4 vColor;
in vec2 vUV;
in vec3 vWorld;
#ifdef LIT
in vec3 vAmbient;
in vec3 vSun;
#ifdef SHADOWS
in vec3 vShadowCoord;
#endif
#endif

out vec4 fragColor;

#if defined(LIT) && defined(SHADOWS)
float Shadow() {
    vec3 c = vShadowCoord;
    vec2 edge = abs(c.xy - 0.5) * 2.0;
    float outside = max(edge.x, edge.y);
    if (outside >= 1.0 || c.z >= 1.0) return 1.0;
    vec2 o = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z))
            + texture(uShadowMap, vec3(c.xy + vec2( o.x, -o.y), c.z))
            + texture(uShadowMap, vec3(c.xy + vec2(-o.x,  o.y), c.z))
            + texture(uShadowMap, vec3(c.xy + vec2( o.x,  o.y), c.z));
    // Fade out towards the edge of the shadowed area instead of ending in a line.
    return mix(s * 0.25, 1.0, smoothstep(0.85, 1.0, outside));
}
#endif

void main() {
    vec4 albedo = texture(uTexture, vUV) * vColor;
#ifdef LIT
#ifdef SHADOWS
    vec3 light = vAmbient + vSun * Shadow();
#else
    vec3 light = vAmbient + vSun;
#endif
    vec3 color = albedo.rgb * light;
#else
    vec3 color = albedo.rgb;
#endif
    float fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    color = mix(color, uFogColor, fog);
#ifdef TRANSPARENT
    fragColor = vec4(color, albedo.a);
#else
    fragColor = vec4(color, 1.0);
#endif
}
)";

inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

inline constexpr const char* kShadowFragment = R"(
precision mediump float;
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(
uniform vec3 uCorner[3]; // world directions through the three corners of the covering triangle
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDir = uCorner[gl_VertexID];
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
in vec3 vDir;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(up, 0.55));
    float sun = max(dot(d, uToSun), 0.0);
    sky += uSunColor * (0.25 * pow(sun, 12.0) + 0.6 * pow(sun, 400.0));
    // Below the horizon the world fades into the fog colour, like distant ground.
    vec3 color = d.y >= 0.0 ? sky : mix(uSkyHorizon, uFogColor, clamp(-d.y * 6.0, 0.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;     // -0.5 .. 0.5
layout(location = 1) in vec4 iPosSize;    // world position, size
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iRotation;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    float c = cos(iRotation), s = sin(iRotation);
    vec2 r = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iPosSize.w;
    vec3 world = iPosSize.xyz + uCamRight * r.x + uCamUp * r.y;
    vUV = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform highp vec3 uCameraPos;
uniform vec3 uFogColor;
uniform highp vec2 uFogRange;
uniform float uAdditive;
in vec2 vUV;
in vec4 vColor;
in highp vec3 vWorld;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUV) * vColor;
    float fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    // Additive light fades away in fog; blended smoke takes the fog colour.
    c.rgb = mix(mix(c.rgb, uFogColor, fog), c.rgb * (1.0 - fog), uAdditive);
    fragColor = c;
}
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

inline constexpr const char* kUiFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform float uFontAtlas;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUV);
    // A glyph atlas holds coverage in red: the vertex colour with that much alpha.
    fragColor = uFontAtlas > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace glr::shaders
