/*
 * Turns the sequencer pattern into MIDI file bytes, writes them to a uniquely named file and
 * starts an external drag of that file from the box. mouseDown and mouseUp clear a per-gesture
 * flag that mouseDrag sets before exporting, so each press exports at most once, even when the
 * write fails. A failed write goes to reportProblem or to a message box, and then no drag starts.
 */
#include "ui/editor/ZemMidiExportUi.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ZemCore.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <cmath>

juce::MemoryBlock ZemMidiExportUi::createMidiFile (const SeqPattern::Steps& steps, int numberOfSteps, float divisionFactor)
{
    // One step in ticks: a sixteenth note (240 ticks) at factor 1.
    const double stepTicks = (double) (240.0f / divisionFactor);
    // A negative count exports an empty track.
    const int count = juce::jlimit (0, SeqPattern::kMaxSteps, numberOfSteps);

    juce::MidiMessageSequence sequence;
    double t = 0.0;
    // The loop header advances t, so paused steps still take their slot and leave a rest.
    for (int i = 0; i < count; ++i, t += stepTicks)
    {
        const auto& step = steps[(size_t) i];
        if (step.pause)
            continue;
        // Offset 0 is key 60; the mask wraps anything beyond 0..127 back into range.
        const int key = (step.noteOffset + 60) & 0x7f;
        // The added 1.27 lifts the range to 1..128 before clamping: velocity 0 gives 1, 0.5 gives
        // 65, and 1 gives 128, which is clamped to 127.
        const float velocity = step.velocity * 127.0f + 1.27f;
        const auto velocityByte = (juce::uint8) juce::jlimit (0, 127, (int) std::nearbyint (velocity));
        // At 240 ticks a step of length 0.5 sounds for 120 ticks; a held-envelope step sounds the
        // full 240 and, with the overlap, ends at t + 264.
        const double gate = stepTicks * (step.slideAdsr ? 1.0 : (double) step.length);
        // A held-envelope step overlaps the next one by a tenth of its own length.
        const double offTime = t + gate + (step.slideAdsr ? 0.1 * gate : 0.0);
        sequence.addEvent (juce::MidiMessage::noteOn (1, key, velocityByte).withTimeStamp (t));
        sequence.addEvent (juce::MidiMessage::noteOff (1, key, (juce::uint8) 127).withTimeStamp (offTime));
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (kTicksPerQuarterNote);
    file.addTrack (sequence);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

bool ZemMidiExportUi::writeFile (const juce::File& file, const juce::MemoryBlock& bytes, juce::String& whyNot)
{
    bool written = false;
    {
        // The inner scope destroys the stream, closing the file, before it is deleted or reported.
        juce::FileOutputStream out (file);
        if (out.openedOk())
        {
            written = out.write (bytes.getData(), bytes.getSize());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
        // Taken even after success, but the caller only sees it when false is returned.
        whyNot = out.getStatus().getErrorMessage();
    }
    if (written)
        return true;
    file.deleteFile();
    // Supplies a reason when the stream gave none.
    if (whyNot.isEmpty())
        whyNot = "the file could not be written";
    whyNot = "The MIDI file " + file.getFullPathName() + " could not be written: " + whyNot;
    return false;
}

void ZemMidiExportUi::mouseDown (const juce::MouseEvent&)
{
    exportedThisGesture = false;
}

void ZemMidiExportUi::mouseUp (const juce::MouseEvent&)
{
    exportedThisGesture = false;
}

void ZemMidiExportUi::mouseDrag (const juce::MouseEvent&)
{
    if (exportedThisGesture || core == nullptr)
        return;
    // No new export starts while a drag from the enclosing container is already running.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        if (container->isDragAndDropActive())
            return;
    // Set before writing, so a failed write is reported once per gesture rather than on every drag
    // event.
    exportedThisGesture = true;

    auto& arpSeq = core->getSynthEngine().getVoiceController().getArpSeq();
    auto& pattern = arpSeq.getPattern();
    const auto bytes = createMidiFile (pattern.getSteps(), pattern.getNumberOfSteps(), arpSeq.getClock().getFactor());

    // A fresh Uuid names each file, so a drag never overwrites an earlier export.
    const auto file = folder.getChildFile (juce::Uuid().toString() + ".mid");
    juce::String whyNot;
    if (! writeFile (file, bytes, whyNot))
    {
        if (reportProblem)
            reportProblem (whyNot);
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "MIDI DRAG & DROP", whyNot);
        return;
    }

    if (startDrag)
        startDrag (file);
    else
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
}

void ZemMidiExportUi::paint (juce::Graphics& g)
{
    const auto panel = findColour (ZemColourIds::panelColourId);
    const auto caption = findColour (ZemColourIds::captionColourId);
    // The background is the panel colour moved 30% toward the caption colour, and the text uses
    // the caption colour itself.
    g.setColour (panel.interpolatedWith (caption, 0.3f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (caption);
    g.setFont (makeFont ("Verdana", 12.0f).withHorizontalScale (0.8f));
    g.drawText ("MIDI DRAG & DROP", getLocalBounds(), juce::Justification::centred, true);
}
