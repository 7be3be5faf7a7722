// The projection of a point of the space onto the screen, written once for ScreenX and ScreenY,
// the axes and the row kernels.
//
// A point's horizontal sum is its x term, plus its y term, plus its z term; its vertical sum
// is its y term, plus its x term, plus its z term. Every caller adds them in this order, so
// that every path rounds the same sums to the same pixels.
#pragma once

#include "view/view.h"

// The horizontal and the vertical term of one coordinate.
struct ProjectionTerms {
    double H, V;
};

inline ProjectionTerms XTerms(const ViewStateRecord& v, double x) {
    const double xs = v.Zoom * x;
    return {(xs - v.XMin) * v.Hx, (xs - v.XMin) * v.Vx};
}

inline ProjectionTerms ZTerms(const ViewStateRecord& v, double z) {
    const double zs = v.Zoom * z;
    return {zs * v.Hz, zs * v.Vz};
}

// The terms of y are the scaled y times Hy and times Vy, and the sums add the terms in the order
// above. D is a double or a vector of doubles (the kernels' lanes): the same operations either
// way. The results come back through the first argument, so that no vector is passed or
// returned by value: a vector kernel is compiled for an instruction set these functions are not.
template <class D>
[[gnu::always_inline]] inline void ScaleY(D& scaledY, const D& y, const D& zoom, const D& yMin) {
    scaledY = zoom * y - yMin;
}

template <class D>
[[gnu::always_inline]] inline void SumAcross(D& t, const D& xTerm, const D& scaledY, const D& hy,
                                             const D& zTerm) {
    t = (xTerm + scaledY * hy) + zTerm;
}

template <class D>
[[gnu::always_inline]] inline void SumDown(D& t, const D& xTerm, const D& scaledY, const D& vy,
                                           const D& zTerm) {
    t = (scaledY * vy + xTerm) + zTerm;
}

// The sums of a point of a row, the running variable's terms given per point and the fixed
// one's per row: along x the running terms are the x terms, along z the z terms.
template <bool AlongX, class D>
[[gnu::always_inline]] inline void
RowSums(D& th, D& tv, const D& y, const D& hRunning, const D& vRunning, const D& zoom,
        const D& yMin, const D& hy, const D& vy, const D& hFixed, const D& vFixed) {
    D ys;
    ScaleY(ys, y, zoom, yMin);
    if constexpr (AlongX) {
        SumAcross(th, hRunning, ys, hy, hFixed);
        SumDown(tv, vRunning, ys, vy, vFixed);
    } else {
        SumAcross(th, hFixed, ys, hy, hRunning);
        SumDown(tv, vFixed, ys, vy, vRunning);
    }
}
