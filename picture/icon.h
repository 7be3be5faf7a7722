// The program's icon: its own picture of a surface, drawn for a small square. The page is not
// scaled down (its single dots would fall between the icon's pixels and leave speckle): every
// lit dot of the page is drawn anew at the icon's scale as a round pen stroke, the axes with a
// broader pen than the mesh from 32 px up, over it, and the strokes are smoothed.
#pragma once

#include "picture/picture.h"
#include "shell/graphics.h"

// The mesh distance ("Плотность сетки") the icon's page is drawn with at `size` pixels: the
// smaller the icon, the fewer the mesh lines.
double IconGridStep(int size);

// The icon, `size` x `size`, black: the lit part of the page, in the 4:3 shape it has on the
// screen, centred with a margin.
Picture IconOfPage(const Page& page, int size);
