#include "processor/ZemCore.h"

juce::XmlElement ZemCore::createStateXml (juce::String newProgramName)
{
    if (newProgramName.isNotEmpty())
        changeProgramName (0, newProgramName);
    juce::XmlElement document ("zem");
    return document;
}

void ZemCore::applyStateXml (const juce::XmlElement&, const juce::String& newProgramName, bool sequencerOnly)
{
    if (! sequencerOnly && newProgramName.isNotEmpty())
        changeProgramName (0, newProgramName);
}

void ZemCore::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (createStateXml ({}), destData);
}

void ZemCore::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto document = getXmlFromBinary (data, sizeInBytes))
        applyStateXml (*document, {}, false);
}
