#pragma once

#include "engine/mpe/MpeNoteSnapshot.h"
#include "engine/mpe/MpeNoteState.h"
#include "engine/mpe/MpeSettings.h"
#include "engine/mpe/ZemMpeInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// The build compiles the framework's MPE instrument with room for all its notes taken up front
// (cmake/PatchedJuceMpeInstrument.cmake), so that playing it never allocates on the audio thread.
static_assert (juce::MPEInstrument::maxNumNotes == 16 * 128, "the MPE instrument must be the patched one");

// The MPE front end. In MPE mode it runs a JUCE MPE instrument on a lower zone of 15 member
// channels, keeps one expression record per note number and passes note-on and note-off to the
// note target; in non-MPE mode (the instrument's legacy mode) it stays silent and plain notes go
// to the target by the processor's own MIDI dispatch.
//
// Threads: the instrument, its callbacks and the records belong to the audio thread. Mode
// switches, bend-range changes and "release all notes" may be asked for from any thread (the
// parameter listener, the MPE panel); they are only stored here and carried out by
// serveRequests() on the audio thread before the next sample's MIDI, so they never run while a
// note is being handled. The on-screen MPE keyboard plays the instrument from the message thread;
// the callbacks that result are queued and replayed on the audio thread at the next sample, so
// notes never reach the voices from two threads at once. The instrument's notes are published
// for the editor's keyboard in `noteSnapshot`, without a lock.
class ZemMpeProcessor : public juce::MPEInstrument::Listener,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::ActionBroadcaster,
                        private juce::AsyncUpdater
{
public:
    /** Action message that announces MPE settings reloaded from a preset. */
    static constexpr const char* stateChangedMessage = "StateChanged";

    static constexpr int kMemberChannels = 15;
    static constexpr int kPerNoteBendRangeSemitones = 48;
    static constexpr int kMaxMasterBendRangeSemitones = 96;

    ZemMpeProcessor();
    ~ZemMpeProcessor() override;

    // juce::MPEInstrument::Listener, called by the instrument on the audio thread.
    void noteAdded (juce::MPENote note) override;
    void notePressureChanged (juce::MPENote note) override;
    void notePitchbendChanged (juce::MPENote note) override;
    void noteTimbreChanged (juce::MPENote note) override;
    void noteReleased (juce::MPENote note) override;

    /** Pressure 0..1 of note 0..127, shaped by the pressure curve. MPE mode only. */
    virtual void setNotePressure (int noteNumber, float pressureNorm) noexcept;
    /** Per-note bend in semitones. MPE mode only. */
    virtual void setNotePitchbendSemitones (int noteNumber, float bendSemitones) noexcept;
    /** Master-channel part of the note's bend, -1..1. Stored in either mode. */
    virtual void setNoteMasterPitchbend (int noteNumber, float masterBendNorm) noexcept;
    /** Timbre -1..1 (centre 0). MPE mode only. */
    virtual void setNoteTimbre (int noteNumber, float timbreSigned) noexcept;

    /** Listener of "mpeEnabled" and "controlbenderdco" on the host tree; any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Asks for MPE mode with a master bend range of rangeSemitones (clamped to 0..96). Any
        thread; carried out at the next sample, and all notes are released then. */
    void enableMpeMode (int rangeSemitones) noexcept;
    /** Asks for non-MPE (legacy) mode. Any thread; carried out at the next sample. */
    void enableLegacyMode() noexcept;
    /** Asks for note-off of all 128 note numbers on the note target at the next sample. */
    void releaseAllNotes() noexcept;

    /** Audio thread, at the start of each block: learns which thread is the audio thread, carries
        out pending requests and replays callbacks queued from other threads. */
    void serveRequests() noexcept;

    /** Audio thread, once per sample before that sample's MIDI, after serveRequests() at the block
        start: the same, but one relaxed load when nothing is pending. */
    void servePendingRequests() noexcept
    {
        if (pendingRequests.load (std::memory_order_relaxed) != 0)
            serveRequestsNow();
    }

    /** True while a request waits for servePendingRequests(); one relaxed load. */
    bool hasPendingRequests() const noexcept { return pendingRequests.load (std::memory_order_relaxed) != 0; }

    /** Audio thread: serves pending requests, then feeds one MIDI event to the instrument. */
    void processNextMidiEvent (const juce::MidiMessage& message);

    /** True while the instrument runs the MPE zone (as last served on the audio thread). */
    bool isMpeMode() const noexcept { return mpeModePublished.load (std::memory_order_relaxed); }

    /** The mode as last asked for: a pending request's, else the one in force. Any thread; the
        editor shows this, so a switch shows at once even before the audio thread serves it. */
    bool isMpeModeRequested() const noexcept
    {
        const auto pending = pendingRequests.load (std::memory_order_acquire);
        if ((pending & kRequestMpeMode) != 0)
            return true;
        if ((pending & kRequestLegacyMode) != 0)
            return false;
        return isMpeMode();
    }

    /** True once after each mode switch served on the audio thread. The MIDI dispatch uses it to
        re-centre the pitch wheel, which carried the master bend while MPE was on. */
    bool takeModeChanged() noexcept { const auto changed = modeChanged; modeChanged = false; return changed; }
    /** Audio thread: what takeModeChanged() would return, without taking it. */
    bool isModeChangePending() const noexcept { return modeChanged; }

    /** The master range in semitones of the zone now in force (0 in legacy mode). */
    int getAppliedMasterRangeSemitones() const noexcept { return appliedMasterRange; }

    /** Audio thread, at the end of each block: publishes the instrument's notes in `noteSnapshot`
        when they changed since the last call. */
    void publishNotes() noexcept
    {
        if (! notesChanged)
            return;

        notesChanged = false;
        noteSnapshot.publish (instrument);
    }

    /** Gives every record the sample rate in Hz; audio thread or before playback. */
    void prepare (float sampleRateHz) noexcept;

    /** The record of a note number; out-of-range numbers are clamped to 0..127. */
    MpeNoteState& getNoteState (int noteNumber) noexcept;

    /** Instrument callbacks from other threads dropped because their queue was full. */
    std::uint32_t getDroppedCallbackCount() const noexcept { return droppedCallbacks.load (std::memory_order_relaxed); }

    /** Announces MPE settings reloaded from a preset ("StateChanged"). Sent at once on the
        message thread; from another thread it is handed to the message thread. Not for the
        audio thread. */
    void sendStateChanged();

    juce::MPEInstrument instrument;
    // The instrument's notes as of the end of the last block that changed them; any thread reads.
    MpeNoteSnapshot noteSnapshot;
    ZemMpeInterface* noteTarget = nullptr;
    MpeSettings settings;
    std::array<MpeNoteState, 128> notes;
    std::atomic<float> masterPitchbend { 0.5f };   // 0..1, centre 0.5
    std::atomic<bool> settingsLocked { false };
    std::function<void (bool)> mpeEnabledCallback;

private:
    enum RequestBits : unsigned
    {
        kRequestMpeMode = 1u << 0,
        kRequestLegacyMode = 1u << 1,
        kRequestZoneRange = 1u << 2,
        kRequestReleaseAll = 1u << 3,
        kRequestReplay = 1u << 4,   // callbacks wait in the deferred FIFO
    };

    enum class CallbackKind : std::uint8_t { added, pressure, pitchbend, timbre, released };

    struct DeferredCallback
    {
        CallbackKind kind = CallbackKind::added;
        juce::MPENote note;
    };

    static constexpr int kDeferredCapacity = 512;

    bool isForeignThread() const noexcept;
    bool deferIfForeignThread (CallbackKind kind, const juce::MPENote& note) noexcept;
    void replayDeferredCallbacks() noexcept;
    void serveRequestsNow() noexcept;

    void handleAsyncUpdate() override;
    void applyMpeZone (int rangeSemitones);
    void applyLegacyMode();
    void releaseAllNotesNow() noexcept;
    static bool isValidNote (int noteNumber) noexcept { return noteNumber >= 0 && noteNumber < 128; }

    std::atomic<unsigned> pendingRequests { 0 };
    std::atomic<int> requestedRange { 1 };
    std::atomic<bool> mpeModePublished { false };

    // Callbacks raised on a thread other than the audio thread. Their producers call in under the
    // instrument's own lock, one at a time, so a single-producer FIFO is enough.
    juce::AbstractFifo deferredFifo { kDeferredCapacity };
    std::array<DeferredCallback, kDeferredCapacity> deferred {};
    std::atomic<std::uint32_t> droppedCallbacks { 0 };
    // Unknown until the audio thread first serves requests; until then every caller counts as it.
    std::atomic<std::thread::id> audioThreadId {};

    // Audio-thread copies of the zone in force, so that no callback has to copy the layout.
    bool mpeMode = false;
    bool notesChanged = false;
    bool modeChanged = false;
    int appliedMasterRange = 0;
    int appliedMemberChannels = 0;
    int appliedPerNoteRange = 0;
};
