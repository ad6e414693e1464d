/*
 * Checks that ZemAAXClientExtensions returns one fixed plug-in id for every pairing of disabled,
 * mono, stereo and 5.1 main-bus layouts, with one id when the flag is true and another when it is
 * false.
 */
#include "processor/ZemAAXClientExtensions.h"

#include <gtest/gtest.h>

TEST (ZemAAXClientExtensions, RegistersEveryLayoutUnderOneIdPerKind)
{
    const ZemAAXClientExtensions extensions;
    const juce::AudioChannelSet layouts[] { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(),
                                            juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1() };
    for (const auto& input : layouts)
        for (const auto& output : layouts)
        {
            EXPECT_EQ (extensions.getPluginIDForMainBusConfig (input, output, true), 0x6a796161); // 'jyaa'
            EXPECT_EQ (extensions.getPluginIDForMainBusConfig (input, output, false), 0x6a636161); // 'jcaa'
        }
}
