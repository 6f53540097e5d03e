#pragma once
// Small textures drawn by code: the glows, rings and chunks the tornado effects and pedestals
// are made of, and the round shapes of the HUD. White, so the material or particle colour
// paints them; the shape lives in the alpha channel.
#include "platform/render/RenderList.h"

namespace sprites {

render::TextureId Ring();      ///< a thin glowing ring with soft edges
render::TextureId Glow();      ///< a soft disc, brightest in the centre
render::TextureId Chunk();     ///< a hard-edged square chip (debris)
render::TextureId Star();      ///< a five-pointed star with a soft rim
render::TextureId Spark();     ///< a four-pointed twinkle
render::TextureId Circle();    ///< a filled circle with a crisp, anti-aliased edge (round buttons)

}  // namespace sprites
