/*
 * Pairs the processor with its editor by building a new editor on each host request.
 */
#include "plugin/ZemPlugin.h"

#include "ui/editor/ZemComponent.h"

juce::AudioProcessorEditor* ZemPlugin::createEditor()
{
    return new ZemComponent (*this);
}
