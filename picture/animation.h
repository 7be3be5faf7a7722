// Every frame a run shows, as an animated GIF at the 4:3 shape of the window (giflib). The
// scripted host's watch hands each page on show to the writer as the program polls; a page
// that did not change since the last poll is no new frame.
#pragma once

#include <string>

// Starts a GIF of `width` pixels (width * 3 / 4 tall) at `path`; false when it cannot be
// written (or this build has no giflib), with the reason.
bool StartAnimation(const char* path, int width, std::string& why);

// Takes the page on show when it changed since the last look (from the watch).
void AnimationLook();

// Writes the last frame and closes the file; false when the file could not be written.
bool FinishAnimation(std::string& why);

// Frames written so far.
long AnimationFrames();
