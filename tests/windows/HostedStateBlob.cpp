/*
 * Measures how many bytes of a host-saved plug-in state the plug-in's processor wrote itself. A
 * bank file is tried first: when its header matches and the chunk size fits the data, that size is
 * the answer. Otherwise the state is read as JUCE's binary-wrapped XML, the base64 "IComponent"
 * element is decoded, and the VST3 client's trailer is peeled off its end to leave the processor's
 * own length. Any shape it does not recognise gives -1.
 */
#include "HostedStateBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace HostedStateBlob
{
namespace
{
// A bank file holding one chunk: the magic numbers 'CcnK' and 'FBCh', then at byte 156 the
// chunk's size, all big-endian.
juce::int64 chunkSizeInBank (const juce::MemoryBlock& hostState)
{
    constexpr size_t chunkSizeOffset = 156;
    // The 4-byte size field after offset 156 needs at least 160 bytes; shorter data cannot be a
    // bank and falls through to the XML path.
    if (hostState.getSize() < chunkSizeOffset + 4)
        return -1;
    const auto* bytes = static_cast<const char*> (hostState.getData());
    if (std::memcmp (bytes, "CcnK", 4) != 0 || std::memcmp (bytes + 8, "FBCh", 4) != 0)
        return -1;
    const auto chunkSize = (juce::int64) juce::ByteOrder::bigEndianInt (bytes + chunkSizeOffset);
    // The size must fit in the bytes after its field: a 200-byte state allows at most 200 - 156 -
    // 4 = 40, and anything larger gives -1.
    return chunkSize <= (juce::int64) (hostState.getSize() - chunkSizeOffset - 4) ? chunkSize : -1;
}
} // namespace

juce::int64 processorStateSize (const juce::MemoryBlock& hostState)
{
    // A recognised bank wins; -1 here means the VST3 wrapping is tried next.
    if (const auto inBank = chunkSizeInBank (hostState); inBank >= 0)
        return inBank;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr || ! xml->hasTagName ("VST3PluginState"))
        return -1;

    const auto* componentElement = xml->getChildByName ("IComponent");
    juce::MemoryBlock component;
    if (componentElement == nullptr || ! component.fromBase64Encoding (componentElement->getAllSubText()))
        return -1;

    // Layout of the client's trailer: 8 zero bytes, the private data, its size as int64, then
    // the identifier without a terminator.
    static constexpr const char identifier[] = "JUCEPrivateData";
    constexpr auto identifierSize = (juce::int64) sizeof (identifier) - 1;
    constexpr auto sizeFieldSize = (juce::int64) sizeof (juce::int64);
    const auto totalSize = (juce::int64) component.getSize();
    // The identifier plus both size fields come to 15 + 2 * 8 = 31 bytes, the least a component
    // with the trailer can hold.
    if (totalSize < identifierSize + 2 * sizeFieldSize)
        return -1;

    const auto* bytes = static_cast<const char*> (component.getData());
    if (std::memcmp (bytes + totalSize - identifierSize, identifier, (size_t) identifierSize) != 0)
        return -1;

    juce::int64 privateDataSize = 0;
    std::memcpy (&privateDataSize, bytes + totalSize - identifierSize - sizeFieldSize, sizeof (privateDataSize));
    // The size field is stored little-endian; the swap makes it native on a big-endian machine and
    // does nothing otherwise.
    privateDataSize = (juce::int64) juce::ByteOrder::swapIfBigEndian ((juce::uint64) privateDataSize);

    // Removing identifier, size field, private data and the 8 leading zero bytes leaves the
    // processor's part: a 100-byte component with 4 bytes of private data gives 100 - 15 - 8 - 4 -
    // 8 = 65.
    const auto ownSize = totalSize - identifierSize - sizeFieldSize - privateDataSize - sizeFieldSize;
    // A private size read as negative, or one too large for the component, makes the result
    // negative and is returned as -1.
    return privateDataSize < 0 || ownSize < 0 ? -1 : ownSize;
}
} // namespace HostedStateBlob
