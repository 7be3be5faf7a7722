// The formula compiler and evaluators: worked examples, refusals, and the fast forms bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/rows.h"
#include "tests/reference.h"

namespace {
// Token positions count from 1, so the copy starts one past the beginning of FormulaCode. A
// constant's token is a blank, which makes blanks in the result significant.
std::string Tokens(const CompiledFormula& f) {
    return std::string(f.FormulaCode.data() + 1, f.TokenCount);
}

// One accepted text and the record it must compile to. The token string shows each operand's role
// and not its typed letter: "z*t" becomes "x*z".
struct CompileCase {
    const char* Text;
    const char* Tokens;
    // Expected constants, keyed by the 1-based position of their blank token in the code. "x^2+1"
    // gives "x^ + ", so 2 stands at entry 3 and 1 at entry 5.
    std::map<int, double> Entries;
    // The two axis letters. The second is not simply the second letter typed: "A*B+2.5" gives AZ
    // and "z+a" gives ZT. A formula without a variable has two blanks.
    const char* Names;
};

// Two compiled formulas alike member by member (the record's padding holds nothing), the
// constants bit for bit.
bool SameFormula(const CompiledFormula& a, const CompiledFormula& b) {
    // Comparing bytes tells 0 from -0, which == on doubles would not, and lets equal NaN patterns
    // match.
    return a.FormulaCode == b.FormulaCode && a.TokenCount == b.TokenCount &&
           a.AxisNames == b.AxisNames &&
           std::memcmp(a.ConstTable.data(), b.ConstTable.data(), sizeof a.ConstTable) == 0;
}

// The less obvious rules pinned here: a leading minus is compiled as "0 -", so "-2" takes three
// tokens; spaces vanish even inside a number, so "1 2" is 12; an operand may follow a number
// without an operator, as in "2x"; and a function may stand without an operand, as in "X+SIN".
TEST(CompileFormula, WorkedExamples) {
    const CompileCase cases[] = {
        {"x^2+1", "x^ + ", {{3, 2}, {5, 1}}, "XZ"},
        {"-sin x", " -sx", {{1, 0}}, "XZ"},
        {"A*B+2.5", "x*z+ ", {{5, 2.5}}, "AZ"},
        {"z*t", "x*z", {}, "ZT"},
        {"T^2", "x^ ", {{3, 2}}, "XZ"},
        {"sin x * cos z", "sx*cz", {}, "XZ"},
        {"x*x - z/2", "x*x-z/ ", {{7, 2}}, "XZ"},
        {"3", " ", {{1, 3}}, "  "},
        {"2x", " x", {{1, 2}}, "XZ"},
        {"SINX+COSZ", "sx+cz", {}, "XZ"},
        {"1 2", " ", {{1, 12}}, "  "},
        {"XSINX", "xsx", {}, "XZ"},
        {"(", "x", {}, "XZ"},
        {"$+$", "x+x", {}, "XZ"},
        {"5.", " ", {{1, 5}}, "  "},
        {"-2", " - ", {{1, 0}, {3, 2}}, "  "},
        {"2SINX", " sx", {{1, 2}}, "XZ"},
        {"X+SIN", "x+s", {}, "XZ"},
        {"SIN-X", "s-x", {}, "XZ"},
        {"SIN COS X", "scx", {}, "XZ"},
        {"z+a", "x+z", {}, "ZT"},
        {"q*z", "x*z", {}, "QZ"},
    };
    for (const auto& c : cases) {
        CompiledFormula f{};
        ASSERT_TRUE(CompileFormula(c.Text, f)) << c.Text;
        EXPECT_EQ(Tokens(f), c.Tokens) << c.Text;
        EXPECT_EQ(f.TokenCount, std::strlen(c.Tokens)) << c.Text;
        for (auto [k, v] : c.Entries) EXPECT_EQ(f.ConstTable[k], v) << c.Text << " entry " << k;
        EXPECT_EQ(std::string(f.AxisNames.data(), 2), c.Names) << c.Text;
    }
}

TEST(CompileFormula, RejectionsLeaveTheFormulaUntouched) {
    // Several of these are close to accepted texts: "5." compiles but ".5" and "1.." do not, "2x"
    // compiles but "X2" does not, and a minus is taken at the start but not after an operator. "Z
    // Z" is refused just like "XX".
    const char* rejected[] = {"X+",    "*X",  "X*-1", "XY",   "X2",  "X+Y+W", "SIN(X)",
                              "1.2.3", ".5",  "-",    "X^-1", "--X", "XX",    "X.5",
                              "",      "   ", "1..",  "Z Z",  "x x"};
    // Starting from a real formula and not an empty record lets a refusal that had already written
    // some tokens or constants show up in the comparison.
    CompiledFormula before{};
    ASSERT_TRUE(CompileFormula("x^2+1", before));
    for (const char* text : rejected) {
        CompiledFormula f = before;
        EXPECT_FALSE(CompileFormula(text, f)) << text;
        EXPECT_TRUE(SameFormula(f, before)) << text;
    }
    // More than 255 tokens.
    std::string longText = "X";
    // One operand plus 127 pairs of operator and operand makes 1 + 2 * 127 = 255 tokens, the
    // longest accepted code. Another "+X" makes 257, and so does a leading minus, since it adds a
    // zero and an operator.
    for (int i = 0; i < 127; ++i) longText += "+X";
    CompiledFormula f{};
    EXPECT_TRUE(CompileFormula(longText, f));
    EXPECT_EQ(f.TokenCount, 255);
    EXPECT_FALSE(CompileFormula(longText + "+X", f));
    EXPECT_FALSE(CompileFormula("-" + longText, f));
}

// Compiles and installs the text, then requires EvaluateFormula to agree with the reference in
// every bit, so each value checked through it tests both evaluators. It replaces the global
// formula and leaves the new one installed. The check is EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
double Eval(const char* text, double x, double z = 0) {
    CompiledFormula f{};
    EXPECT_TRUE(CompileFormula(text, f)) << text;
    InstallFormula(f);
    const double fast = EvaluateFormula(x, z);
    const double ref = ReferenceEvaluate(f, x, z);
    EXPECT_EQ(std::memcmp(&fast, &ref, sizeof fast), 0) << text << " at " << x << ", " << z;
    return fast;
}

// A result above 65535 becomes 100, while large negative results stay: x*10000 gives 100 at 10 and
// -100000 at -10. A division by zero makes the whole result 100, so "5+1/X" at 0 is 100 and not
// 105. Powers chain from the left: 2^3^2 is 8^2 = 64. In "2X" only the 2 counts. A lone variable
// reads the first coordinate whatever its letter, so "z" at (3, 7) is 3.
TEST(EvaluateFormula, ValuesOfTheReduction) {
    const struct {
        const char* Text;
        double X, Z, Expected;
    } cases[] = {
        {"x^2+1", 3, 0, 10},    {"x", 3, 0, 3},          {"z", 3, 7, 3},
        {"1/x", 0, 0, 100},     {"x*10000", 10, 0, 100}, {"x*10000", -10, 0, -100000},
        {"65535", 0, 0, 65535}, {"65535.5", 0, 0, 100},  {"-70000", 0, 0, -70000},
        {"7", 1, 1, 7},         {"5+1/X", 0, 0, 100},    {"2^3^2", 0, 0, 64},
        {"2*3^2", 0, 0, 18},    {"X-1-1", 5, 0, 3},      {"2X", 123, 0, 2},
        {"X+2SINX", 1, 0, 3},   {"8/2*2", 0, 0, 8},      {"X-2+3", 4, 0, 5},
        {"1-2+3", 0, 0, 2},     {"-X^2", 3, 0, -9},      {"X^2", -3, 0, 9},
        {"X^3", -2, 0, -8},     {"X^Y", 0, 2, 0},        {"X^Y", 0, 0, 1},
        {"X+SIN", 4, 0, 4},     {"COS-X", 4, 0, -3},     {"1/0*X", 5, 5, 100},
    };
    // The tolerance is for powers, which go through exp and log and need not come out whole.
    // Without its operand SIN counts as 0 and COS as 1, so "COS-X" at 4 is 1 - 4 = -3.
    for (const auto& c : cases) EXPECT_NEAR(Eval(c.Text, c.X, c.Z), c.Expected, 1e-9) << c.Text;
    EXPECT_NEAR(Eval("-sin x * cos z + x^2", 0.5, 0.25), -0.214521, 1e-6);
    // From here equality is exact, which also fixes the order of the work: a function binds
    // tighter than any operator, so "SIN X^2" is the square of the sine and "SIN 2*X" is sin(2)
    // times x. Of chained functions the innermost is applied first.
    EXPECT_EQ(Eval("SIN X * COS Z", 0.3, 0.7), std::sin(0.3) * std::cos(0.7));
    EXPECT_EQ(Eval("SIN X + 2", 0.3), std::sin(0.3) + 2);
    EXPECT_EQ(Eval("SIN X^2", 0.3), std::exp(2 * std::log(std::sin(0.3))));
    EXPECT_EQ(Eval("SIN 2*X", 0.3), std::sin(2.0) * 0.3);
    EXPECT_EQ(Eval("SIN COS X", 0.3), std::sin(std::cos(0.3)));
    EXPECT_EQ(Eval("COS SIN X", 0.3), std::cos(std::sin(0.3)));
    EXPECT_EQ(Eval("SIN SIN X", 0.3), std::sin(std::sin(0.3)));
    EXPECT_TRUE(std::isnan(Eval("X^0.5", -4)));
    EXPECT_EQ(Eval("X^Y", 0, -1), 100); // +infinity is above 65535
    EXPECT_EQ(Eval("X^50", 10), 100);
    // The limit applies to the final result and not to steps on the way. Were the overflowing
    // power replaced by 100 first, this would give -100.
    EXPECT_EQ(Eval("0-X^400", 10), -INFINITY);
}

// A power has a real value only for a base above 0, a base of 0, and a negative base with a
// finite whole exponent; everything else, a NaN operand included, is not a number however it
// is chained on.
TEST(EvaluateFormula, PowersWithoutARealValueStayNotANumber) {
    // Several rows end in ^0 because std::pow returns 1 for any base to the power 0, NaN included.
    // Here the NaN must survive: at -4, "X^0.5" is NaN and the following ^0 keeps it. Infinity to
    // the power 0 is NaN as well, as "X^400^0^0" at 10 shows.
    const struct {
        const char* Text;
        double X, Z;
    } none[] = {
        {"X^0.5^0", -4, 0},     {"X^400^0^0", 10, 0},  {"X^401^0.5", -10, 0},
        {"X^401^COS2", -10, 0}, {"X^Z^0", -2, 0.5},    {"X^0.5^SIN 0", -4, 0},
        {"COS2^X^0", 0.5, 0},   {"X^Z", -2, INFINITY}, {"X^Z", -0.5, -INFINITY},
        {"X^Z", -2, NAN},       {"X^Z", NAN, 0},       {"X^Z^0", -INFINITY, 0.5},
    };
    for (const auto& c : none)
        EXPECT_TRUE(std::isnan(Eval(c.Text, c.X, c.Z))) << c.Text << " at " << c.X << ", " << c.Z;
    // The neighbouring cases that do have a value. COS2 is negative, but an exponent of 2 is
    // whole, so the chain ends in 1. 1e300 counts as whole and even, so -3 to that power is
    // positive infinity, which the limit turns into 100.
    const struct {
        const char* Text;
        double X, Z, Expected;
    } real[] = {
        {"X^Z", -2, 3, -8},      {"X^Z", -2, -2, 0.25}, {"X^Z", -2, 0, 1},
        {"COS2^X^0", 2, 0, 1},   {"X^2", -3, 0, 9},     {"0-X^401", -10, 0, 100},
        {"X^Z", -3, 1e300, 100}, {"X^0^0", -4, 0, 1},
    };
    for (const auto& c : real)
        EXPECT_NEAR(Eval(c.Text, c.X, c.Z), c.Expected, 1e-9) << c.Text << " at " << c.X;
    // A negative base gives the power of its magnitude, so x^2 is the same on both sides.
    EXPECT_EQ(Eval("X^2", -3), Eval("X^2", 3));
    // An odd exponent puts the sign back on the magnitude's power, exactly and not just within a
    // tolerance.
    EXPECT_EQ(Eval("X^3", -3), -Eval("X^3", 3));
    EXPECT_EQ(Eval("X^401", -10), -INFINITY);
}

TEST(InstallFormula, EachFormulaReplacesTheWholeOfTheOneBefore) {
    // The first formula of each pair leaves a plan a stale part of which would show through the
    // second: a constant division by zero (100 everywhere), more constants and slots, a longer
    // code, other axis letters.
    const struct {
        const char* First;
        const char* Then;
    } cases[] = {
        {"1/0", "x"},
        {"2^3*5 + sin 1 + x*z*7 - cos 2", "z"},
        {"x*x - z/2 + cos x", "3"},
        {"a*b + a/b", "1/0 + x"},
        {"sin x * cos z", "2/z*x"},
    };
    // The origin matters most: there the divisions by a variable in these formulas divide by zero.
    const double points[][2] = {{0, 0}, {1.5, 2}, {-3, 0.25}, {7, -1}};
    for (const auto& c : cases) {
        CompiledFormula first{}, then{};
        ASSERT_TRUE(CompileFormula(c.First, first)) << c.First;
        ASSERT_TRUE(CompileFormula(c.Then, then)) << c.Then;
        InstallFormula(first);
        // The values are dropped. Running the first formula leaves behind whatever evaluation
        // itself stores, so the second install has to replace that too.
        for (const auto& p : points) (void)EvaluateFormula(p[0], p[1]);
        InstallFormula(then);
        // Member by member: the record's padding holds nothing.
        EXPECT_TRUE(Formula.FormulaCode == then.FormulaCode &&
                    Formula.TokenCount == then.TokenCount && Formula.AxisNames == then.AxisNames &&
                    std::memcmp(Formula.ConstTable.data(), then.ConstTable.data(),
                                sizeof then.ConstTable) == 0)
            << c.First << " then " << c.Then;
        for (const auto& p : points) {
            const double fast = EvaluateFormula(p[0], p[1]);
            // The reference gets the record itself and not the installed state, so leftovers of
            // the first formula cannot affect both sides alike.
            const double ref = ReferenceEvaluate(then, p[0], p[1]);
            EXPECT_EQ(std::memcmp(&fast, &ref, sizeof ref), 0)
                << c.First << " then " << c.Then << " at " << p[0] << ", " << p[1];
        }
    }
}

// Formulas built from the whole language, joined or not, with every kind of token.
std::string RandomFormula(std::mt19937& rng) {
    // X and Z are listed twice to make variables more frequent. 65535 and 100000 lie at and above
    // the limit on results, and 0 brings divisions by zero and zero exponents.
    static const char* operands[] = {"X",   "Z",  "0",     "1",      "2", "0.5",
                                     "3.7", "10", "65535", "100000", "X", "Z"};
    static const char* ops[] = {"+", "-", "*", "/", "^"};
    std::uniform_int_distribution<int> len(1, 12), pick(0, 99);
    std::string s = pick(rng) < 15 ? "-" : "";
    const int n = len(rng);
    for (int i = 0; i < n; ++i) {
        while (pick(rng) < 25) s += pick(rng) < 50 ? "SIN " : "COS ";
        s += operands[pick(rng) % 12];
        if (i + 1 < n) {
            // The glued piece comes before the operator and may make the text invalid, as in
            // "X2+"; the caller skips what does not compile. After a number, a glued 2 just adds a
            // digit.
            if (pick(rng) < 5) s += pick(rng) < 50 ? "SIN" : "2"; // glued: 2X, XSIN ...
            s += ops[pick(rng) % 5];
        } else if (pick(rng) < 5) {
            s += "SIN";
        }
    }
    return s;
}

TEST(EvaluateFormula, FastEvaluatorEqualsTheReductionBitForBit) {
    // The fixed seed repeats the same formulas from run to run. Another standard library may give
    // others, since the standard leaves the distribution's algorithm open.
    std::mt19937 rng(20261222);
    // The values serve as both x and z, 17 * 17 = 289 pairs for each formula, including signed
    // zeros, infinities and NaN.
    const double points[] = {0,      -0.0,  1,      -1,       0.5,       -10, 10, 9.95, -3.3,
                             1e-300, 1e300, -1e300, INFINITY, -INFINITY, NAN, 2,  3};
    int formulas = 0;
    std::vector<double> xs(std::begin(points), std::end(points));
    std::vector<double> row(xs.size());
    for (int i = 0; i < 4000; ++i) {
        const std::string text = RandomFormula(rng);
        CompiledFormula f{};
        if (!CompileFormula(text, f)) continue;
        ++formulas;
        InstallFormula(f);
        RowEvaluator rows;
        // Neither call on the evaluator names a formula, so it has to be prepared after
        // InstallFormula, and anew for each one.
        rows.Prepare(xs.data(), static_cast<int>(xs.size()));
        for (double z : points) {
            rows.Evaluate(z, row.data());
            for (std::size_t k = 0; k < xs.size(); ++k) {
                const double ref = ReferenceEvaluate(f, xs[k], z);
                const double fast = EvaluateFormula(xs[k], z);
                // ASSERT ends the test at the first difference; otherwise one fault could print a
                // failure for every point of thousands of formulas.
                ASSERT_EQ(std::memcmp(&ref, &fast, sizeof ref), 0)
                    << text << " at " << xs[k] << ", " << z;
                ASSERT_EQ(std::memcmp(&ref, &row[k], sizeof ref), 0)
                    << text << " row at " << xs[k] << ", " << z;
            }
        }
    }
    // Refused texts are skipped silently, so this makes sure that over half of the 4000 were
    // really compared.
    EXPECT_GT(formulas, 2000);
}

TEST(EvaluateFormula, RowsEqualTheReductionAlongAMeshRow) {
    // Long rows go through the evaluator in blocks, and very long ones without keeping the
    // running part; rows along x and along z, whole and in parts. "x*z", "x" and "z" have no
    // running part at all.
    for (int n : {1, 400, 1537, 2001, 70001}) {
        std::vector<double> run;
        for (int i = 0; i < n; ++i) run.push_back(-10 + i * (20.0 / n));
        // An odd length has no sample at zero by itself: with n = 1537 the middle one would be
        // about -0.0065.
        run[n / 2] = 0; // where the divisions by x divide by zero
        for (const char* text :
             {"sin x * cos z", "x*x - z/2", "-sin x * cos z + x^2", "2^x/z", "0-1/x+z", "z/x+cos z",
              "2/z*x", "1/z+x", "x*z", "x", "z", "z/x*z"}) {
            CompiledFormula f{};
            ASSERT_TRUE(CompileFormula(text, f)) << text;
            InstallFormula(f);
            for (const auto along : {RowEvaluator::Along::X, RowEvaluator::Along::Z}) {
                const bool alongX = along == RowEvaluator::Along::X;
                RowEvaluator rows;
                rows.Prepare(run.data(), n, along);
                std::vector<double> whole(n), parts(n);
                RowScratch scratch;
                // A fixed coordinate of 0 makes a division by it fail along the entire row, not at
                // one sample only.
                for (double fixed : {-10.0, 0.0, 3.25}) {
                    rows.Evaluate(fixed, whole.data());
                    // StartRow sets the scratch up for this fixed value, so it must run again
                    // before the parts of each new row.
                    rows.StartRow(scratch, fixed);
                    // Parts of 999 leave a short last one: 2001 samples are cut into 999, 999 and
                    // 3. Together they must fill the same row as the single call.
                    for (int first = 0; first < n; first += 999)
                        rows.EvaluatePart(scratch, first, std::min(999, n - first),
                                          parts.data() + first);
                    // The longest row is checked at every seventh sample to save reference
                    // evaluations. Its last index, 70000, is a multiple of 7, so the end of the
                    // row is still checked.
                    for (int i = 0; i < n; i += (n > 5000 ? 7 : 1)) {
                        const double x = alongX ? run[i] : fixed, z = alongX ? fixed : run[i];
                        const double ref = ReferenceEvaluate(f, x, z);
                        ASSERT_EQ(std::memcmp(&ref, &whole[i], sizeof ref), 0)
                            << text << " n=" << n << " i=" << i << " along x " << alongX;
                        ASSERT_EQ(std::memcmp(&ref, &parts[i], sizeof ref), 0)
                            << text << " in parts, n=" << n << " i=" << i << " along x " << alongX;
                    }
                }
            }
        }
    }
}
} // namespace
