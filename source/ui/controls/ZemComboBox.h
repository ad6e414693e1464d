#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The combo box of the arpeggiator mode and the sync mode: its own face, centred text and a
// downward arrow, in the panel's colours. The owner makes the framework's own label text
// transparent so that only this text shows.
class ZemComboBox : public juce::ComboBox
{
public:
    ZemComboBox();
    ~ZemComboBox() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemComboBox)
};
