/*
 * Translates material shader names to shader kinds and back. Names must match exactly; any other
 * becomes Standard, so an unknown name doesn't survive the round trip.
 */
#include "platform/render/RenderList.h"

namespace render {

ShaderKind ShaderFromName(const std::string& name) {
    if (name == "Unlit/Texture") return ShaderKind::UnlitTexture;
    if (name == "Legacy Shaders/Transparent/Diffuse") return ShaderKind::TransparentDiffuse;
    return ShaderKind::Standard;
}

const char* ShaderName(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::UnlitTexture: return "Unlit/Texture";
    case ShaderKind::TransparentDiffuse: return "Legacy Shaders/Transparent/Diffuse";
    case ShaderKind::Standard: break;
    }
    return "Standard";
}

}  // namespace render
