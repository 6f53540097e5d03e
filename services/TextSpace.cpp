#include "services/TextSpace.h"

void TextSpace::ModifyMesh(VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
    // The triangle stream has 6 entries per character quad: vertices 0, 1, 2, 2, 3, 0.
    std::vector<render::UIVertex> stream = vh.GetUIVertexStream();
    int n = static_cast<int>(stream.size());
    if (n < 7) return; // at most one character
    for (int i = 6; i < n; i++) {
        int k = i / 6;
        render::UIVertex v = stream[static_cast<size_t>(i)];
        v.position.x += static_cast<float>(k) * _textSpacing;
        int corner = i % 6;
        if (corner <= 2) vh.SetUIVertex(v, 4 * k + corner);
        else if (corner == 4) vh.SetUIVertex(v, 4 * k + 3);
        // entries 3 and 5 repeat corners 2 and 0 and are not written back
    }
}
