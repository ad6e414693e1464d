#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// AAX plug-in IDs. This JUCE version has no AAX client-extension hook, and this build produces no
// AAX plug-in, so the class stands alone: an AAX build asks it for the ID of each bus
// configuration. Every configuration registers under one ID per kind.
class ZemAAXClientExtensions
{
public:
    virtual ~ZemAAXClientExtensions() = default;

    // "jyaa" for AudioSuite and "jcaa" otherwise, whatever the layouts; the first character is in
    // the top byte.
    virtual std::int32_t getPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                      const juce::AudioChannelSet& mainOutputLayout,
                                                      bool idForAudioSuite) const;

    static constexpr std::int32_t fourCharCode (const char (&code)[5]) noexcept
    {
        return (std::int32_t) (((std::uint32_t) (unsigned char) code[0] << 24) | ((std::uint32_t) (unsigned char) code[1] << 16)
                               | ((std::uint32_t) (unsigned char) code[2] << 8) | (std::uint32_t) (unsigned char) code[3]);
    }
};
