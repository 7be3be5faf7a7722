// The fixed texts of the program, as code page 866 bytes: the program's own Russian ones, or
// English ones of the same lengths where the windows need it (SelectTexts). The menu bar and
// the two windows' titles read the same in both.
#pragma once

#include <array>
#include <string_view>

extern std::string_view MenuText;
extern std::array<std::string_view, 5> OptionLabels; // 17 characters each: the values follow
extern std::array<std::string_view, 12> HelpLines;
extern std::array<std::string_view, 2> BannerLines;
extern std::string_view FormulaTitle; // "Функция", "Function"
extern std::string_view OptionsTitle;
extern std::string_view OptionsFooter;
extern std::string_view HelpTitle;

enum class TextLanguage { Russian, English };

// Puts the texts of `language` in place; Russian until told otherwise.
void SelectTexts(TextLanguage language);

// The language of the texts in place.
TextLanguage SelectedTexts();

// The language a PLOT3D_LANG value names: English for "en" and "en" followed by "_", "-" or
// "." and anything (en_GB.UTF-8), Russian for everything else, an empty value among them.
TextLanguage TextLanguageNamed(std::string_view name);

// Selects the texts the environment's PLOT3D_LANG names (Russian when it is not set).
void SelectTextsFromEnvironment();
