#include "plugin/ZemPlugin.h"

// The plug-in clients call this to make each new instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZemPlugin();
}
