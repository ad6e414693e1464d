/*
 * Builds the processor's parts in dependency order, wires the MPE processor to the parameters and
 * the voices, loads a saved default preset, and starts the message-thread timer last. Preset
 * loading parses a file under the state lock and applies it only when it holds a program and
 * parsed without error. The timer callback also runs under the state lock: it applies queued MIDI
 * parameter changes, then a pending program change, then a preset step, then posts a change
 * message if recording flagged one. Teardown stops the timer and detaches the MPE listeners before
 * releasing the parts.
 */
#include "processor/ZemCore.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/midi/MidiOutputQueue.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "processor/PluginIdentity.h"
#include "processor/PresetStepper.h"
#include "processor/ZemAAXClientExtensions.h"
#include "processor/ZemMidiProcessorBase.h"
#include "processor/settings/ZemProperties.h"
#include "processor/state/OutsideText.h"
#include "processor/state/StateDocument.h"

namespace
{
// Period of the timer that runs serveMessageThread, so a program change or preset step handed over
// by the audio thread waits at most about this long.
constexpr int kMessageThreadPollMs = 20;
}

ZemCore::ZemCore()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    aaxClientExtensions = std::make_unique<ZemAAXClientExtensions>();
    params = std::make_unique<Params> (*this);
    properties = std::make_unique<ZemProperties>();

    // The host may not have set a rate during construction; 0 falls back to 44100 until
    // prepareToPlay or followSampleRate brings the real one.
    const double hostRate = getSampleRate();
    sampleRate = hostRate > 0.0 ? (float) hostRate : 44100.0f;

    midiProcessor = std::make_unique<ZemMidiProcessorBase> (*params);
    midiOutputQueue = std::make_unique<MidiOutputQueue>();

    // The engine gets its rate and every current parameter value before it is stored in
    // synthEngine.
    auto engine = std::make_unique<SynthEngine> (*params, *midiOutputQueue, sampleRate);
    engine->prepare (sampleRate);
    engine->deliverAllParameters();
    synthEngine = std::move (engine);

    mpeProcessor = std::make_unique<ZemMpeProcessor>();
    // The engine state keeps a raw pointer to the MPE processor; the destructor resets synthEngine
    // before mpeProcessor, so the pointer never outlives its target.
    synthEngine->getEngineState().mpeProcessor = mpeProcessor.get();
    // When the MPE processor turns MPE on or off by itself, the parameter is set with host
    // notification so that the host and the saved state follow it.
    mpeProcessor->mpeEnabledCallback = [this] (bool enabled)
    {
        if (auto* parameter = params->getParameter (ParameterIds::mpeEnabled))
            parameter->setValueNotifyingHost (enabled ? 1.0f : 0.0f);
    };
    mpeProcessor->noteTarget = &synthEngine->getVoiceController();
    mpeProcessor->prepare (sampleRate);
    // Both listeners are removed in the destructor before mpeProcessor is released.
    params->treeState->addParameterListener (ParameterIds::mpeEnabled, mpeProcessor.get());
    params->treeState->addParameterListener (ParameterIds::controlbenderdco, mpeProcessor.get());

    // The stepper holds references to params and to this processor's preset interface, so it is
    // built after params and released before it.
    presetStepper = std::make_unique<PresetStepper> (*params, *this);

    // The index is ignored; this only marks the sequencer pattern changed.
    setCurrentProgram (0);

    const juce::File defaultPreset (properties->getDefaultPresetPath());
    // Only an existing file named in the settings is loaded; a file that is not a valid program
    // makes loadPresetFile return false and change nothing.
    if (defaultPreset != juce::File() && defaultPreset.existsAsFile())
        loadPresetFile (defaultPreset, true, false);

    // After any default load the preset path is cleared, so a fresh instance names no current
    // preset file, while the program name that load set stays.
    lastBpm = 120.0f;
    setCurrentPresetPath ({});

    // Started last, so the first callback finds every member built.
    messageThreadService.startTimer (kMessageThreadPollMs);
}

ZemCore::~ZemCore()
{
    // Stopped first, so no callback runs serveMessageThread on members being released below.
    messageThreadService.stopTimer();
    params->treeState->removeParameterListener (ParameterIds::mpeEnabled, mpeProcessor.get());
    params->treeState->removeParameterListener (ParameterIds::controlbenderdco, mpeProcessor.get());

    presetStepper.reset();
    properties.reset();
    midiProcessor.reset();
    synthEngine.reset(); // detaches from every parameter before anything else goes
    midiOutputQueue.reset();
    aaxClientExtensions.reset();
    mpeProcessor.reset();
    params.reset();
}

const juce::String ZemCore::getName() const
{
    return PluginIdentity::name;
}

bool ZemCore::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Accepts only a main output of exactly two channels.
    return ! layouts.outputBuses.isEmpty() && layouts.getMainOutputChannelSet().size() == 2;
}

void ZemCore::setCurrentProgram (int)
{
    synthEngine->getVoiceController().getArpSeq().getPattern().markChanged();
}

const juce::String ZemCore::getProgramName (int)
{
    return "default";
}

void ZemCore::changeProgramName (int, const juce::String& newName)
{
    const juce::ScopedLock lock (stateLock);
    params->programName = newName;
}

// --- Note expression ---------------------------------------------------------------------------

bool ZemCore::supportsDirectEvent (std::uint16_t spaceId, std::uint16_t type)
{
    return spaceId == NoteExpression::kCoreEventSpaceId && type == NoteExpression::kNoteExpressionEventType;
}

void ZemCore::handleDirectEvent (const NoteExpression::EventHeader& header, int)
{
    if (! supportsDirectEvent (header.spaceId, header.type))
        return;

    const auto& event = reinterpret_cast<const NoteExpression::Event&> (header);
    const int note = event.key;
    const auto value = (float) event.value;

    switch (event.expressionId)
    {
        case NoteExpression::kTuning: mpeProcessor->setNotePitchbendSemitones (note, value); break;
        // Brightness arrives in 0 to 1 and is centred on 0 for timbre: 0.5 gives 0, 1 gives 0.5.
        case NoteExpression::kBrightness: mpeProcessor->setNoteTimbre (note, value - 0.5f); break;
        case NoteExpression::kPressure: mpeProcessor->setNotePressure (note, value); break;
        default: break;
    }
}

// --- Preset interface --------------------------------------------------------------------------

bool ZemCore::loadPreset (juce::String path)
{
    // Names the program after the file and loads the whole state, not only the sequencer.
    return loadPresetFile (juce::File (path), true, false);
}

juce::String ZemCore::getCurrentPresetPath()
{
    const juce::ScopedLock lock (stateLock);
    return params->currentPresetPath;
}

juce::String ZemCore::getCurrentProgramName()
{
    const juce::ScopedLock lock (stateLock);
    return params->programName;
}

void ZemCore::setCurrentPresetPath (juce::String path)
{
    const juce::ScopedLock lock (stateLock);
    params->currentPresetPath = path;
}

void ZemCore::setCurrentProgramName (juce::String name)
{
    const juce::ScopedLock lock (stateLock);
    params->programName = name;
}

juce::String ZemCore::getPresetsDirectory()
{
    return properties->getPresetsDirectory();
}

bool ZemCore::loadPresetFile (juce::File file, bool useFileNameAsProgramName, bool sequencerOnly)
{
    const juce::ScopedLock lock (stateLock);
    const auto text = file.existsAsFile() ? OutsideText::ofFile (file) : juce::String();
    juce::XmlDocument parser (text);
    const auto document = parser.getDocumentElement();

    // A file that is not a preset, or a damaged one (the parser makes what it can of a cut-off
    // file), leaves the current one named: the name shown is always that of the sound that plays.
    if (! StateDocument::holdsAProgram (document.get()) || parser.getLastParseError().isNotEmpty())
        return false;

    // A sequencer-only load keeps the current preset path and program name.
    if (! sequencerOnly)
    {
        setCurrentPresetPath (file.getFullPathName());
        setCurrentProgramName (file.getFileNameWithoutExtension());
    }

    // applyStateXml takes stateLock again; a juce::CriticalSection is re-entrant on one thread, so
    // this nested lock does not block.
    applyStateXml (*document, useFileNameAsProgramName ? file.getFileNameWithoutExtension() : juce::String(), sequencerOnly);
    return true;
}

// --- Message thread ----------------------------------------------------------------------------

void ZemCore::serveMessageThread()
{
    // Holding stateLock for the whole pass keeps a host's state calls on another thread from
    // interleaving with a program change or a preset step.
    const juce::ScopedLock lock (stateLock);
    // Queued MIDI parameter changes are applied before any load in this pass, so the loaded state
    // has the last word.
    midiProcessor->applyQueuedChanges();
    servePendingProgramChange();
    presetStepper->servePresetStep();
    // exchange reads and clears the flag in one step, so several recorded notes between two passes
    // give a single change message.
    if (recordChangePending.exchange (false))
        sendChangeMessage();
}

void ZemCore::servePendingProgramChange()
{
    // -1 means none pending; exchange takes the number and clears it at once, so a program change
    // arriving meanwhile waits for the next pass.
    const int programNumber = pendingProgramNumber.exchange (-1);
    if (programNumber < 0)
        return;

    const auto files = PresetStepper::collectPresetFiles (*this);
    // A number past the end of the list loads nothing but still marks the pattern changed: with 5
    // presets, program 7 only calls setCurrentProgram.
    if (programNumber < files.size())
        loadPresetFile (files.getReference (programNumber), true, false);
    setCurrentProgram (programNumber);
}
