#pragma once

#include "engine/arpseq/SeqPattern.h"
#include "engine/midi/MidiOutputQueue.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "engine/tuning/MtsClient.h"
#include "params/Params.h"
#include "processor/state/StateDocument.h"

#include <cmath>
#include <memory>

// Everything a state document is made from and applied to, wired as the processor wires it: the
// engine listens to every parameter, so applying a document drives the engine as a load does.
struct StateTestRig
{
    AudioProcessorDummy owner;
    Params params { owner };
    MidiOutputQueue midiOutput;
    std::unique_ptr<SynthEngine> engine = makeEngine();
    ZemMpeProcessor mpe;
    int changeMessages = 0;
    StateContext context { params, pattern(), tuning(), mpe, [this] { ++changeMessages; }, {} };

    std::unique_ptr<SynthEngine> makeEngine()
    {
        auto e = std::make_unique<SynthEngine> (params, midiOutput, 44100.0f, std::make_unique<MtsClient> (MtsFunctionTable {}));
        e->deliverAllParameters();
        // The parameter trees tell their listeners of the first change of each parameter even when
        // its value stays; the processor's start-up (its default preset) uses those up. Do the same,
        // so a test's first load acts as every later one does.
        for (auto* parameter : owner.getParameters())
            parameter->setValueNotifyingHost (parameter->getValue());
        return e;
    }

    SeqPattern& pattern() { return engine->getVoiceController().getArpSeq().getPattern(); }
    TuningTable& tuning() { return engine->getEngineState().tuning; }

    juce::AudioParameterFloat& parameter (const juce::String& id) { return *params.getParameter (id); }

    // Normalised value, as the host and the document see it.
    float normalised (const juce::String& id) { return params.getValue (id); }

    void setNormalised (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (value); }
    // Value on the parameter's own range (0..max).
    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    juce::XmlElement save (const juce::String& name = {}) { return StateDocument::create (context, name); }

    void load (const juce::String& xmlText, const juce::String& name = {}, bool sequencerOnly = false)
    {
        const auto xml = juce::parseXML (xmlText);
        StateDocument::apply (context, xml.get(), name, sequencerOnly);
    }

    // Renders samples; returns false as soon as one is not finite.
    bool renderFinite (int numSamples)
    {
        bool finite = true;
        for (int i = 0; i < numSamples; ++i)
        {
            finite = finite && std::isfinite (engine->processSample());
            midiOutput.advanceSample();
        }
        midiOutput.reset();
        return finite;
    }
};
