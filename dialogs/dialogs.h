// The Options window, the Help window and the console banner.
#pragma once

#include <string_view>

#include "view/view.h"

void OptionsDialog(SettingsRecord& settings);
void EditOptionValue(SettingsRecord& settings, int item);
void HelpWindow(bool mousePresent);
void PrintBanner();

// The value text of an Options row for a number: fixed point, four decimals.
void FormatOptionValue(double value, char (&out)[32]);
