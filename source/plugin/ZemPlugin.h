#pragma once

#include "processor/ZemCore.h"

// The plug-in as hosts load it: the processor together with its editor. The processor knows
// nothing of the editor, so this pairing lives here, above both.
class ZemPlugin final : public ZemCore
{
public:
    // A new editor window each time the host asks; the host owns it and the processor outlives it.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
};
