#pragma once

// Times the editor as a host's user meets it: opening the window, painting it whole at scale 1
// (the first paint, which also draws the shadow layer, and a later one), and repainting after one
// knob moved. Milliseconds, the fastest of a few runs; needs a display (Xvfb will do).
struct EditorTimingResult
{
    double openMs = 0.0;        // constructing the editor, as createEditor does
    double firstPaintMs = 0.0;  // the first full paint: the shadow layer is drawn once here
    double fullPaintMs = 0.0;   // a full paint with the layer cached
    double knobPaintMs = 0.0;   // painting the bounds of one moved knob, which is all it repaints
};

EditorTimingResult timeEditor();
