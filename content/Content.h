#pragma once
// The game's content: the match scene "MainScene" (build index 1) and every template the game
// loads by resource path. Build index 0 is kept for the start scene "StartPanel".
class Engine;

/// Registers the scenes and templates of the content folder with `engine`.
void RegisterContent(Engine& engine);
