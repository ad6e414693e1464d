/*
 * Mirrors MPE gestures on a local juce::MPEInstrument and forwards each one as MIDI through the
 * sink. When the sink refuses a note-off, that note-off is kept and retried before any later
 * message. playedHere, by note ID, marks notes started here, and releasedHere, by channel and
 * note, marks releases the processor may not have seen yet. Together they let follow copy the
 * processor's notes without reviving or duplicating local ones. Everything runs on the message
 * thread.
 */
#include "ui/controls/OnScreenMpeInstrument.h"

#include <algorithm>

OnScreenMpeInstrument::OnScreenMpeInstrument (MidiSink sink) : play (std::move (sink))
{
    juce::MPEZoneLayout layout;
    // The lower zone uses channel 1 as its master, with member channels 2 to 16 for per-note
    // channels.
    layout.setLowerZone (kMemberChannels, kPerNoteBendRangeSemitones);
    setZoneLayout (layout);
}

OnScreenMpeInstrument::~OnScreenMpeInstrument()
{
    releaseAllHeldNotes();
}

void OnScreenMpeInstrument::send (const juce::MidiMessage& message)
{
    if (play == nullptr)
        return;

    // Held-back note-offs go first, so messages stay in the order they were played.
    retryHeldBackNoteOffs();

    // A lost note-off would leave a voice sounding; a lost note-on after one is held back would
    // start a note whose release is still waiting, so that note-on is dropped instead.
    if (! heldBackNoteOffs.empty() || ! play (message))
        if (message.isNoteOff())
            heldBackNoteOffs.push_back (message);
}

void OnScreenMpeInstrument::retryHeldBackNoteOffs()
{
    if (play == nullptr)
        return;

    // Sends in order and stops at the first refusal. With three waiting and two accepted, the
    // first two are erased and the third stays at the front.
    size_t sent = 0;
    while (sent < heldBackNoteOffs.size() && play (heldBackNoteOffs[sent]))
        ++sent;

    heldBackNoteOffs.erase (heldBackNoteOffs.begin(), heldBackNoteOffs.begin() + (std::ptrdiff_t) sent);
}

void OnScreenMpeInstrument::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue velocity)
{
    // The base call runs first, so getNote can find the new note and its ID.
    juce::MPEInstrument::noteOn (midiChannel, midiNoteNumber, velocity);
    if (const auto note = getNote (midiChannel, midiNoteNumber); note.isValid())
        playedHere.push_back (note.noteID);
    // A new press of the same key replaces any earlier release mark, so follow no longer skips
    // that key.
    releasedHere.erase (std::remove (releasedHere.begin(), releasedHere.end(), Key { midiChannel, midiNoteNumber }), releasedHere.end());
    // A 7-bit velocity of 0 would be read as a note-off.
    send (juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, (juce::uint8) juce::jmax (1, velocity.as7BitInt())));
}

void OnScreenMpeInstrument::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue velocity)
{
    // Only notes played here end from here; the processor's other notes end there.
    const auto note = getNote (midiChannel, midiNoteNumber);
    if (! note.isValid() || ! isPlayedHere (note))
        return;

    // The key is marked as released, so a processor copy taken before this note-off reaches it
    // cannot bring the note back.
    juce::MPEInstrument::noteOff (midiChannel, midiNoteNumber, velocity);
    releasedHere.push_back (keyOf (note));
    // Only IDs whose note the base instrument no longer holds are dropped. A note it still keeps
    // stays listed as played here.
    playedHere.erase (std::remove_if (playedHere.begin(), playedHere.end(),
                                      [this] (juce::uint16 id) { return ! getNoteWithID (id).isValid(); }),
                      playedHere.end());
    // Note-off velocity is passed unchanged, and 0 is valid here.
    send (juce::MidiMessage::noteOff (midiChannel, midiNoteNumber, (juce::uint8) velocity.as7BitInt()));
}

void OnScreenMpeInstrument::pitchbend (int midiChannel, juce::MPEValue value)
{
    juce::MPEInstrument::pitchbend (midiChannel, value);
    // The bend goes out as a 14-bit pitch wheel on the note's own member channel.
    send (juce::MidiMessage::pitchWheel (midiChannel, value.as14BitInt()));
}

void OnScreenMpeInstrument::pressure (int midiChannel, juce::MPEValue value)
{
    juce::MPEInstrument::pressure (midiChannel, value);
    send (juce::MidiMessage::channelPressureChange (midiChannel, value.as7BitInt()));
}

void OnScreenMpeInstrument::timbre (int midiChannel, juce::MPEValue value)
{
    juce::MPEInstrument::timbre (midiChannel, value);
    // Controller 74 carries MPE timbre.
    send (juce::MidiMessage::controllerEvent (midiChannel, 74, value.as7BitInt()));
}

void OnScreenMpeInstrument::releaseAllHeldNotes()
{
    // Iterates over a copy, because noteOff removes entries from playedHere during the loop.
    for (const auto id : std::vector<juce::uint16> (playedHere))
    {
        const auto note = getNoteWithID (id);
        if (note.isValid() && note.keyState != juce::MPENote::off)
            noteOff (note.midiChannel, note.initialNote, juce::MPEValue::minValue());
    }
    // Anything left, such as IDs whose notes were already gone, is cleared as well.
    playedHere.clear();
}

bool OnScreenMpeInstrument::isPlayedHere (const juce::MPENote& note) const
{
    return std::find (playedHere.begin(), playedHere.end(), note.noteID) != playedHere.end();
}

void OnScreenMpeInstrument::follow (const std::vector<juce::MPENote>& processorNotes)
{
    // A processor note matches by member channel and initial note, not by note ID, because IDs are
    // not shared between the two instruments.
    const auto heldByProcessor = [&processorNotes] (Key key)
    {
        return std::any_of (processorNotes.begin(), processorNotes.end(), [key] (const juce::MPENote& n) { return keyOf (n) == key; });
    };

    // A release played here is the processor's too once it no longer holds the note.
    releasedHere.erase (std::remove_if (releasedHere.begin(), releasedHere.end(), [&] (Key key) { return ! heldByProcessor (key); }),
                        releasedHere.end());

    // Walks backwards, because a base noteOff removes the note from the list and would shift later
    // indices.
    for (int i = getNumPlayingNotes(); --i >= 0;)
    {
        const auto note = getNote (i);
        // Calls the base noteOff directly, so removing a stale copied note sends no MIDI.
        if (! isPlayedHere (note) && ! heldByProcessor (keyOf (note)))
            juce::MPEInstrument::noteOff (note.midiChannel, note.initialNote, juce::MPEValue::minValue());
    }

    for (const auto& wanted : processorNotes)
    {
        const auto key = keyOf (wanted);
        // The processor still holds a note released here, and copying it would undo the local
        // release.
        if (std::find (releasedHere.begin(), releasedHere.end(), key) != releasedHere.end())
            continue;

        auto held = getNote (key.midiChannel, key.initialNote);
        if (held.isValid() && isPlayedHere (held))
            continue; // drawn as played here

        if (! held.isValid())
        {
            // The note is started with the processor's velocity, and nothing is forwarded.
            juce::MPEInstrument::noteOn (key.midiChannel, key.initialNote, wanted.noteOnVelocity);
            held = getNote (key.midiChannel, key.initialNote);
            if (! held.isValid())
                continue; // a channel outside the zone
        }

        // Only changed dimensions are set, each on the note's own member channel.
        if (held.pitchbend != wanted.pitchbend)
            juce::MPEInstrument::pitchbend (key.midiChannel, wanted.pitchbend);
        if (held.pressure != wanted.pressure)
            juce::MPEInstrument::pressure (key.midiChannel, wanted.pressure);
        if (held.timbre != wanted.timbre)
            juce::MPEInstrument::timbre (key.midiChannel, wanted.timbre);
    }
}
