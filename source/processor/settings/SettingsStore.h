#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// The user settings file, shared by every plug-in instance of the process (held through
// juce::SharedResourcePointer) and, through the file on disk, by the other plug-in formats.
//
// Each write reloads the file first and saves at once, so a value that another process wrote
// meanwhile is merged in rather than overwritten by a stale copy. The two MIDI switches are
// mirrored into atomics whenever the values change, because the audio thread must read them
// without taking the file's lock.
//
// The file is read and written here, in the framework's XML form of a properties file: its own
// reader would parse damaged text as it stands, and a malformed name parsed once lives on in the
// framework's string pool. The bytes must be well-formed text (see OutsideText); a file that is
// not is read as one that could not be read, its values the defaults, and the next write
// replaces it with clean text.
class ZemSettingsStore
{
public:
    // The settings file of this machine's user (SettingsPlaces::userSettingsFile), chosen when the
    // first instance of the process opens it.
    ZemSettingsStore();
    explicit ZemSettingsStore (const juce::File& settingsFile);
    ~ZemSettingsStore();

    juce::File getFile() const;

    juce::String getValue (const juce::String& key, const juce::String& defaultValue) const;
    bool containsKey (const juce::String& key) const;
    // The value read as an integer, not 0 meaning true ("1"/"0" switches); the default if absent.
    bool getBoolValue (const juce::String& key, bool defaultValue) const;
    double getDoubleValue (const juce::String& key, double defaultValue) const;

    // Merges the file's current values in, stores the text and writes the file at once. Returns
    // false when the file could not be written; the value is then kept in memory only.
    bool setValue (const juce::String& key, const juce::String& value);

    // Merges in what other processes wrote since the file was last read.
    void reload();

    // Audio-thread safe: no lock, no allocation.
    bool isMidiOutputDisabled() const noexcept { return midiOutputDisabled.load (std::memory_order_relaxed); }
    bool isMidiProgramChangeDisabled() const noexcept { return midiProgramChangeDisabled.load (std::memory_order_relaxed); }

    // Whether the last read found the file absent or readable.
    bool wasReadable() const;

private:
    // Merges the file's values in, as the framework's reload does (the caller holds the lock).
    void read();
    bool write(); // caller holds the lock
    void refreshMidiSwitches(); // caller holds the lock

    juce::File file;
    juce::PropertySet values { true }; // keys found ignoring case
    bool readable = true;

    // The audio thread reads these; a lock hidden inside std::atomic would defeat the purpose.
    static_assert (std::atomic<bool>::is_always_lock_free);
    std::atomic<bool> midiOutputDisabled { false };
    std::atomic<bool> midiProgramChangeDisabled { false };

    JUCE_DECLARE_NON_COPYABLE (ZemSettingsStore)
};
