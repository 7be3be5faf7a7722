// The texts in both languages, as code page 866, and the choice between them.
#include "texts/texts.h"

#include <cstdlib>

#include "texts/cp866.h"

namespace {
// Holds two sets of fixed texts and switches between them by repointing shared views. Cp866Literal
// turns the Russian ones from UTF-8 into single bytes while the program is being built, so nothing
// is decoded at run time. The public variables start on the Russian set, and SelectTexts
// overwrites those that differ by language and records the choice. The views point into constants
// that last as long as the program, so a switch copies no characters and frees nothing.
constexpr Cp866Literal
    Menu("Invert   Size+   Size-   Refresh   Scroll   Options   Help   Input   Exit");

// The trailing spaces pad each label to 17 characters. This one is 31 bytes of UTF-8 in the source
// (14 letters of two bytes and 3 spaces) but 17 once converted, so View() goes by Length and not
// by the size of the array.
constexpr Cp866Literal Label1("Плотность сетки  ");
constexpr Cp866Literal Label2("Плотность линий  ");
constexpr Cp866Literal Label3("Угол поворота    ");
constexpr Cp866Literal Label4("Величина сдвига  ");
constexpr Cp866Literal Label5("Обозначение осей ");

constexpr Cp866Literal Help1("Програмный комплекс для построения");
constexpr Cp866Literal Help2("   трехмерных графиков функций.");
constexpr Cp866Literal Help3("         Клавиши управления:");
constexpr Cp866Literal Help4("1,2,3,4,6,7,8 перемещение и поворот,");
constexpr Cp866Literal Help5("*   инверсия функции,");
constexpr Cp866Literal Help6("+,- изменение масштаба,");
constexpr Cp866Literal Help7("<Enter> возврат в исходное положение");
constexpr Cp866Literal Help8("<Esc> выход из программы,");
constexpr Cp866Literal Help9("<Scroll> включение режима скроллинга");
constexpr Cp866Literal Help10("<F1> вызов помощи");
constexpr Cp866Literal Help11("<F2> настройки,");
constexpr Cp866Literal Help12("<F3> ввод функции.");

constexpr Cp866Literal Banner1("Програмный комплекс для построения трехмерных графиков функций.");
constexpr Cp866Literal Banner2("Версия 1.0   Собрано разработчиками plot3d, 2026");

constexpr Cp866Literal Formula("Функция");
constexpr Cp866Literal Options("Options");
constexpr Cp866Literal Footer("<Esc> для выхода.");
constexpr Cp866Literal HelpT("Help");

// The English texts: plain ASCII, which code page 866 shares.
constexpr std::array<std::string_view, 5> EnglishLabels = {"Grid density     ", "Line density     ",
                                                           "Rotation angle   ", "Shift size       ",
                                                           "Axis names       "};
// The order matches RussianHelp line for line. One entry too many stops the build, but one too few
// compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, 12> EnglishHelp = {"A package for drawing the graphs of",
                                                          "   functions in three dimensions.",
                                                          "           Control keys:",
                                                          "1,2,3,4,6,7,8 move and turn,",
                                                          "*   invert the function,",
                                                          "+,- change the scale,",
                                                          "<Enter> back to the first position",
                                                          "<Esc> leave the program,",
                                                          "<Scroll> turn scrolling mode on",
                                                          "<F1> this help,",
                                                          "<F2> options,",
                                                          "<F3> enter a function."};
constexpr std::array<std::string_view, 2> EnglishBanner = {
    "A package for drawing the graphs of functions in three dimensions.",
    "Version 1.0   Built by the plot3d developers, 2026"};
constexpr std::string_view EnglishFormulaTitle = "Function";
constexpr std::string_view EnglishFooter = "<Esc> to leave.";

// These views point into the literals above, which works in a constant because namespace-scope
// constants have static storage.
constexpr std::array<std::string_view, 5> RussianLabels = {
    Label1.View(), Label2.View(), Label3.View(), Label4.View(), Label5.View()};
constexpr std::array<std::string_view, 12> RussianHelp = {
    Help1.View(), Help2.View(), Help3.View(), Help4.View(),  Help5.View(),  Help6.View(),
    Help7.View(), Help8.View(), Help9.View(), Help10.View(), Help11.View(), Help12.View()};
constexpr std::array<std::string_view, 2> RussianBanner = {Banner1.View(), Banner2.View()};
} // namespace

// The initialisers from here to HelpTitle are constant expressions, so the Russian texts are in
// place before any code runs, even without a call to SelectTexts. MenuText, OptionsTitle and
// HelpTitle are not touched by SelectTexts.
std::string_view MenuText = Menu.View();
std::array<std::string_view, 5> OptionLabels = RussianLabels;
std::array<std::string_view, 12> HelpLines = RussianHelp;
std::array<std::string_view, 2> BannerLines = RussianBanner;
std::string_view FormulaTitle = Formula.View();
std::string_view OptionsTitle = Options.View();
std::string_view OptionsFooter = Footer.View();
std::string_view HelpTitle = HelpT.View();

namespace {
// Has to agree with the initial values above, which are the Russian set.
TextLanguage Selected = TextLanguage::Russian;
}

// Every text that differs by language is assigned on each call, so switching back and forth leaves
// no mixture. A view copied out earlier keeps showing the old language, though its bytes stay
// valid. There is no locking around the assignments.
void SelectTexts(TextLanguage language) {
    Selected = language;
    const bool english = language == TextLanguage::English;
    OptionLabels = english ? EnglishLabels : RussianLabels;
    HelpLines = english ? EnglishHelp : RussianHelp;
    BannerLines = english ? EnglishBanner : RussianBanner;
    FormulaTitle = english ? EnglishFormulaTitle : Formula.View();
    OptionsFooter = english ? EnglishFooter : Footer.View();
}

TextLanguage SelectedTexts() {
    return Selected;
}

TextLanguage TextLanguageNamed(std::string_view name) {
    // substr from 0 accepts a shorter name, so "" and "e" simply compare unequal. The comparison
    // is case-sensitive: "EN" gives Russian.
    if (name.substr(0, 2) != "en") return TextLanguage::Russian;
    // At least two characters are certain here, and the size test comes first so that name[2] is
    // read only when a third exists. "en-US" passes on its '-', while "eng" falls through to
    // Russian.
    if (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.')
        return TextLanguage::English;
    return TextLanguage::Russian;
}

void SelectTextsFromEnvironment() {
    const char* name = std::getenv("PLOT3D_LANG");
    // getenv returns null for an unset variable, and a string_view must not be built from null,
    // hence the test before the call.
    SelectTexts(name ? TextLanguageNamed(name) : TextLanguage::Russian);
}
