#pragma once
// The application as the game sees it: a request to quit, which the frame loop that runs
// the world (window or headless) honours after the current frame.
namespace tolvan::Application {

void Quit();
bool quitRequested();
void ClearQuit();  // for a loop that runs a world again, as tests do

// Frames per second the window aims for; -1 (the default) draws as fast as the display shows.
// A window waits out the rest of a frame that finished early; headless runs ignore it.
int targetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

}  // namespace tolvan::Application
