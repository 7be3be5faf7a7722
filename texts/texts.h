// The fixed texts of the program, as code page 866 bytes.
#pragma once

#include <array>
#include <string_view>

extern const std::string_view MenuText;
extern const std::array<std::string_view, 5> OptionLabels;
extern const std::array<std::string_view, 12> HelpLines;
extern const std::array<std::string_view, 2> BannerLines;
extern const std::string_view FormulaTitle; // "Функция"
extern const std::string_view OptionsTitle;
extern const std::string_view OptionsFooter;
extern const std::string_view HelpTitle;
