// Saving what the screen shows (F12 in the desktop window): the 4:3 picture at 1280 x 960, as
// the picture renderer draws it, into the user's pictures folder.
#pragma once

#include <ctime>
#include <string>

#include "shell/graphics.h"

// Starts looking up the folder `xdg-user-dir PICTURES` names, in the background, so that the
// first save finds the answer ready. The lookup is made once; PicturesFolder waits for its
// answer at most PicturesLookupWaitMs, and without it goes on as if the tool had named none.
void StartPicturesFolderLookup();
inline constexpr int PicturesLookupWaitMs = 250;

// Looks, without waiting, whether the tool has ended, and takes its answer and its exit when it
// has (so that no ended child is left behind); a tool still running PicturesLookupMostMs after
// its start is ended. True while it still runs: a host looks again a little later.
bool PicturesFolderLookupRunning();
inline constexpr int PicturesLookupMostMs = 10'000;

// Forgets the lookup (ending a tool still running), as when the program starts.
void ResetPicturesFolderLookup();

// The user's pictures folder: XDG_PICTURES_DIR, else what `xdg-user-dir PICTURES` names,
// else ~/Pictures, else the working directory in full (the first of them that is a folder; an
// XDG_PICTURES_DIR that is set is made when it is missing, and passed over only when it
// cannot be made).
std::string PicturesFolder();

// folder/plot3d-YYYYMMDD-HHMMSS in local time: the picture's name is this with ".png", or with
// -2, -3 ... before ".png" when that name is taken, up to MostPictureNames names.
std::string PictureFileStem(const std::string& folder, std::time_t when);
inline constexpr int MostPictureNames = 1000;

// Saves the page under a name nothing has (never over a file, never through a link); the words
// for the title: "saved PATH" with the path in full, or why it could not be saved.
std::string SavePicture(const Page& page, std::time_t when);
