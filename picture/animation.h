// Every frame a run shows, as an animated GIF at the 4:3 shape of the window (giflib), written
// frame by frame as the run goes, within a bound on its frames and bytes. The scripted host's
// watch hands each page on show to the writer as the program polls; a page that did not
// change since the last poll is no new frame.
#pragma once

#include <string>

// What a GIF may grow to unless the caller says otherwise: at a tenth of a second a frame,
// five minutes of animation; and its bytes.
inline constexpr long DefaultMostGifFrames = 3000;
inline constexpr long long DefaultMostGifBytes = 256ll << 20;

struct AnimationBounds {
    long Frames = DefaultMostGifFrames;    // 0: no bound
    long long Bytes = DefaultMostGifBytes; // 0: no bound
};

// Why the GIF could not go on: its path could not be written, or it passed its bound.
enum class AnimationTrouble { None, Write, Bound };

// Starts a GIF of `width` pixels (width * 3 / 4 tall) at `path` (written as host/output_file
// writes a file: what was at the path stays until the GIF is complete); false when it cannot
// be written (or this build has no giflib), with the reason.
bool StartAnimation(const char* path, int width, std::string& why, AnimationBounds bounds = {});

// Takes the page on show when it changed since the last look (from the watch). Anything but
// None, with the reason, once the GIF cannot go on.
AnimationTrouble AnimationLook(std::string& why);

// Writes the last frame, completes the file and puts it in place; false when the file could not
// be written, with the reason.
bool FinishAnimation(std::string& why);

// Gives the GIF up: nothing of it stays at its path.
void AbandonAnimation();

// Frames written so far.
long AnimationFrames();
