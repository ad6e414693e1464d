/*
 * Wraps the filter chip list in a vertically scrolling viewport. setScale resizes every chip and
 * lays the list out again; resized resets the scroll position and sets the width the list wraps
 * to.
 */
#include "ui/presets/ZemFilterView.h"

ZemFilterView::ZemFilterView (juce::ChangeListener* listener, float scale)
    : list (std::make_unique<ZemFilterViewList> (listener, scale))
{
    addAndMakeVisible (viewport);
    // False: the viewport does not own the list, the unique_ptr does, so the destructor detaches
    // it first.
    viewport.setViewedComponent (list.get(), false);
    viewport.setScrollBarsShown (true, false);
    setScale (scale);
}

ZemFilterView::~ZemFilterView()
{
    viewport.setViewedComponent (nullptr, false);
}

void ZemFilterView::setScale (float s)
{
    // For example, scale 1.5 gives a 30-pixel scroll bar.
    viewport.setScrollBarThickness ((int) (20.0f * s));
    list->scale = s;
    for (auto* chip : list->chips)
    {
        chip->font.setHeight (19.0f * s);
        chip->setSize (chip->sizeFor (s).getWidth(), chip->sizeFor (s).getHeight());
        chip->repaint();
    }
    list->layoutChips();
}

void ZemFilterView::resized()
{
    viewport.setBounds (getLocalBounds());
    viewport.setViewPosition (0, 0);
    list->setTopLeftPosition (0, 0);
    list->wrapWidth = getWidth();
}
