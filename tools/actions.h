// Script steps named in words, for the picture renderer and the end-to-end tests:
//   text:sin x   types the text;  Enter Esc F1 F2 F3 Left Right Up Down Home End PgUp PgDn
//   Star Plus Minus Space Backspace (the keypad keys for Star, Plus and Minus);
//   ScrollLock;  mouse:X,Y or mouse:X,Y,BUTTONS.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/scripted/scripted.h"

std::optional<std::vector<ScriptStep>> ParseAction(const std::string& action);
