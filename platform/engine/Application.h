#pragma once
// The application as the game sees it: a request to quit, which the frame loop that runs
// the world (window or headless) honours after the current frame.
namespace tolvan::Application {

void Quit();
bool quitRequested();
void ClearQuit();  // for a loop that runs a world again, as tests do

}  // namespace tolvan::Application
