#pragma once

#include "ui/presets/ZemFilterViewList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// One of the preset browser's two chip rows ("SOUNDBANKS:", "TAGS:"): the chips, scrolled
// vertically when they need more height than the row has.
class ZemFilterView : public juce::Component
{
public:
    ZemFilterView (juce::ChangeListener* listener, float scale);
    ~ZemFilterView() override;

    // The browser scale: scroll-bar thickness, chip fonts and sizes; lays the chips out again.
    void setScale (float newScale);

    void resized() override;

    juce::Viewport viewport;
    std::unique_ptr<ZemFilterViewList> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemFilterView)
};
