// The Options window, the Help window and the console banner.
#pragma once

// The Options window over the picture: its rows show and change the program's Settings.
void OptionsDialog();
void HelpWindow(bool mousePresent);
void PrintBanner();

// The value text of an Options row for a number: fixed point, four decimals.
void FormatOptionValue(double value, char (&out)[32]);
