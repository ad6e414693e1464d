/*
 * Turns MPE expression into per-note-number records and note events. The instrument's listener
 * callbacks write targets into the record of each note's initial note number and pass note-on and
 * note-off to the note target. Requests from any thread only set bits in pendingRequests, and
 * serveRequestsNow carries them out on the audio thread. A callback raised on another thread is
 * copied into a FIFO and later replayed through the same callback on the audio thread. The audio
 * thread calls serveRequests at each block start, which also learns its thread id, then
 * servePendingRequests or processNextMidiEvent per sample.
 */
#include "engine/mpe/ZemMpeProcessor.h"

#include "engine/mpe/MpeCurves.h"
#include "params/SharedConstants.h"

#include <cmath>

namespace
{
float normalised14Bit (juce::MPEValue value) noexcept
{
    // A 14-bit value of 0..16383 maps to 0..1; 8192 gives about 0.5.
    return (float) value.as14BitInt() / 16383.0f;
}
} // namespace

ZemMpeProcessor::ZemMpeProcessor()
{
    // A default-constructed instrument is not in legacy mode: without this every plain MIDI
    // note would be taken for an MPE note of a zone that does not exist, and fall silent.
    instrument.enableLegacyMode();
    instrument.addListener (this);

    // Each record reads the shared settings and runs at 44100 Hz until prepare gives it the real
    // rate.
    for (auto& record : notes)
    {
        record.settings = &settings;
        record.prepare (44100.0f);
    }
}

ZemMpeProcessor::~ZemMpeProcessor()
{
    // No async update may fire on the object after it is gone.
    cancelPendingUpdate();
    instrument.removeListener (this);
}

//==============================================================================
void ZemMpeProcessor::noteAdded (juce::MPENote note)
{
    // True when the call came from another thread and was queued, dropped or ignored; a replayed
    // copy does the work later.
    if (deferIfForeignThread (CallbackKind::added, note))
        return;
    // Set in either mode, so the editor's snapshot is republished at the end of the block.
    notesChanged = true;

    if (! mpeMode || ! isValidNote (note.initialNote))
        return;

    // Records are keyed by the initial note number, so a note number held on two channels shares
    // one record.
    auto& record = notes[(size_t) note.initialNote];
    // While active, the setters also write the smoothed values directly, so the note starts at its
    // channel's expression instead of gliding up from 0.
    record.active = true;
    record.startNote();

    // The note starts from the expression its channel already carries.
    notePitchbendChanged (note);
    noteTimbreChanged (note);
    notePressureChanged (note);
    // From here on, changes move only the targets and are smoothed.
    record.active = false;

    // The note-on comes after the record is filled, so the record already holds the expression
    // when the target hears of the note.
    if (noteTarget != nullptr)
        noteTarget->noteOn (note.midiChannel, note.initialNote, normalised14Bit (note.noteOnVelocity));
}

void ZemMpeProcessor::notePressureChanged (juce::MPENote note)
{
    if (deferIfForeignThread (CallbackKind::pressure, note))
        return;
    notesChanged = true;

    setNotePressure (note.initialNote, normalised14Bit (note.pressure));
}

void ZemMpeProcessor::notePitchbendChanged (juce::MPENote note)
{
    if (deferIfForeignThread (CallbackKind::pitchbend, note))
        return;
    notesChanged = true;

    if (! mpeMode || ! isValidNote (note.initialNote))
        return;

    // With 15 members the lower zone's member channels are 2..16; master channel 1 gets no
    // per-note part, so its whole bend counts as master bend.
    const auto isMemberChannel = note.midiChannel >= 2 && note.midiChannel <= appliedMemberChannels + 1;
    auto perNoteSemitones = 0.0f;

    if (isMemberChannel)
    {
        // With a per-note range of 48, a bend of 0.25 is 12 semitones.
        perNoteSemitones = (float) appliedPerNoteRange * note.pitchbend.asSignedFloat();
        setNotePitchbendSemitones (note.initialNote, perNoteSemitones);
    }

    // The rest of the total bend comes from the master channel; normalised by the master range
    // it is -1..1 at full deflection. Ranges below 2 are not divided, so a range of 0 gives 0.
    const auto masterRange = appliedMasterRange >= 2 ? (float) appliedMasterRange : 1.0f;
    // With a master range of 2, a total of 13 semitones and 12 per-note, this gives (13 - 12) / 2
    // = 0.5.
    const auto masterNorm = ((float) note.totalPitchbendInSemitones - perNoteSemitones) / masterRange;

    // Maps -1..1 onto the editor wheel's 0..1, so 0.5 becomes 0.75.
    masterPitchbend.store (masterNorm * 0.5f + 0.5f, std::memory_order_relaxed);
    setNoteMasterPitchbend (note.initialNote, masterNorm);
}

void ZemMpeProcessor::noteTimbreChanged (juce::MPENote note)
{
    if (deferIfForeignThread (CallbackKind::timbre, note))
        return;
    notesChanged = true;

    setNoteTimbre (note.initialNote, note.timbre.asSignedFloat());
}

void ZemMpeProcessor::noteReleased (juce::MPENote note)
{
    if (deferIfForeignThread (CallbackKind::released, note))
        return;
    notesChanged = true;

    if (! mpeMode || ! isValidNote (note.initialNote))
        return;

    auto& record = notes[(size_t) note.initialNote];
    // Only the targets drop to 0, so the expression falls away over the fall time instead of
    // jumping.
    record.pressureTarget = 0.0f;
    record.timbreTarget = 0.0f;
    record.pitchBendTarget = 0.0f;

    if (noteTarget != nullptr)
        noteTarget->noteOff (note.initialNote);
}

//==============================================================================
void ZemMpeProcessor::setNotePressure (int noteNumber, float pressureNorm) noexcept
{
    // Non-finite input is rejected before the clamp, since jlimit would pass NaN through.
    if (! mpeMode || ! isValidNote (noteNumber) || ! std::isfinite (pressureNorm))
        return;

    auto& record = notes[(size_t) noteNumber];
    const auto shaped = mpePressureCurve (juce::jlimit (0.0f, 1.0f, pressureNorm),
                                          settings.pressureScale.load (std::memory_order_relaxed));
    record.pressureTarget = shaped;

    if (record.active)
        record.pressureFollower.value = shaped;
}

void ZemMpeProcessor::setNotePitchbendSemitones (int noteNumber, float bendSemitones) noexcept
{
    if (! mpeMode || ! isValidNote (noteNumber) || ! std::isfinite (bendSemitones))
        return;

    auto& record = notes[(size_t) noteNumber];
    record.pitchBendTarget = bendSemitones;

    if (record.active)
        record.pitchBend = bendSemitones;
}

void ZemMpeProcessor::setNoteMasterPitchbend (int noteNumber, float masterBendNorm) noexcept
{
    if (! isValidNote (noteNumber) || ! std::isfinite (masterBendNorm))
        return;

    notes[(size_t) noteNumber].masterBend = masterBendNorm;
}

void ZemMpeProcessor::setNoteTimbre (int noteNumber, float timbreSigned) noexcept
{
    if (! mpeMode || ! isValidNote (noteNumber) || ! std::isfinite (timbreSigned))
        return;

    auto& record = notes[(size_t) noteNumber];
    const auto mapped = mpeTimbreMapping (timbreSigned, settings.bipolarTimbre.load (std::memory_order_relaxed));
    record.timbreTarget = mapped;

    if (record.active)
        record.timbreFollower.value = mapped;
}

//==============================================================================
void ZemMpeProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == ParameterIds::mpeEnabled)
    {
        // A value of 0.5 or more means on, and MPE mode takes the range last derived from the
        // bender.
        if (newValue >= 0.5f)
            enableMpeMode (settings.pitchbendRange.load (std::memory_order_relaxed));
        else
            enableLegacyMode();

        // Requested on every switch; serveRequestsNow also releases on any mode change.
        releaseAllNotes();
        return;
    }

    if (parameterID == ParameterIds::controlbenderdco && std::isfinite (newValue))
    {
        // Rounds half up: a value of 0.25 with scale 12 gives 3.0 and range 3, while 0.1 gives 1.2
        // and range 1.
        const auto scaled = juce::jlimit (0.0f, 1.0f, newValue) * settings.pitchbendScale.load (std::memory_order_relaxed);
        const auto range = juce::jlimit (0, kMaxMasterBendRangeSemitones, (int) std::floor (scaled + 0.5f));
        settings.pitchbendRange.store (range, std::memory_order_relaxed);
        requestedRange.store (range, std::memory_order_relaxed);
        // Served only in MPE mode, and only when the rounded range differs from the zone's: a
        // bender move that keeps the range must not cut off the notes that are playing.
        pendingRequests.fetch_or (kRequestZoneRange, std::memory_order_release);
    }
}

void ZemMpeProcessor::enableMpeMode (int rangeSemitones) noexcept
{
    requestedRange.store (juce::jlimit (0, kMaxMasterBendRangeSemitones, rangeSemitones), std::memory_order_relaxed);

    auto expected = pendingRequests.load (std::memory_order_relaxed);
    // Clears the opposite mode bit and sets this one in one step, so the later of two racing
    // requests wins and other pending bits survive; a failed exchange reloads expected.
    while (! pendingRequests.compare_exchange_weak (expected, (expected & ~(unsigned) kRequestLegacyMode) | kRequestMpeMode,
                                                    std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

void ZemMpeProcessor::enableLegacyMode() noexcept
{
    auto expected = pendingRequests.load (std::memory_order_relaxed);
    while (! pendingRequests.compare_exchange_weak (expected, (expected & ~(unsigned) kRequestMpeMode) | kRequestLegacyMode,
                                                    std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

void ZemMpeProcessor::releaseAllNotes() noexcept
{
    pendingRequests.fetch_or (kRequestReleaseAll, std::memory_order_release);
}

bool ZemMpeProcessor::isForeignThread() const noexcept
{
    const auto audioId = audioThreadId.load (std::memory_order_relaxed);
    return audioId != std::thread::id {} && audioId != std::this_thread::get_id();
}

bool ZemMpeProcessor::deferIfForeignThread (CallbackKind kind, const juce::MPENote& note) noexcept
{
    if (! isForeignThread())
        return false;

    // Outside MPE mode the callbacks do nothing; do not fill the queue with them.
    if (! mpeModePublished.load (std::memory_order_relaxed))
        return true;

    {
        // Reserves one slot; the closing brace ends the scope, which commits the write to the
        // FIFO.
        const auto scope = deferredFifo.write (1);
        if (scope.blockSize1 <= 0)
        {
            // A full FIFO drops the callback and counts it, and the note's event is lost.
            droppedCallbacks.fetch_add (1, std::memory_order_relaxed);
            return true;
        }
        deferred[(std::size_t) scope.startIndex1] = { kind, note };
    }
    // Only once the write is finished: the audio thread that sees the request sees the callback.
    pendingRequests.fetch_or (kRequestReplay, std::memory_order_release);
    return true;
}

void ZemMpeProcessor::replayDeferredCallbacks() noexcept
{
    const auto ready = deferredFifo.getNumReady();
    if (ready == 0)
        return;

    // Takes everything queued at once; a range that wraps comes back as two blocks, which are
    // replayed in order below.
    const auto scope = deferredFifo.read (ready);
    const auto replay = [this] (int start, int count)
    {
        for (int i = start; i < start + count; ++i)
        {
            const auto& entry = deferred[(std::size_t) i];
            // Replay runs on the audio thread, so isForeignThread is false and each callback now
            // does its work.
            switch (entry.kind)
            {
                case CallbackKind::added: noteAdded (entry.note); break;
                case CallbackKind::pressure: notePressureChanged (entry.note); break;
                case CallbackKind::pitchbend: notePitchbendChanged (entry.note); break;
                case CallbackKind::timbre: noteTimbreChanged (entry.note); break;
                case CallbackKind::released: noteReleased (entry.note); break;
            }
        }
    };
    replay (scope.startIndex1, scope.blockSize1);
    replay (scope.startIndex2, scope.blockSize2);
}

void ZemMpeProcessor::serveRequests() noexcept
{
    const auto thisThread = std::this_thread::get_id();
    // Stores only on change; after the first call, callbacks from other threads count as foreign.
    if (audioThreadId.load (std::memory_order_relaxed) != thisThread)
        audioThreadId.store (thisThread, std::memory_order_relaxed);

    servePendingRequests();
}

void ZemMpeProcessor::serveRequestsNow() noexcept
{
    // Taken before the FIFO is read: a callback queued meanwhile raises its request again and is
    // replayed at the next sample.
    const auto requests = pendingRequests.exchange (0, std::memory_order_acquire);
    replayDeferredCallbacks();
    // A replay-only request ends here, once its callbacks have run.
    if ((requests & ~(unsigned) kRequestReplay) == 0)
        return;

    const auto range = requestedRange.load (std::memory_order_relaxed);
    auto releaseAll = (requests & kRequestReleaseAll) != 0;

    // A mode switch outranks a range change and covers it, since applyMpeZone takes the requested
    // range; each switch releases all notes.
    if ((requests & kRequestMpeMode) != 0)
    {
        applyMpeZone (range);
        releaseAll = true;
    }
    else if ((requests & kRequestLegacyMode) != 0)
    {
        applyLegacyMode();
        releaseAll = true;
    }
    else if ((requests & kRequestZoneRange) != 0 && mpeMode && range != appliedMasterRange)
    {
        applyMpeZone (range);
        releaseAll = true;
    }

    // The release comes after the new mode is in force.
    if (releaseAll)
        releaseAllNotesNow();
}

void ZemMpeProcessor::processNextMidiEvent (const juce::MidiMessage& message)
{
    // Serving first means a switch asked for before this event already applies to it.
    serveRequests();

    // Outside MPE mode every callback is ignored, so the instrument is not fed at all: it would
    // only grow its note list and remember channel values that a later MPE note must not inherit.
    if (mpeMode)
        instrument.processNextMidiEvent (message);
}

void ZemMpeProcessor::applyMpeZone (int rangeSemitones)
{
    const auto masterRange = juce::jlimit (0, kMaxMasterBendRangeSemitones, rangeSemitones);

    juce::MPEZoneLayout layout;
    // In the lower zone, channel 1 is the master with masterRange, and channels 2..16 are members
    // with a per-note range of 48.
    layout.setLowerZone (kMemberChannels, kPerNoteBendRangeSemitones, masterRange);
    instrument.setZoneLayout (layout);   // releases the instrument's own notes first

    // Only a real switch sets modeChanged; a range change within MPE mode leaves it unset.
    if (! mpeMode)
        modeChanged = true;

    mpeMode = true;
    appliedMasterRange = masterRange;
    appliedMemberChannels = kMemberChannels;
    appliedPerNoteRange = kPerNoteBendRangeSemitones;
    // Published last, for threads that read the mode through isMpeMode.
    mpeModePublished.store (true, std::memory_order_relaxed);
}

void ZemMpeProcessor::applyLegacyMode()
{
    instrument.enableLegacyMode();   // releases the MPE notes while mpeMode still passes them on

    if (mpeMode)
        modeChanged = true;

    mpeMode = false;
    appliedMasterRange = 0;
    appliedMemberChannels = 0;
    appliedPerNoteRange = 0;
    // The editor's wheel shows this value; outside MPE mode no master bend applies.
    masterPitchbend.store (0.5f, std::memory_order_relaxed);
    mpeModePublished.store (false, std::memory_order_relaxed);
}

void ZemMpeProcessor::releaseAllNotesNow() noexcept
{
    if (noteTarget == nullptr)
        return;

    // Sends all 128 note numbers, whatever is playing, so no note the target holds is missed.
    for (int noteNumber = 0; noteNumber < 128; ++noteNumber)
        noteTarget->noteOff (noteNumber);
}

//==============================================================================
void ZemMpeProcessor::prepare (float sampleRateHz) noexcept
{
    // Non-finite or non-positive rates become 0, which MpeNoteState::prepare turns into a bend
    // smoother that follows at once.
    const auto rate = std::isfinite (sampleRateHz) && sampleRateHz > 0.0f ? sampleRateHz : 0.0f;

    for (auto& record : notes)
        record.prepare (rate);
}

MpeNoteState& ZemMpeProcessor::getNoteState (int noteNumber) noexcept
{
    return notes[(size_t) juce::jlimit (0, 127, noteNumber)];
}

void ZemMpeProcessor::sendStateChanged()
{
    // On the message thread the message goes out now; from elsewhere, handleAsyncUpdate sends it
    // later on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendActionMessage (stateChangedMessage);
    else
        triggerAsyncUpdate();
}

void ZemMpeProcessor::handleAsyncUpdate()
{
    sendActionMessage (stateChangedMessage);
}
