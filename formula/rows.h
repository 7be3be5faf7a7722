// The row evaluator: the formula in force at many points that share one variable.
//
// A mesh line is a row of points along which one variable steps and the other stays put.
// The evaluator calls the two the running variable (it runs through the same sequence in every
// row) and the fixed variable (one value for a whole row). What depends on the running
// variable alone is computed once for the sequence, what depends on the fixed one once a row,
// and only the rest at every point. Every value is the one the point evaluator gives, bit for
// bit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formula/plan.h"

// What one caller of the evaluator needs for itself: the values of the row in hand. Each
// thread that evaluates rows has its own.
struct RowScratch {
    std::array<double, MaxSlots> Scalars{}; // constants, and this row's values of the fixed part
    bool RowFallback = false;               // the fixed part divides by zero: 100 everywhere
    std::vector<double> Both;               // per slot that depends on both: one block of values
    std::vector<std::uint8_t> BothZeroDiv;  // per point of a block
    std::vector<double> Running;            // the running part of one block, when not kept whole
    std::vector<std::uint8_t> RunningZeroDiv;
    // The block whose running part Running holds: of the evaluator prepared as RunningOf, the
    // points RunningFirst .. RunningFirst + RunningCount - 1. Rows that go through the same
    // block one after the other compute it once.
    std::uint64_t RunningOf = 0;
    int RunningFirst = 0, RunningCount = 0;
};

struct RowEvaluator {
    enum class Along { X, Z }; // which of x and z is the running variable

    // Points go through the instructions in blocks of this many, so that the values of a
    // block (a few KiB a slot) stay in the first-level cache from one instruction to the next.
    static constexpr int BlockPoints = 512;

    // Takes the plan of the formula and the sequence of the running variable for the rows to
    // come (x unless told otherwise) and works out what depends on the sequence alone. The
    // evaluator keeps a pointer to both: they must stay as they are while it is used.
    void Prepare(const FormulaPlan& plan, const double* running, int n, Along along = Along::X);
    int Points() const { return N; }

    // y for every point of the sequence, the fixed variable being `fixed`.
    void Evaluate(double fixed, double* out);

    // The same in parts, for callers that share one prepared evaluator between threads or
    // want to stop between parts of a long row: StartRow once a row, then EvaluatePart for
    // the points first .. first + n - 1 (out[0] is the value of point `first`). Neither
    // changes the evaluator.
    void StartRow(RowScratch& s, double fixed) const;
    void EvaluatePart(RowScratch& s, int first, int n, double* out) const;

    // A rough cost of one point in nanoseconds, for callers that cut rows into parts of a
    // bounded time.
    double PointCost() const { return Cost; }

    // Whether the running part is kept for the whole sequence. When it is not, it is computed
    // block by block, and a caller that evaluates the same block (the same first point and
    // count, at most BlockPoints) for many rows in a row, on one scratch, computes it once:
    // sweeping the rows block by block costs about PointCost() - RunningCost() a point.
    bool KeepsRunning() const { return Kept; }
    double RunningCost() const { return Kept ? 0 : RunCost; }

  private:
    void EvaluateBlock(RowScratch& s, int first, int n, double* out) const;
    void ComputeRunning(int first, int n, double* values, std::uint8_t* zeroDiv,
                        std::size_t stride) const;

    const FormulaPlan* Source = nullptr; // the plan of the formula evaluated
    const double* Sequence = nullptr;    // the running variable's values
    int N = 0;
    std::uint16_t RunningSlot = SlotX, FixedSlot = SlotZ;
    Depends RunningKind = Depends::X, FixedKind = Depends::Z;
    bool Kept = false;           // the running part is kept for the whole sequence
    bool RunningDivides = false; // the part that depends on the running variable alone divides
    bool BothDivide = false;     // the part that depends on both divides
    int FinalBoth = -1; // the instruction that gives the result, when it is the last of both's
    double Cost = 1;
    double RunCost = 0;                       // of the running part, a point
    std::uint64_t Prepared = 0;               // this preparation, among all evaluators' (never 0)
    std::vector<int> RunningRow;              // slot -> its row of values in RunningValues, or -1
    std::vector<double> RunningValues;        // when kept: N values per slot of the running part
    std::vector<std::uint8_t> RunningZeroDiv; // when kept: per point, a division by zero there
    RowScratch Own;                           // the scratch of Evaluate
};
