// The Options window, the Help window and the console banner.
#pragma once

// The Help window's area on the screen; the pointer outside it closes the window.
inline constexpr int HelpLeft = 170, HelpTop = 50, HelpRight = 470, HelpBottom = 170;
constexpr bool OutsideHelpWindow(int x, int y) {
    return x > HelpRight || x < HelpLeft || y < HelpTop || y > HelpBottom;
}

// The Options window over the picture: its rows show and change the program's Settings.
void OptionsDialog();
void HelpWindow(bool mousePresent);
void PrintBanner();

// The value text of an Options row for a number: fixed point, four decimals.
void FormatOptionValue(double value, char (&out)[32]);
