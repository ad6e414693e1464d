/*
 * Answers an AAX host's request for a plug-in ID with one of two fixed four-character codes,
 * ignoring both bus layouts.
 */
#include "ZemAAXClientExtensions.h"

std::int32_t ZemAAXClientExtensions::getPluginIDForMainBusConfig (const juce::AudioChannelSet&,
                                                                  const juce::AudioChannelSet&,
                                                                  bool idForAudioSuite) const
{
    return idForAudioSuite ? fourCharCode ("jyaa") : fourCharCode ("jcaa");
}
