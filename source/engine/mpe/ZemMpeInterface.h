#pragma once

// The note target that every played note reaches: the MPE processor sends its notes here in MPE
// mode, and the processor's MIDI dispatch sends plain notes here in non-MPE mode. The engine's
// voice controller implements it. All three calls are made on the audio thread.
class ZemMpeInterface
{
public:
    virtual ~ZemMpeInterface() = default;

    /** Starts a note. midiChannel 1..16 (not used for allocation), noteNumber 0..127,
        velocityNorm 0..1. */
    virtual void noteOn (int midiChannel, int noteNumber, float velocityNorm) = 0;

    /** Ends a note. The release velocity is not passed: nothing in the engine uses it. */
    virtual void noteOff (int noteNumber) = 0;

    /** True while the direct voices play one monophonic voice with a note stack. */
    virtual bool isMonophonic() const = 0;
};
