/*
 * Keeps one pitch per MIDI note, starting and resetting at equal temperament where entry n is n
 * semitones, and sends MTS-ESP questions to an owned client that may be null. setEntry is the only
 * path that stores a caller's value, so restoreFromPreset gets its clamping and non-finite
 * handling. Reads of notes outside 0..127 fall back to note 60 instead of failing.
 */
#include "engine/tuning/TuningTable.h"

#include <algorithm>
#include <cmath>

TuningTable::TuningTable() : TuningTable (std::make_unique<MtsClient>()) {}

TuningTable::TuningTable (std::unique_ptr<MtsClient> client) : mtsClient (std::move (client))
{
    for (int note = 0; note < kNumNotes; ++note)
        entries[(size_t) note] = (float) note;
}

TuningTable::~TuningTable() = default;

float TuningTable::pitchForNote (int midiNote) const noexcept
{
    if (midiNote < 0 || midiNote >= kNumNotes)
        return (float) kFallbackNote;
    if (mtsEnabled)
        return (float) midiNote;
    return entries[(size_t) midiNote];
}

float TuningTable::mtsRetuningSemitones (int midiNote) const noexcept
{
    if (mtsClient == nullptr)
        return 0.0f;
    const int note = (midiNote < 0 || midiNote >= kNumNotes) ? kFallbackNote : midiNote;
    return mtsClient->retuningSemitones (note);
}

bool TuningTable::setEntry (int midiNote, float pitchSemitones) noexcept
{
    if (midiNote < 0 || midiNote >= kNumNotes)
        return false;

    if (! std::isfinite (pitchSemitones))
    {
        entries[(size_t) midiNote] = (float) midiNote;
        return false;
    }

    // Example: 200 is stored as 192 and the call returns false, while 70.5 is stored as given and
    // returns true.
    const float held = std::clamp (pitchSemitones, kLowestPitchSemitones, kHighestPitchSemitones);
    entries[(size_t) midiNote] = held;
    return held == pitchSemitones;
}

float TuningTable::getEntry (int midiNote) const noexcept
{
    if (midiNote < 0 || midiNote >= kNumNotes)
        return (float) kFallbackNote;
    return entries[(size_t) midiNote];
}

void TuningTable::reset()
{
    for (int note = 0; note < kNumNotes; ++note)
        entries[(size_t) note] = (float) note;
    if (! keepName)
        name.clear();
}

bool TuningTable::restoreFromPreset (const float* pitchesSemitones, int count, const juce::String& newName)
{
    if (locked)
        return false;

    // Reset comes first, so entries at or past count keep their equal-tempered pitch instead of
    // the previous tuning's.
    reset();
    if (! keepName)
        name = newName;
    if (pitchesSemitones != nullptr)
        for (int note = 0; note < std::min (count, kNumNotes); ++note)
            setEntry (note, pitchesSemitones[note]);
    return true;
}

bool TuningTable::isIdentity() const noexcept
{
    for (int note = 0; note < kNumNotes; ++note)
        if (entries[(size_t) note] != (float) note)
            return false;
    return true;
}

bool TuningTable::hasMtsMaster() const noexcept
{
    return mtsClient != nullptr && mtsClient->hasMaster();
}

juce::String TuningTable::getMtsScaleName() const
{
    // Without a client, the plug-in's own scale name is reported instead of a master's.
    return mtsClient != nullptr ? mtsClient->getScaleName() : juce::String (MtsClient::kOwnScaleName);
}
