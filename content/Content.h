#pragma once
// The game's content: the start scene "StartPanel" (build index 0, the scene the game opens on),
// the match scene "MainScene" (build index 1) and every template the game loads by resource path.
class Engine;

/// Registers the scenes and templates of the content folder with `engine`.
void RegisterContent(Engine& engine);
