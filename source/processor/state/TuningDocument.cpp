#include "processor/state/TuningDocument.h"

#include "engine/tuning/TuningTable.h"
#include "processor/state/DocumentNumbers.h"
#include "processor/state/StateXmlNames.h"

#include <array>

namespace TuningDocument
{
void appendTo (juce::XmlElement& program, const TuningTable& tuning)
{
    auto* table = program.createNewChildElement (StateXmlNames::tuningTable);
    table->setAttribute (StateXmlNames::tuningName, tuning.name);
    for (int note = 0; note < TuningTable::kNumNotes; ++note)
        table->createNewChildElement (StateXmlNames::entry)->setAttribute (StateXmlNames::tuning, (double) tuning.getEntry (note));
}

void apply (const juce::XmlElement* tuningTable, TuningTable& tuning)
{
    if (tuningTable == nullptr)
    {
        tuning.restoreFromPreset (nullptr, 0, {});
        return;
    }

    // Every pitch is read before the table is touched; each entry is an atomic of its own, so a
    // note that starts meanwhile takes a whole old or new pitch.
    std::array<float, TuningTable::kNumNotes> pitchesSemitones;
    for (int note = 0; note < TuningTable::kNumNotes; ++note)
        pitchesSemitones[(size_t) note] = (float) note;

    int note = 0;
    for (const auto* child : tuningTable->getChildIterator())
    {
        if (note >= TuningTable::kNumNotes)
            break;
        pitchesSemitones[(size_t) note] = DocumentNumbers::readFloat (*child, StateXmlNames::tuning, (float) note);
        ++note;
    }

    tuning.restoreFromPreset (pitchesSemitones.data(), TuningTable::kNumNotes, tuningTable->getStringAttribute (StateXmlNames::tuningName));
}
} // namespace TuningDocument
