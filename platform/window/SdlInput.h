#pragma once
// Feeds SDL's keyboard, mouse and game-controller events into the input model.


union SDL_Event;

namespace tolvan {

enum class KeyCode : unsigned short;

KeyCode KeyFromSdl(int sdlKeycode);      // KeyCode::None for keys the game has no name for
// Opens controllers as they are plugged in; mouse positions are flipped to count from the bottom.
void FeedInput(const SDL_Event& event, int windowHeight);
// Every vibration the game asked for since the last call shakes the plugged-in controllers.
void RumbleControllers();

}  // namespace tolvan
