#pragma once
// A letter-spacing effect for UI texts: each time the text's mesh is rebuilt, character k (the
// first being 0) moves right by k × `_textSpacing` local units. The count runs over the whole
// text: it does not restart at a line break and ignores the alignment, so centred or
// right-aligned text shifts right by the accumulated spacing. A negative spacing draws the
// characters closer together.
#include "platform/ui/UI.h"

class TextSpace : public BaseMeshEffect {
public:
    float _textSpacing = 1.0f;  ///< extra distance per character, in the text's local mesh units

    void ModifyMesh(VertexHelper& vh) override;
    /// The spacing is all the change depends on.
    bool MeshKey(std::string& key) const override {
        key.append(reinterpret_cast<const char*>(&_textSpacing), sizeof _textSpacing);
        return true;
    }

    FIELDS(TextSpace, _textSpacing)
};
