// The formula compiler: typed text to the token string in force, or a refusal that changes nothing.
#include <cstdlib>
#include <string>

#include "formula/formula.h"

// Each piece of the compile below is a function of its own; CompileFormula calls them in turn
// and stops at the first that refuses the text.
namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}
bool IsFunctionAt(const std::string& s, std::size_t i) {
    return s.compare(i, 3, "SIN") == 0 || s.compare(i, 3, "COS") == 0;
}
bool IsVariableToken(char t) {
    return t == TokenX || t == TokenZ;
}

// The letters of the variables, in order of first appearance.
struct Variables {
    int Count = 0;
    char First = 0, Second = 0;
};

// The text as the compiler reads it: letters in upper case, no blanks.
std::string NormaliseText(std::string_view input) {
    std::string text;
    text.reserve(input.size());
    for (char c : input) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        text += c;
    }
    return text;
}

// Collects the variables' letters: any character that is not a digit, a point, an operator or
// part of SIN or COS is one. A formula has at most two, so a third refuses the text.
bool FindVariables(const std::string& text, Variables& v) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsDigit(c) || c == '.' || IsOperator(c)) {
            ++i;
        } else if (IsFunctionAt(text, i)) {
            i += 3;
        } else {
            if (!((v.Count >= 1 && c == v.First) || (v.Count == 2 && c == v.Second))) {
                if (v.Count == 2) return false;
                (v.Count == 0 ? v.First : v.Second) = c;
                ++v.Count;
            }
            ++i;
        }
    }
    return true;
}

// Appends one token; false when the token string is full.
bool Append(CompiledFormula& f, char token) {
    if (f.TokenCount >= MaxTokens) return false;
    f.FormulaCode[++f.TokenCount] = token;
    return true;
}

// Turns the text into tokens, the k-th token at position k of the code and a number's value
// beside it. Refuses a number with two points, and a point that no digit leads into.
bool BuildTokenString(const std::string& text, const Variables& v, CompiledFormula& f) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsDigit(c)) {
            std::size_t end = i;
            int points = 0;
            while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) {
                if (text[end] == '.') ++points;
                ++end;
            }
            if (points > 1) return false;
            const std::string run = text.substr(i, end - i);
            if (!Append(f, TokenNumber)) return false;
            f.ConstTable[f.TokenCount] = std::strtod(run.c_str(), nullptr);
            i = end;
        } else if (IsOperator(c)) {
            if (!Append(f, c)) return false;
            ++i;
        } else if (IsFunctionAt(text, i)) {
            if (!Append(f, text[i] == 'S' ? TokenSin : TokenCos)) return false;
            i += 3;
        } else if (c != '.' && v.Count >= 1 && c == v.First) {
            if (!Append(f, TokenX)) return false;
            ++i;
        } else if (c != '.' && v.Count == 2 && c == v.Second) {
            if (!Append(f, TokenZ)) return false;
            ++i;
        } else {
            return false; // a point with no digit before it
        }
    }
    return true;
}

// A formula may open with a minus: it becomes 0 minus what follows, so the evaluator meets only
// operators with two operands. Every token and its value move up one place for the 0.
bool PutZeroBeforeLeadingMinus(CompiledFormula& f) {
    if (f.TokenCount == 0 || f.FormulaCode[1] != '-') return true;
    if (f.TokenCount >= MaxTokens) return false;
    for (int k = f.TokenCount; k >= 1; --k) {
        f.FormulaCode[k + 1] = f.FormulaCode[k];
        f.ConstTable[k + 1] = f.ConstTable[k];
    }
    f.FormulaCode[1] = TokenNumber;
    f.ConstTable[1] = 0.0;
    ++f.TokenCount;
    return true;
}

// Whether the tokens make a formula the evaluator can reduce: no operator at either end, no two
// operators side by side, no variable followed straight by a variable or a number. An empty
// text is refused too, so that a formula in force always has a token.
bool TokensJoinProperly(const CompiledFormula& f) {
    const int n = f.TokenCount;
    if (n == 0) return false;
    if (IsOperator(f.FormulaCode[1]) || IsOperator(f.FormulaCode[n])) return false;
    for (int k = 1; k < n; ++k) {
        const char a = f.FormulaCode[k], b = f.FormulaCode[k + 1];
        if (IsOperator(a) && IsOperator(b)) return false;
        if (IsVariableToken(a) && (IsVariableToken(b) || b == TokenNumber)) return false;
    }
    return true;
}

// The letters the axes are drawn with: none for a constant, X and Z for one variable whatever
// its letter, and for two the user's first letter beside Z (T when the first is Z itself).
void SetAxisNames(const Variables& v, CompiledFormula& f) {
    if (v.Count == 0) {
        f.AxisNames = {' ', ' '};
    } else if (v.Count == 1) {
        f.AxisNames = {'X', 'Z'};
    } else {
        f.AxisNames = {v.First, v.First == 'Z' ? 'T' : 'Z'};
    }
}
} // namespace

bool CompileFormula(std::string_view input, CompiledFormula& out) {
    const std::string text = NormaliseText(input);
    Variables variables;
    if (!FindVariables(text, variables)) return false;
    CompiledFormula f{};
    if (!BuildTokenString(text, variables, f)) return false;
    if (!PutZeroBeforeLeadingMinus(f)) return false;
    if (!TokensJoinProperly(f)) return false;
    SetAxisNames(variables, f);
    out = f;
    return true;
}
