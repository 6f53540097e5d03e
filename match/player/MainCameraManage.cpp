/*
 * Copies the player's position to the camera pivot at setup and again after each frame's updates,
 * so movement made in them is included.
 */
#include "match/player/MainCameraManage.h"

void MainCameraManage::Awake() {
    if (GameObject* pivot = GameObject::Find("CameraPoint")) cameraPoint = pivot->transform;
    if (GameObject* p = GameObject::Find("Player")) player = p->transform;
    if (cameraPoint && player) cameraPoint->SetPosition(player->position());
}

void MainCameraManage::LateUpdate() {
    if (cameraPoint && player) cameraPoint->SetPosition(player->position());
}
