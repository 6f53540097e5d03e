#pragma once
// The start scene "StartPanel" and the front end's templates ("UI/Select_Panel",
// "UI/MsgResult_Panel", "UI/EscPanel").
namespace scenes {

/// Builds the start scene: the start screen with StartUI, its panels, "Canvas_Overlay", the
/// weather "WEffectS" and the 3D backdrop with the scene's camera and audio listener.
void BuildStartScene();
/// Registers the front end's templates.
void RegisterStartTemplates();

}  // namespace scenes
