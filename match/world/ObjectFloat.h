#pragma once
// A prop that bobs between where it starts and a low point at height `dis`, 0.007 units a frame.
//
// A harbour has some 80 of them. With a FloatPass on the map they bob in one pass a frame
// (platform/core/Pass.h), each exactly as its own update would, in the order they joined. What a
// boat's bob moves is read during the frame's updates only by the physics queries and by a shake
// on the boat itself, which comes after it; so where in the frame it bobs does not matter.
// Without a FloatPass each prop bobs itself.
#include "platform/core/GameObject.h"
#include "platform/core/Pass.h"

class ObjectFloat : public Behaviour {
public:
    float dis = -0.3f;         ///< height of the low point (absolute)
private:
    Vector3 v{0.0f};           ///< the low point
    Vector3 startPos{0.0f};    ///< where the prop started
    bool isv = false;          ///< heading for the low point
    bool isStartPos = false;   ///< heading back to the start
    PassSeat seat_;            ///< in the float pass

public:
    FIELDS(ObjectFloat, dis, v, startPos, isv, isStartPos)

    /// This frame's bob (what its update does).
    void Bob();

protected:
    void Start() override;
    void Update() override;
};

/// Bobs the floating props of its world in one pass a frame (see ObjectFloat).
class FloatPass final : public Pass<FloatPass, ObjectFloat, std::monostate> {
public:
    COMPONENT(FloatPass)

protected:
    void Update() override;
};
