/*
 * Turns a preset file into the bytes a hosted VST3 instance accepts. readPresetFile checks the
 * file and parses its XML. toPluginState packs the document in JUCE's binary XML form.
 * toHostedVst3State wraps that block in the document JUCE's VST3 host unpacks before passing state
 * to the plug-in's component.
 */
#include "PresetState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace PresetState
{
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file, juce::String& error)
{
    // Checked first, so a missing file gets its own message rather than a parse error.
    if (! file.existsAsFile())
    {
        error = "preset file not found: " + file.getFullPathName();
        return nullptr;
    }
    juce::XmlDocument parser (file);
    auto document = parser.getDocumentElement();
    if (document == nullptr)
    {
        error = file.getFullPathName() + " is not an XML document: " + parser.getLastParseError();
        return nullptr;
    }
    // Well-formed XML with another root is refused here, so state the plug-in cannot read is never
    // handed to it.
    if (! document->hasTagName (kPresetRootTag))
    {
        error = file.getFullPathName() + " is not a ZEM Grumblor preset (its root element is <" + document->getTagName() + ">)";
        return nullptr;
    }
    return document;
}

juce::MemoryBlock toPluginState (const juce::XmlElement& document)
{
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (document, state);
    return state;
}

juce::MemoryBlock toHostedVst3State (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement wrapper ("VST3PluginState");
    // The plug-in state goes in as base64 text, because an XML text element cannot carry raw
    // bytes.
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    return hostState;
}
} // namespace PresetState
