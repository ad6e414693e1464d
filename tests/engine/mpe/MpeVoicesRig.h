#pragma once

#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/DirectVoicesRig.h"
#include "params/SharedConstants.h"

#include <vector>

// The MPE processor in front of the direct voices, with the note part of the processor's MIDI
// dispatch: every event goes to the MPE instrument; outside MPE mode notes go straight to the
// voice controller and the pitch wheel to the engine's pitch bend; in MPE mode the engine's pitch
// bend carries the master bend, as the processor copies it. Requests from other threads are
// served at the start of each sample.
struct MpeVoicesRig : DirectVoicesRig
{
    MpeVoicesRig()
    {
        mpe.noteTarget = &controller;
        mpe.prepare (48000.0f);
        state.mpeProcessor = &mpe;
    }

    void setMpeEnabled (bool on)
    {
        state.mpeEnabled = on;   // what the engine's own listener of "mpeEnabled" does
        mpe.parameterChanged (ParameterIds::mpeEnabled, on ? 1.0f : 0.0f);
    }

    void setBenderDco (float value)
    {
        state.benderDco = value;
        mpe.parameterChanged (ParameterIds::controlbenderdco, value);
    }

    void dispatch (const juce::MidiMessage& m)
    {
        mpe.processNextMidiEvent (m);
        if (mpe.takeModeChanged())
            state.pitchBend = 0.0f;   // the wheel carried the master bend: back to centre

        const auto mpeMode = mpe.isMpeMode();
        const auto masterAsWheel = 2.0f * mpe.masterPitchbend.load() - 1.0f;

        if (m.isAllNotesOff() || m.isAllSoundOff())
            controller.requestReleaseAll();
        else if (m.isSustainPedalOn() || m.isSustainPedalOff())
            voices().setSustain (m.isSustainPedalOn());
        else if (m.isNoteOn())
        {
            if (mpeMode)
                state.pitchBend = masterAsWheel;
            else
                controller.noteOn (m.getChannel(), m.getNoteNumber(), (float) m.getVelocity() / 127.0f);
        }
        else if (m.isNoteOff() && ! mpeMode)
            controller.noteOff (m.getNoteNumber());
        else if (m.isPitchWheel())
            state.pitchBend = mpeMode ? masterAsWheel : 2.0f * ((float) m.getPitchWheelValue() / 16383.0f) - 1.0f;
    }

    /** Renders n samples, serving the MPE processor's requests before each; collects the output. */
    bool renderMpe (int numSamples, std::vector<float>* output = nullptr)
    {
        auto allFinite = true;
        for (int i = 0; i < numSamples; ++i)
        {
            mpe.serveRequests();
            allFinite = render (1) && allFinite;
            if (output != nullptr)
                output->push_back (lastSample);
        }
        return allFinite;
    }

    ZemMpeProcessor mpe;
};
