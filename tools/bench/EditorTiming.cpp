/*
 * Times each of five runs against one processor and keeps the fastest figure for each measure.
 * Each run builds a new editor, so every run's first paint really is that editor's first paint.
 * After the two full paints it changes the volume parameter and repaints only the volume knob's
 * bounds.
 */
#include "EditorTiming.h"

#include "processor/ZemCore.h"
#include "ui/editor/ZemComponent.h"
#include "ui/editor/ZemScalableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr int kRuns = 5;

double millisecondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) * 1000.0;
}

// Paints the component's area into an image as the window would, at scale 1.
void paintArea (juce::Component& component, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    // Shifting the origin puts the area's top-left corner at the image's pixel 0,0, and the clip
    // stops the component painting outside the area.
    g.setOrigin (-area.getPosition());
    g.reduceClipRegion (area);
    component.paintEntireComponent (g, false);
}
} // namespace

EditorTimingResult timeEditor()
{
    ZemCore core;
    // Every figure starts far above any real time, so the first run's measurement always replaces
    // it.
    EditorTimingResult best { 1.0e9, 1.0e9, 1.0e9, 1.0e9 };

    for (int run = 0; run < kRuns; ++run)
    {
        auto start = juce::Time::getHighResolutionTicks();
        auto editor = std::make_unique<ZemComponent> (core);
        best.openMs = std::min (best.openMs, millisecondsSince (start));

        auto& panel = editor->getMainPanel();
        start = juce::Time::getHighResolutionTicks();
        paintArea (*editor, editor->getLocalBounds());
        best.firstPaintMs = std::min (best.firstPaintMs, millisecondsSince (start));

        start = juce::Time::getHighResolutionTicks();
        paintArea (*editor, editor->getLocalBounds());
        best.fullPaintMs = std::min (best.fullPaintMs, millisecondsSince (start));

        // A moved knob repaints its own bounds; painting the editor within them is the cost.
        auto* knob = panel.findPart ("volume");
        auto& parameter = *core.getParams().getParameter ("volume");
        // Alternating 0.3 and 0.7 means the value differs from the previous run's in every run, so
        // the knob moves each time.
        parameter.setValueNotifyingHost (run % 2 == 0 ? 0.3f : 0.7f);
        const auto dirty = knob->getBounds();
        start = juce::Time::getHighResolutionTicks();
        paintArea (*editor, dirty);
        best.knobPaintMs = std::min (best.knobPaintMs, millisecondsSince (start));
    }
    return best;
}
