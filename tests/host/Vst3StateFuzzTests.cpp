// Damaged saved projects, handed over as a host hands them: JUCE's host wraps the plug-in
// component's state in XML, and the plug-in's VST3 client appends a private trailer to the
// processor's own bytes. The component stream inside is mutated or replaced by random bytes; after
// each load the plug-in must play a note without NaN or inf, and a valid state must still load
// exactly afterwards.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
constexpr const char kTrailerIdentifier[] = "JUCEPrivateData";
constexpr size_t kIdentifierSize = sizeof (kTrailerIdentifier) - 1;

juce::MemoryBlock componentStreamOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* element = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    EXPECT_NE (element, nullptr) << "the host's state has no component stream";
    if (element != nullptr)
    {
        EXPECT_TRUE (component.fromBase64Encoding (element->getAllSubText()));
    }
    return component;
}

// The host's state with its component stream replaced; the controller's part stays as it was.
juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* element = xml->getChildByName ("IComponent");
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

void setTrailerSize (juce::MemoryBlock& component, juce::uint64 size)
{
    const auto bytes = juce::ByteOrder::swapIfBigEndian (size);
    std::memcpy (static_cast<char*> (component.getData()) + component.getSize() - kIdentifierSize - sizeof (bytes), &bytes, sizeof (bytes));
}

// One block with a note starting in it; false when anything but a finite sample comes out.
bool playsANoteCleanly (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    const int note = 36 + random.nextInt (48);
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, note), 200);
    plugin.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

juce::MemoryBlock savedState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// A state away from the defaults, so that a load that silently does nothing cannot pass for one
// that restores it. Saved, loaded and saved again: one-shot controls such as panic save what they
// hold but load as off, and the second save is what every later load must give back.
juce::MemoryBlock validStateOf (juce::AudioPluginInstance& plugin)
{
    juce::Random random (41);
    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            parameter->setValue (random.nextFloat());
    const auto first = savedState (plugin);
    plugin.setStateInformation (first.getData(), (int) first.getSize());
    return savedState (plugin);
}

// Where two host states differ, for the failure message: the first differing attributes of the
// plug-in's own documents, or the sizes when a document does not parse.
std::string differenceBetween (const juce::MemoryBlock& saved, const juce::MemoryBlock& expected)
{
    const auto documentOf = [] (const juce::MemoryBlock& hostState)
    {
        const auto component = componentStreamOf (hostState);
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    };
    const auto savedDocument = documentOf (saved);
    const auto expectedDocument = documentOf (expected);
    if (savedDocument == nullptr || expectedDocument == nullptr)
        return "sizes " + std::to_string (saved.getSize()) + " and " + std::to_string (expected.getSize());

    juce::StringArray differences;
    std::function<void (const juce::XmlElement&, const juce::XmlElement&)> compare = [&] (const juce::XmlElement& a, const juce::XmlElement& b)
    {
        for (int i = 0; i < std::max (a.getNumAttributes(), b.getNumAttributes()) && differences.size() < 8; ++i)
        {
            const auto name = i < b.getNumAttributes() ? b.getAttributeName (i) : a.getAttributeName (i);
            if (a.getStringAttribute (name) != b.getStringAttribute (name))
                differences.add (a.getTagName() + "." + name + ": " + a.getStringAttribute (name) + " instead of " + b.getStringAttribute (name));
        }
        for (auto *x = a.getFirstChildElement(), *y = b.getFirstChildElement(); x != nullptr && y != nullptr; x = x->getNextElement(), y = y->getNextElement())
            compare (*x, *y);
    };
    compare (*savedDocument, *expectedDocument);
    if (! differences.isEmpty())
        return differences.joinIntoString ("; ").toStdString();
    if (! savedDocument->isEquivalentTo (expectedDocument.get(), false))
        return "the documents' attributes agree but not their text or children:\n" + savedDocument->toString().toStdString() + "\ninstead of\n"
               + expectedDocument->toString().toStdString();

    // The plug-in's documents agree: the host's wrapping, the component stream's trailer or the
    // controller's part differs.
    const auto hostDocument = [] (const juce::MemoryBlock& hostState)
    { return juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()); };
    const auto savedHost = hostDocument (saved);
    const auto expectedHost = hostDocument (expected);
    if (savedHost == nullptr || expectedHost == nullptr)
        return "the documents agree; a host state does not parse";
    std::string where;
    for (auto* x = savedHost->getFirstChildElement(); x != nullptr; x = x->getNextElement())
    {
        const auto* y = expectedHost->getChildByName (x->getTagName());
        if (y == nullptr || x->getAllSubText() != y->getAllSubText())
        {
            juce::MemoryBlock a, b;
            a.fromBase64Encoding (x->getAllSubText());
            if (y != nullptr)
                b.fromBase64Encoding (y->getAllSubText());
            size_t first = 0;
            while (first < a.getSize() && first < b.getSize() && a[first] == b[first])
                ++first;
            where += " " + x->getTagName().toStdString() + " (sizes " + std::to_string (a.getSize()) + " and " + std::to_string (b.getSize())
                     + ", first difference at byte " + std::to_string (first) + ": "
                     + juce::String::toHexString (static_cast<const char*> (a.getData()) + first, (int) std::min<size_t> (24, a.getSize() - first)).toStdString()
                     + " instead of "
                     + juce::String::toHexString (static_cast<const char*> (b.getData()) + std::min (first, b.getSize()),
                                                  (int) std::min<size_t> (24, b.getSize() - std::min (first, b.getSize())))
                           .toStdString()
                     + ")";
        }
    }
    return "the documents agree; the bytes differ in" + (where.empty() ? std::string (" the host's wrapping") : where);
}

// The plug-in's message thread gets time to deliver what the damaged states and the notes played
// after them left waiting: none of it may undo the load.
void expectTheValidStateLoadsExactly (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& valid)
{
    plugin.setStateInformation (valid.getData(), (int) valid.getSize());
    juce::Thread::sleep (100);
    const auto saved = savedState (plugin);
    EXPECT_TRUE (saved == valid) << "a valid state no longer restores exactly: " << differenceBetween (saved, valid);
}

// Byte flips, truncations, duplicated and deleted ranges: what damaged storage or a broken copy
// does to a file.
juce::MemoryBlock mutated (const juce::MemoryBlock& original, juce::Random& random)
{
    juce::MemoryBlock data (original);
    const int rounds = 1 + random.nextInt (4);
    for (int round = 0; round < rounds && data.getSize() > 0; ++round)
    {
        const int size = (int) data.getSize();
        // Half the damage lands near the end, where the client's trailer is.
        const int near = random.nextBool() ? random.nextInt (size) : std::max (0, size - 1 - random.nextInt (std::min (size, 48)));
        auto* bytes = static_cast<juce::uint8*> (data.getData());
        switch (random.nextInt (5))
        {
            case 0: bytes[near] ^= (juce::uint8) (1 << random.nextInt (8)); break;
            case 1: bytes[near] = (juce::uint8) random.nextInt (256); break;
            case 2: data.setSize ((size_t) near); break;
            case 3:
            {
                const int length = 1 + random.nextInt (std::min (size - near, 64));
                const juce::MemoryBlock range (bytes + near, (size_t) length);
                data.insert (range.getData(), range.getSize(), (size_t) random.nextInt (size + 1));
                break;
            }
            default: data.removeSection ((size_t) near, (size_t) (1 + random.nextInt (std::min (size - near, 64)))); break;
        }
    }
    return data;
}

// Random bytes of random length; some end in the client's identifier with a random size field, so
// the trailer is read from noise.
juce::MemoryBlock randomBlob (juce::Random& random)
{
    juce::MemoryBlock data ((size_t) random.nextInt (4096));
    random.fillBitsRandomly (data.getData(), data.getSize());
    if (random.nextBool())
        data.append (kTrailerIdentifier, kIdentifierSize);
    return data;
}
} // namespace

// The trailer's size field, damaged on its own: every value that does not fit the data is no
// trailer, and the plug-in still gets and restores its own part.
TEST (Vst3StateFuzz, TrailerSizesThatDoNotFitLeaveThePluginItsState)
{
    auto plugin = HostedPlugin::load (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    const auto valid = validStateOf (*plugin);
    const auto component = componentStreamOf (valid);
    ASSERT_GT (component.getSize(), kIdentifierSize + 16);
    juce::Random random (43);

    const juce::uint64 total = component.getSize();
    for (const juce::uint64 size : { total - kIdentifierSize - 15, total - kIdentifierSize - 8, total, total + 1,
                                     (juce::uint64) std::numeric_limits<juce::int32>::max(), (juce::uint64) 1 << 32,
                                     (juce::uint64) std::numeric_limits<juce::int64>::max(), ~(juce::uint64) 0 })
    {
        SCOPED_TRACE (testing::Message() << "size field " << size << " in " << total << " bytes");
        auto damaged = component;
        setTrailerSize (damaged, size);
        const auto hostState = hostStateWith (valid, damaged);

        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_TRUE (playsANoteCleanly (*plugin, random));
        // The processor's own part is intact and ignores what follows it.
        EXPECT_TRUE (savedState (*plugin) == valid);
    }
}

TEST (Vst3StateFuzz, TenThousandMutatedComponentStreamsNeitherCrashNorPoisonTheSound)
{
    auto plugin = HostedPlugin::load (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    const auto valid = validStateOf (*plugin);
    const auto component = componentStreamOf (valid);
    juce::Random random (47);

    for (int i = 0; i < 10000; ++i)
    {
        const auto hostState = hostStateWith (valid, mutated (component, random));
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        ASSERT_TRUE (playsANoteCleanly (*plugin, random)) << "input " << i;
        if (i % 2500 == 2499)
            expectTheValidStateLoadsExactly (*plugin, valid);
    }
    expectTheValidStateLoadsExactly (*plugin, valid);
}

TEST (Vst3StateFuzz, AThousandRandomComponentStreamsNeitherCrashNorPoisonTheSound)
{
    auto plugin = HostedPlugin::load (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    const auto valid = validStateOf (*plugin);
    juce::Random random (53);

    for (int i = 0; i < 1000; ++i)
    {
        auto blob = randomBlob (random);
        if (blob.getSize() >= kIdentifierSize + 8 && random.nextBool())
            setTrailerSize (blob, (juce::uint64) random.nextInt64());
        const auto hostState = hostStateWith (valid, blob);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        ASSERT_TRUE (playsANoteCleanly (*plugin, random)) << "input " << i;
    }
    expectTheValidStateLoadsExactly (*plugin, valid);
}
