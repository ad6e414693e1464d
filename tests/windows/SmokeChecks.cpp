/*
 * Runs the single host checks of the Windows smoke test against one plug-in, each recording its
 * verdicts in the SmokeReport it is given. checkIdentity scans the file and yields the description
 * that load turns into a prepared instance. checkParameters counts the plug-in's own leading
 * parameters, and checkAutomationAndState uses that count to pick the parameter to automate and to
 * bound the comparison after restoring state into a second instance loaded the same way. Audio
 * goes through BlockRenderer, the editor is judged from its picture on screen, and state sizes
 * come from HostedStateBlob.
 */
#include "SmokeChecks.h"

#include "BlockRenderer.h"
#include "EditorPicture.h"
#include "HostedStateBlob.h"

#include <algorithm>
#include <cmath>

namespace SmokeChecks
{
namespace
{
// Louder than this counts as sound: far below any playing voice, far above denormal noise.
constexpr float silenceCeilingDb = -60.0f;

// A host stores parameters as 32-bit floats; restored values must match to that precision.
constexpr float restoreToleranceNormalised = 1.0e-6f;

// Goes by name only, so a parameter of the plug-in's own called "Bypass" or starting with "MIDI CC
// " would be counted as one the client added.
bool isAddedByVst3Client (const juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (128);
    return name == "Bypass" || name.startsWith ("MIDI CC ");
}

// Rounds to the nearest sample at the fixed 48 kHz rate: 1.10 s gives 52800.
int samplesAt (double seconds) { return juce::roundToInt (seconds * sampleRateHz); }

// A chord that builds up and is released, then a lower note on its own: covers note-on while
// other notes sound, releases and a note after silence.
std::vector<BlockRenderer::TimedEvent> someNotes()
{
    // Times are sample offsets from the start of the render; the last note-off at 1.90 s leaves
    // 0.6 s of checkRendering's 2.5 s for the release tail.
    return {
        { samplesAt (0.00), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { samplesAt (0.25), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90) },
        { samplesAt (0.50), juce::MidiMessage::noteOn (1, 67, (juce::uint8) 110) },
        { samplesAt (1.00), juce::MidiMessage::noteOff (1, 60) },
        { samplesAt (1.10), juce::MidiMessage::noteOff (1, 64) },
        { samplesAt (1.20), juce::MidiMessage::noteOff (1, 67) },
        { samplesAt (1.40), juce::MidiMessage::noteOn (1, 45, (juce::uint8) 127) },
        { samplesAt (1.90), juce::MidiMessage::noteOff (1, 45) },
    };
}

juce::AudioProcessorParameter* firstContinuousParameter (juce::AudioPluginInstance& plugin, int ownParameters)
{
    const auto& parameters = plugin.getParameters();
    // Only the first ownParameters are searched, so a client-added parameter is never picked; null
    // when all of them are discrete or the count is zero.
    for (int i = 0; i < ownParameters && i < parameters.size(); ++i)
        if (! parameters[i]->isDiscrete())
            return parameters[i];
    return nullptr;
}
} // namespace

std::unique_ptr<juce::PluginDescription> checkIdentity (juce::AudioPluginFormat& format, const juce::File& pluginFile, SmokeReport& report)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginFile.getFullPathName());
    // Exactly one type must be found; none or several return null, and runChecks then makes no
    // later check.
    if (! report.check (found.size() == 1, "one plug-in found in " + pluginFile.getFullPathName() + " (found " + juce::String (found.size()) + ")"))
        return nullptr;

    const auto& description = *found.getFirst();
    // The caller passes only the base format, so a dynamic_cast tells the VST2 format apart at run
    // time.
    const auto& name = dynamic_cast<juce::VSTPluginFormat*> (&format) != nullptr ? description.descriptiveName : description.name;
    report.check (name == "ZEM Grumblor", "name is \"ZEM Grumblor\" (got \"" + name + "\")");
    report.check (description.manufacturerName == "ZEM-Brasko", "vendor is \"ZEM-Brasko\" (got \"" + description.manufacturerName + "\")");
    // The VST2 API carries the version as one number, which JUCE's host shows with four parts.
    report.check (description.version == "4.0.1" || description.version == "4.0.1.0", "version is 4.0.1 (got \"" + description.version + "\")");
    report.check (description.isInstrument, "it is an instrument (category \"" + description.category + "\")");
    // The description is copied because found owns its entries and deletes them when it goes out
    // of scope.
    return std::make_unique<juce::PluginDescription> (description);
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::PluginDescription& description, SmokeReport& report)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, sampleRateHz, blockSizeSamples, error);
    // The host's error text is added to the verdict only when it has one.
    if (! report.check (instance != nullptr, "instance created" + (error.isEmpty() ? juce::String() : " (" + error + ")")))
        return nullptr;

    // Buses are enabled before prepareToPlay, so the instance is prepared with every bus it offers
    // when checkBuses reads the layout.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRateHz, blockSizeSamples);
    return instance;
}

int checkParameters (juce::AudioPluginInstance& plugin, bool vst2, SmokeReport& report)
{
    const auto& parameters = plugin.getParameters();

    int ownParameters = 0;
    // Own parameters are the unbroken run before the first client-added one; everything after it
    // is tallied by the loop below, recognised or not.
    while (ownParameters < parameters.size() && ! isAddedByVst3Client (*parameters[ownParameters]))
        ++ownParameters;

    int addedAfterwards = 0, bypassCount = 0;
    for (int i = ownParameters; i < parameters.size(); ++i)
    {
        // The VST3 check needs every parameter after the run recognised and exactly one "Bypass"
        // among them.
        addedAfterwards += isAddedByVst3Client (*parameters[i]) ? 1 : 0;
        bypassCount += parameters[i]->getName (128) == "Bypass" ? 1 : 0;
    }

    juce::StringArray ownNames;
    for (int i = 0; i < ownParameters; ++i)
        ownNames.addIfNotAlreadyThere (parameters[i]->getName (128).trim());
    ownNames.removeEmptyStrings();

    report.check (ownParameters == ownParameterCount,
                  juce::String (ownParameterCount) + " parameters of its own (got " + juce::String (ownParameters) + " of "
                      + juce::String (parameters.size()) + ")");
    // A VST2-API plug-in gets no client-added parameters, so anything after the run fails.
    if (vst2)
        report.check (parameters.size() == ownParameters, "no parameters after them (got " + juce::String (parameters.size() - ownParameters) + ")");
    else
        report.check (addedAfterwards == parameters.size() - ownParameters && bypassCount == 1,
                      "after them only the VST3 client's \"Bypass\" and \"MIDI CC c|n\" parameters ("
                          + juce::String (addedAfterwards) + ", of which \"Bypass\" " + juce::String (bypassCount) + ")");
    report.check (ownNames.size() == ownParameters, "its own parameters have distinct, non-empty names");
    // Returns the counted run rather than ownParameterCount, so later checks work on what the
    // plug-in has even when the count check failed.
    return ownParameters;
}

void checkBuses (juce::AudioPluginInstance& plugin, SmokeReport& report)
{
    // A layout is read only when there is exactly one output bus; otherwise the default empty set
    // never equals stereo and the check fails, naming the bus count.
    const auto outputLayout = plugin.getBusCount (false) == 1 ? plugin.getBus (false, 0)->getCurrentLayout() : juce::AudioChannelSet();
    report.check (plugin.getTotalNumInputChannels() == 0 && outputLayout == juce::AudioChannelSet::stereo(),
                  "no input and one stereo output bus (inputs " + juce::String (plugin.getTotalNumInputChannels())
                      + ", output buses " + juce::String (plugin.getBusCount (false)) + ", the first \""
                      + outputLayout.getDescription() + "\")");
}

void checkRendering (juce::AudioPluginInstance& plugin, bool expectSound, SmokeReport& report)
{
    BlockRenderer renderer (plugin, blockSizeSamples);
    const auto result = renderer.render (samplesAt (2.5), someNotes());
    // A zero peak becomes -200 dB, so a silent render prints a number and stays under the ceiling.
    const auto peakDb = juce::Decibels::gainToDecibels (result.peakGain, -200.0f);

    report.check (result.allFinite, "a few notes render to finite samples (" + juce::String (result.samplesRendered)
                                        + " samples, peak " + juce::String (peakDb, 1) + " dBFS)");
    // Without expectSound only finite output counts, and a silent plug-in passes.
    if (expectSound)
        report.check (peakDb > silenceCeilingDb, "the notes are heard (peak " + juce::String (peakDb, 1) + " dBFS above "
                                                     + juce::String (silenceCeilingDb, 0) + " dBFS)");
}

void checkEditor (juce::AudioPluginInstance& plugin, const juce::File& pictureFile, SmokeReport& report)
{
    // A plug-in without an editor gets a note, not a failure.
    if (! plugin.hasEditor())
    {
        report.note ("the plug-in offers no editor yet, so none is opened");
        return;
    }

    // The unique_ptr takes the editor, so it is deleted at the reset below before the state check
    // loads a second instance.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (! report.check (editor != nullptr, "the editor is created"))
        return;

    report.check (editor->getWidth() > 0 && editor->getHeight() > 0,
                  "the editor has a size (" + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()) + ")");

    // A host shows the editor in a top-level window and keeps the message loop running. What the
    // editor shows comes with its first paints and timer ticks, which a loaded machine can hold up:
    // the screen is looked at until all of it is there. The minute is only how long a picture that
    // never completes takes to report; a complete one ends the wait at once.
    editor->setTopLeftPosition (0, 0);
    // On the desktop the editor gets a top-level window of its own, which is what
    // EditorPicture::capture reads from the screen.
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::Image picture;
    std::vector<EditorPicture::Finding> findings;
    const auto openedAt = juce::Time::getMillisecondCounter();
    // The deadline is tested only after a pass, so at least one dispatch and capture always happen
    // and the wait may run one pass past the minute.
    const auto giveUpAt = openedAt + 60000;
    do
    {
        // Each pass runs the message loop for 250 ms so paints and timer ticks happen before the
        // screen is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
        picture = EditorPicture::capture (*editor);
        // An invalid picture leaves findings empty, and any_of over an empty vector is false, so
        // the loop ends at once and the validity check below reports it.
        findings = picture.isValid() ? EditorPicture::lookAt (picture) : std::vector<EditorPicture::Finding>();
    } while (std::any_of (findings.begin(), findings.end(), [] (const auto& f) { return ! f.present; })
             && juce::Time::getMillisecondCounter() < giveUpAt);

    // Checks the window was not closed or removed while its events were dispatched.
    report.check (editor->isOnDesktop(), "the editor stays open while the message loop runs");
    const auto openMs = juce::Time::getMillisecondCounter() - openedAt;
    // Findings are reported only for a valid picture; for an invalid one they are empty anyway.
    if (report.check (picture.isValid(), "a picture of the open editor is taken from the screen (after " + juce::String (openMs) + " ms)"))
    {
        for (const auto& finding : findings)
            report.check (finding.present, finding.what);
        // A default File means no picture was asked for.
        if (pictureFile != juce::File())
        {
            // JUCE's FileOutputStream appends to an existing file, so an old picture is deleted
            // first.
            pictureFile.deleteFile();
            juce::FileOutputStream out (pictureFile);
            report.check (out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out),
                          "the picture is saved as " + pictureFile.getFullPathName());
        }
    }
    editor.reset();
}

void checkAutomationAndState (juce::AudioPluginInstance& plugin, juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                              int ownParameters, bool expectState, SmokeReport& report)
{
    auto* automated = firstContinuousParameter (plugin, ownParameters);
    if (! report.check (automated != nullptr, "a continuous parameter to automate"))
        return;

    const auto name = automated->getName (128);
    const auto before = automated->getValue();
    // The target lies on the far side of the midpoint, so it differs from the current value by at
    // least 0.3: 0.1 gives 0.8, 0.6 gives 0.2.
    const auto target = before < 0.5f ? 0.8f : 0.2f;
    automated->setValue (target);

    BlockRenderer renderer (plugin, blockSizeSamples);
    // One held note over 0.2 s, 9600 samples, makes the plug-in process audio after the change.
    const auto result = renderer.render (samplesAt (0.2), { { 0, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) } });
    report.check (result.allFinite, "renders finite samples while \"" + name + "\" is automated");
    // The value must still read back within 1e-6 after processing, so one the plug-in changes
    // while rendering fails here.
    report.check (std::abs (automated->getValue() - target) < restoreToleranceNormalised,
                  "\"" + name + "\" reads back its automated value " + juce::String (target, 3) + " (got " + juce::String (automated->getValue(), 6) + ")");
    // The display texts of the old and new values must differ, so a text that does not follow the
    // value fails.
    report.check (automated->getText (before, 64) != automated->getText (target, 64),
                  "\"" + name + "\" shows its automated value as \"" + automated->getText (target, 64) + "\" (was \"" + automated->getText (before, 64) + "\")");

    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    // -1 when the blob is in neither known shape; that check fails, but the restore still goes
    // ahead.
    const auto ownStateSize = HostedStateBlob::processorStateSize (saved);
    report.check (ownStateSize >= 0, "state saved (" + juce::String ((juce::int64) saved.getSize()) + " bytes, of which the plug-in's own "
                                         + juce::String (ownStateSize) + ")");

    // load records its own verdict, so a failed second instance adds a failure and ends the check
    // here.
    auto second = load (format, description, report);
    if (second == nullptr)
        return;
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    const auto ownStateSizeAgain = HostedStateBlob::processorStateSize (savedAgain);
    // Sizes need not match, only both be zero or both non-zero: a plug-in saving nothing yet
    // passes, while 120 bytes then 0 fails.
    report.check (ownStateSizeAgain >= 0 && (ownStateSize == 0) == (ownStateSizeAgain == 0),
                  "the second instance, given that state, saves its state again (" + juce::String (ownStateSizeAgain) + " bytes of its own)");

    const auto& original = plugin.getParameters();
    const auto& restored = second->getParameters();
    juce::StringArray differing;
    // Compares by index over the own parameters, so both instances must list them in the same
    // order; the automated one is among them.
    for (int i = 0; i < ownParameters && i < restored.size(); ++i)
        if (std::abs (original[i]->getValue() - restored[i]->getValue()) > restoreToleranceNormalised)
            differing.add (original[i]->getName (128));

    const auto carriedOver = "the second instance restores all " + juce::String (ownParameters) + " parameter values"
                             + (differing.isEmpty() ? juce::String() : " (differing: " + differing.joinIntoString (", ") + ")");
    // Only with expectState does a differing value count as a failure.
    if (expectState)
        report.check (differing.isEmpty(), carriedOver);
    else
        // While the state document is being built the values may not carry over yet; say what was
        // seen, and let --expect-state make it count.
        report.note ((differing.isEmpty() ? "" : "not yet: ") + carriedOver + " (counts with --expect-state)");
}
} // namespace SmokeChecks
