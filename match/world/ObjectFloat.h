#pragma once
// A prop that bobs between where it starts and a low point at height `dis`, 0.007 units a frame.
#include "platform/core/GameObject.h"

class ObjectFloat : public Behaviour {
public:
    float dis = -0.3f;         ///< height of the low point (absolute)
private:
    Vector3 v{0.0f};           ///< the low point
    Vector3 startPos{0.0f};    ///< where the prop started
    bool isv = false;          ///< heading for the low point
    bool isStartPos = false;   ///< heading back to the start

public:
    FIELDS(ObjectFloat, dis, v, startPos, isv, isStartPos)

protected:
    void Start() override;
    void Update() override;
};
