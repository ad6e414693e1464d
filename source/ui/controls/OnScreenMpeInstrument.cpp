#include "ui/controls/OnScreenMpeInstrument.h"

OnScreenMpeInstrument::OnScreenMpeInstrument (MidiSink sink) : play (std::move (sink))
{
    juce::MPEZoneLayout layout;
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

    size_t sent = 0;
    while (sent < heldBackNoteOffs.size() && play (heldBackNoteOffs[sent]))
        ++sent;

    heldBackNoteOffs.erase (heldBackNoteOffs.begin(), heldBackNoteOffs.begin() + (std::ptrdiff_t) sent);
}

void OnScreenMpeInstrument::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue velocity)
{
    juce::MPEInstrument::noteOn (midiChannel, midiNoteNumber, velocity);
    // A 7-bit velocity of 0 would be read as a note-off.
    send (juce::MidiMessage::noteOn (midiChannel, midiNoteNumber, (juce::uint8) juce::jmax (1, velocity.as7BitInt())));
}

void OnScreenMpeInstrument::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue velocity)
{
    juce::MPEInstrument::noteOff (midiChannel, midiNoteNumber, velocity);
    send (juce::MidiMessage::noteOff (midiChannel, midiNoteNumber, (juce::uint8) velocity.as7BitInt()));
}

void OnScreenMpeInstrument::pitchbend (int midiChannel, juce::MPEValue value)
{
    juce::MPEInstrument::pitchbend (midiChannel, value);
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
    send (juce::MidiMessage::controllerEvent (midiChannel, 74, value.as7BitInt()));
}

void OnScreenMpeInstrument::releaseAllHeldNotes()
{
    for (int i = getNumPlayingNotes(); --i >= 0;)
    {
        const auto note = getNote (i);
        if (note.isValid() && note.keyState != juce::MPENote::off)
            noteOff (note.midiChannel, note.initialNote, juce::MPEValue::minValue());
    }
}
