/*
 * Writes and reads the MIDI-learn map as XML. appendTo turns each nonzero entry of params.midiMap
 * into a "map" child under a new "midimap" element. readMidiMap stores each valid child back into
 * that array and leaves entries no child names untouched.
 */
#include "processor/state/MidiMapDocument.h"

#include "params/Params.h"
#include "processor/state/DocumentNumbers.h"
#include "processor/state/StateDocument.h"
#include "processor/state/StateXmlNames.h"

namespace MidiMapDocument
{
void appendTo (juce::XmlElement& root, const Params& params)
{
    auto* midiMap = root.createNewChildElement (StateXmlNames::midiMap);
    for (int controller = 0; controller < Params::kMidiMapSize; ++controller)
    {
        const int parameterIndex = params.midiMap[(size_t) controller].load (std::memory_order_relaxed);
        // Index 0 means not mapped, so such a controller gets no child, but the "midimap" element
        // is still appended.
        if (parameterIndex == 0)
            continue;
        auto* map = midiMap->createNewChildElement (StateXmlNames::map);
        map->setAttribute (StateXmlNames::param, parameterIndex);
        map->setAttribute (StateXmlNames::controllerNumber, controller);
    }
}
} // namespace MidiMapDocument

void StateDocument::readMidiMap (const juce::XmlElement& root, Params& params)
{
    const auto* midiMap = root.getChildByName (StateXmlNames::midiMap);
    if (midiMap == nullptr)
        return;

    for (const auto* map : midiMap->getChildIterator())
    {
        // A missing or non-numeric controller number reads as 0, so it addresses controller 0. A
        // huge one such as "99999999999" is held to the int maximum by readInt and then fails the
        // range check.
        const int controller = DocumentNumbers::readInt (*map, StateXmlNames::controllerNumber, 0);
        if (controller < 0 || controller >= Params::kMidiMapSize)
            continue;

        // An index that names no parameter would make the controller drive nothing at best; a
        // damaged document must not leave such an entry behind.
        const int parameterIndex = DocumentNumbers::readInt (*map, StateXmlNames::param, 0);
        if (parameterIndex < MidiMapDocument::kFirstMappableIndex || parameterIndex > MidiMapDocument::kLastMappableIndex)
            continue;

        // A later child for the same controller overwrites an earlier one, so the last one wins.
        params.midiMap[(size_t) controller].store (parameterIndex, std::memory_order_relaxed);
    }
}
