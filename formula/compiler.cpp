#include <cstdlib>
#include <string>

#include "formula/formula.h"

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
} // namespace

bool CompileFormula(std::string_view input, CompiledFormula& out) {
    // 1. Upper case, blanks removed.
    std::string text;
    text.reserve(input.size());
    for (char c : input) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        text += c;
    }

    // 2. The variables, in order of first appearance.
    int variables = 0;
    char first = 0, second = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsDigit(c) || c == '.' || IsOperator(c)) {
            ++i;
        } else if (IsFunctionAt(text, i)) {
            i += 3;
        } else {
            if (!((variables >= 1 && c == first) || (variables == 2 && c == second))) {
                if (variables == 2) return false;
                (variables == 0 ? first : second) = c;
                ++variables;
            }
            ++i;
        }
    }

    // 3. The token string; position k of the code is the k-th token.
    CompiledFormula f{};
    int n = 0;
    auto append = [&](char token) {
        if (n >= MaxTokens) return false;
        f.FormulaCode[++n] = token;
        return true;
    };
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
            if (!append(TokenNumber)) return false;
            f.ConstTable[n] = std::strtod(run.c_str(), nullptr);
            i = end;
        } else if (IsOperator(c)) {
            if (!append(c)) return false;
            ++i;
        } else if (IsFunctionAt(text, i)) {
            if (!append(text[i] == 'S' ? TokenSin : TokenCos)) return false;
            i += 3;
        } else if (c != '.' && variables >= 1 && c == first) {
            if (!append(TokenX)) return false;
            ++i;
        } else if (c != '.' && variables == 2 && c == second) {
            if (!append(TokenZ)) return false;
            ++i;
        } else {
            return false; // a point that does not continue a number
        }
    }
    if (n == 0) return false;

    // 4. A leading minus gets the operand 0 in front of it.
    if (f.FormulaCode[1] == '-') {
        if (n >= MaxTokens) return false;
        for (int k = n; k >= 1; --k) {
            f.FormulaCode[k + 1] = f.FormulaCode[k];
            f.ConstTable[k + 1] = f.ConstTable[k];
        }
        f.FormulaCode[1] = TokenNumber;
        f.ConstTable[1] = 0.0;
        ++n;
    }

    // 5. The token string must be joined properly.
    if (IsOperator(f.FormulaCode[1]) || IsOperator(f.FormulaCode[n])) return false;
    for (int k = 1; k < n; ++k) {
        const char a = f.FormulaCode[k], b = f.FormulaCode[k + 1];
        if (IsOperator(a) && IsOperator(b)) return false;
        if (IsVariableToken(a) && (IsVariableToken(b) || b == TokenNumber)) return false;
    }

    // 6. Count and axis letters.
    f.TokenCount = static_cast<std::uint16_t>(n);
    if (variables == 0) {
        f.AxisNames = {' ', ' '};
    } else if (variables == 1) {
        f.AxisNames = {'X', 'Z'};
    } else {
        f.AxisNames = {first, first == 'Z' ? 'T' : 'Z'};
    }
    out = f;
    return true;
}
