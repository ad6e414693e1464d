#pragma once

#include "engine/state/RelaxedAtomic.h"
#include "engine/tuning/MtsClient.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <ostream>
#include <utility>

// A text that one thread replaces while another reads it: hosts restore state on threads of
// their own while the editor shows the tuning's name. Each access copies the text under a short
// lock (a string copy only bumps a count); the audio thread never touches it.
class GuardedName
{
public:
    GuardedName() = default;
    GuardedName (const GuardedName&) = delete;
    GuardedName& operator= (const GuardedName& other) { return *this = other.get(); }
    GuardedName& operator= (const juce::String& newText)
    {
        juce::String old;
        {
            const juce::SpinLock::ScopedLockType hold (lock);
            old = std::exchange (text, newText);
        }
        return *this; // the old text is released outside the lock
    }
    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        return text;
    }
    operator juce::String() const { return get(); }
    void clear() { *this = juce::String(); }
    bool isEmpty() const { return get().isEmpty(); }

    friend bool operator== (const GuardedName& a, const GuardedName& b) { return a.get() == b.get(); }
    friend bool operator== (const GuardedName& a, const juce::String& b) { return a.get() == b; }
    friend bool operator== (const GuardedName& a, const char* b) { return a.get() == juce::String (b); }
    friend std::ostream& operator<< (std::ostream& out, const GuardedName& name) { return out << name.get().toStdString(); }

private:
    mutable juce::SpinLock lock;
    juce::String text;
};

// One pitch per MIDI note, in semitones on the scale where 69 is the 440 Hz A, plus the switch that
// hands tuning to an MTS-ESP master. Voices read it on the audio thread when a note starts while
// the state reader and the tuning-file loader write it entry by entry on the message thread; a
// note started during a load may take a pitch from the old or the new tuning.
class TuningTable
{
public:
    static constexpr int kNumNotes = 128;
    // Entries are held to this range (about 0.2 Hz to 880 kHz) so that the oscillator never sees a
    // pitch that overflows its exponential.
    static constexpr float kLowestPitchSemitones = -64.0f;
    static constexpr float kHighestPitchSemitones = 192.0f;
    // Out-of-range notes (a sequencer step can transpose past the keyboard) sound here.
    static constexpr int kFallbackNote = 60;

    // Identity table, no name, flags off, with a client bound to the installed MTS-ESP library.
    TuningTable();
    // Same, with a given client (tests use a fake master). A null client means no MTS-ESP at all.
    explicit TuningTable (std::unique_ptr<MtsClient> client);
    ~TuningTable();

    TuningTable (const TuningTable&) = delete;
    TuningTable& operator= (const TuningTable&) = delete;

    // The base pitch of a note in semitones: the fallback note's pitch for notes outside 0..127, the
    // note itself while MTS-ESP is on (the voice adds mtsRetuningSemitones), else the table's entry.
    float pitchForNote (int midiNote) const noexcept;

    // The MTS-ESP retuning in semitones that a voice adds while mtsEnabled is set. Out-of-range notes
    // ask for the fallback note, the same key pitchForNote plays for them. Audio-thread safe.
    float mtsRetuningSemitones (int midiNote) const noexcept;

    // Sets one entry. Non-finite values become the equal-tempered pitch of the note, finite values are
    // clamped to kLowestPitchSemitones..kHighestPitchSemitones; notes outside 0..127 are ignored.
    // Returns whether the value was stored as given.
    bool setEntry (int midiNote, float pitchSemitones) noexcept;
    float getEntry (int midiNote) const noexcept;

    // Every entry back to equal temperament; the name is cleared unless keepName is set.
    void reset();

    bool isIdentity() const noexcept;

    // What a preset or state load does with the table: nothing while locked (returns false);
    // otherwise every entry back to equal temperament, then pitches 0..count-1 fill the first entries
    // (through setEntry; entries beyond 128 are ignored) and the name becomes newName, unless
    // keepName is set. A document without a tuning passes no pitches and an empty name.
    bool restoreFromPreset (const float* pitchesSemitones, int count, const juce::String& newName);

    bool hasMtsMaster() const noexcept;
    juce::String getMtsScaleName() const;
    MtsClient* getMtsClient() const noexcept { return mtsClient.get(); }

    RelaxedAtomic<bool> mtsEnabled { false };
    // When set, reset and restore keep the name. Nothing in the plug-in sets it today.
    RelaxedAtomic<bool> keepName { false };
    // Tuning lock: preset loads leave entries, name and "mtsEnabled" alone.
    RelaxedAtomic<bool> locked { false };
    // Name of the loaded tuning; preset loads replace it on the host's thread, the editor reads it.
    GuardedName name;

private:
    std::array<RelaxedAtomic<float>, kNumNotes> entries;
    std::unique_ptr<MtsClient> mtsClient;
};
