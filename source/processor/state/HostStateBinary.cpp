#include "processor/state/StateDocument.h"

#include "processor/state/OutsideText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The framework's header: a magic number, then the length of the UTF-8 text that follows.
constexpr juce::uint32 kXmlMagicNumber = 0x21324356;
constexpr int kHeaderBytes = 8;
} // namespace

void StateDocument::toBinary (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (document, destination);
}

std::unique_ptr<juce::XmlElement> StateDocument::fromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kHeaderBytes)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kXmlMagicNumber)
        return nullptr;

    // Host data can be anything: the text must be well-formed UTF-8 within the data before the
    // framework decodes it, since decoding a broken sequence at the end could read past the data,
    // and a malformed name could stand in for a real one (see OutsideText.h). The plug-in writes
    // only well-formed text.
    const auto textBytes = juce::jmin (sizeInBytes - kHeaderBytes, (int) juce::ByteOrder::littleEndianInt (bytes + 4));
    if (textBytes <= 0 || ! OutsideText::isWellFormedUtf8 (bytes + kHeaderBytes, (size_t) textBytes))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

void StateDocument::restore (StateContext& context, const void* data, int sizeInBytes)
{
    const auto document = fromBinary (data, sizeInBytes);
    apply (context, document.get(), {}, false);
}
