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

// The terms of y are ScaledY times Hy and times Vy. D is a double or a vector of doubles (the
// kernels' lanes): the same operations either way.
template <class D> [[gnu::always_inline]] inline D ScaledY(D y, D zoom, D yMin) {
    return zoom * y - yMin;
}

template <class D>
[[gnu::always_inline]] inline D HorizontalSum(D xTerm, D scaledY, D hy, D zTerm) {
    return (xTerm + scaledY * hy) + zTerm;
}

template <class D> [[gnu::always_inline]] inline D VerticalSum(D xTerm, D scaledY, D vy, D zTerm) {
    return (scaledY * vy + xTerm) + zTerm;
}
