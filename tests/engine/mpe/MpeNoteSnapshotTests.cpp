/*
 * Checks that MpeNoteSnapshot carries a JUCE MPEInstrument's notes over to a reader. publish takes
 * the instrument's current notes, and readIfChanged fills the vector and updates the caller's seen
 * counter only when there is a newer publish. Three notes spanning the extreme 14-bit values are
 * read back field by field; a second read then reports nothing. Releasing all notes and publishing
 * again delivers an empty list.
 */
#include "engine/mpe/MpeNoteSnapshot.h"

#include <gtest/gtest.h>

// Every field of every note comes back as the instrument held it, extremes included, so that no
// packed field spills into its neighbour; a second read finds nothing new until the next publish.
TEST (MpeNoteSnapshot, ReadsBackEveryNoteAsPublishedAndOnlyOnce)
{
    juce::MPEZoneLayout layout;
    // A lower zone with 15 member channels (2 to 16) and a 48-semitone member bend range, so
    // channels 2, 16 and 9 all take notes.
    layout.setLowerZone (15, 48);
    juce::MPEInstrument instrument (layout);

    struct Played { int channel, note, velocity, bend, pressure, timbre; };
    // The first two rows hold the lowest and highest value of each field; the third mixes middle
    // values.
    const Played played[] { { 2, 0, 1, 0, 0, 0 }, { 16, 127, 16383, 16383, 16383, 16383 }, { 9, 64, 8192, 8533, 4711, 12000 } };
    for (const auto& p : played)
    {
        instrument.noteOn (p.channel, p.note, juce::MPEValue::from14BitInt (p.velocity));
        instrument.pitchbend (p.channel, juce::MPEValue::from14BitInt (p.bend));
        instrument.pressure (p.channel, juce::MPEValue::from14BitInt (p.pressure));
        instrument.timbre (p.channel, juce::MPEValue::from14BitInt (p.timbre));
    }

    MpeNoteSnapshot snapshot;
    std::vector<juce::MPENote> notes;
    // The reader's counter starts at 0, and no publish has happened yet, so the first read must
    // fail.
    std::uint32_t seen = 0;
    EXPECT_FALSE (snapshot.readIfChanged (notes, seen)) << "nothing published yet";

    snapshot.publish (instrument);
    ASSERT_TRUE (snapshot.readIfChanged (notes, seen));
    ASSERT_EQ (notes.size(), std::size (played));
    for (size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& p = played[i];
        EXPECT_EQ (notes[i].midiChannel, p.channel);
        EXPECT_EQ (notes[i].initialNote, p.note);
        EXPECT_EQ (notes[i].noteOnVelocity.as14BitInt(), p.velocity);
        EXPECT_EQ (notes[i].pitchbend.as14BitInt(), p.bend);
        EXPECT_EQ (notes[i].pressure.as14BitInt(), p.pressure);
        EXPECT_EQ (notes[i].timbre.as14BitInt(), p.timbre);
        EXPECT_EQ (notes[i].keyState, juce::MPENote::keyDown);
    }
    EXPECT_FALSE (snapshot.readIfChanged (notes, seen));

    instrument.releaseAllNotes();
    snapshot.publish (instrument);
    ASSERT_TRUE (snapshot.readIfChanged (notes, seen));
    EXPECT_TRUE (notes.empty());
}
