#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
juce::VST3PluginFormat& vst3Format()
{
    static juce::VST3PluginFormat format;
    return format;
}
} // namespace

juce::PluginDescription HostedPlugin::describe()
{
    juce::OwnedArray<juce::PluginDescription> found;
    vst3Format().findAllTypesForFile (found, ZEM_VST3_BUNDLE_PATH);
    EXPECT_EQ (found.size(), 1) << "no plug-in found in " << ZEM_VST3_BUNDLE_PATH;
    return found.isEmpty() ? juce::PluginDescription {} : *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (double sampleRateHz, int blockSize)
{
    juce::String error;
    auto instance = vst3Format().createInstanceFromDescription (describe(), sampleRateHz, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    if (instance != nullptr)
    {
        instance->enableAllBuses();
        instance->prepareToPlay (sampleRateHz, blockSize);
    }
    return instance;
}
