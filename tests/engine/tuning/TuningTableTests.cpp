/*
 * Checks the tuning table that maps a note to a pitch in semitones, both alone and with an MTS-ESP
 * client behind it. One helper wires a client to the in-process fake master after resetting its
 * static state; the other gives a client with an empty function table, so it never finds a master;
 * one test also passes no client at all. Tests change the table through setEntry,
 * restoreFromPreset and reset and read it back with getEntry and pitchForNote. The mtsEnabled,
 * locked and keepName flags decide which of these changes take effect.
 */
#include "FakeMtsMaster.h"

#include "engine/tuning/TuningTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
// A table whose MTS-ESP client talks to the in-process fake master.
std::unique_ptr<TuningTable> tableWithFakeMaster()
{
    // The fake's state is static, so it is reset first in case an earlier test changed it.
    FakeMtsMaster::reset();
    return std::make_unique<TuningTable> (std::make_unique<MtsClient> (FakeMtsMaster::functions()));
}

// A table with a client that never finds a library.
std::unique_ptr<TuningTable> tableWithoutMaster()
{
    // A default MtsFunctionTable has no bound functions, so this client reports no master.
    return std::make_unique<TuningTable> (std::make_unique<MtsClient> (MtsFunctionTable {}));
}

std::array<float, 128> quarterToneTable()
{
    std::array<float, 128> pitches {};
    for (int n = 0; n < 128; ++n)
        pitches[(size_t) n] = 60.0f + 0.5f * (float) (n - 60);
    return pitches;
}
} // namespace

TEST (TuningTable, StartsAsEqualTemperament)
{
    const auto table = tableWithoutMaster();
    EXPECT_TRUE (table->isIdentity());
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (table->pitchForNote (n), (float) n);
    EXPECT_TRUE (table->name.isEmpty());
    EXPECT_FALSE (table->mtsEnabled);
    EXPECT_FALSE (table->locked);
    EXPECT_FALSE (table->keepName);
}

TEST (TuningTable, NotesOutsideTheKeyboardPlayMiddleC)
{
    auto table = tableWithFakeMaster();
    // Middle C's entry is moved to 61.5, so the expected 60 shows out-of-range notes take the
    // equal-tempered middle C rather than the entry, with or without MTS-ESP.
    table->setEntry (60, 61.5f);
    for (const bool mts : { false, true })
    {
        table->mtsEnabled = mts;
        for (const int note : { -1, 128, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        {
            SCOPED_TRACE (testing::Message() << "note " << note << (mts ? " with" : " without") << " MTS-ESP");
            EXPECT_EQ (table->pitchForNote (note), 60.0f);
        }
    }
}

TEST (TuningTable, MtsModeIgnoresTheEntriesAndAddsTheMastersRetuning)
{
    auto table = tableWithFakeMaster();
    const auto pitches = quarterToneTable();
    ASSERT_TRUE (table->restoreFromPreset (pitches.data(), 128, "quarter tones"));
    // The master puts note 69 at 450 Hz and middle C 8.5 semitones under 440 Hz, half a semitone
    // above equal-tempered middle C, which lies 9 under.
    FakeMtsMaster::frequenciesHz[69] = 450.0;
    FakeMtsMaster::frequenciesHz[60] = 440.0 * std::exp2 (-8.5 / 12.0);

    // Without MTS-ESP the quarter-tone entry 64.5 is used; with it the pitch goes back to the note
    // number and the master's offset comes separately.
    EXPECT_EQ (table->pitchForNote (69), 64.5f);
    table->mtsEnabled = true;
    EXPECT_EQ (table->pitchForNote (69), 69.0f);
    EXPECT_NEAR (table->mtsRetuningSemitones (69), 12.0 * std::log2 (450.0 / 440.0), 1.0e-4);
    // An out-of-range note sounds as middle C, so it takes middle C's retuning too.
    EXPECT_NEAR (table->mtsRetuningSemitones (128), 0.5, 1.0e-4);
    EXPECT_NEAR (table->mtsRetuningSemitones (-1), 0.5, 1.0e-4);
    EXPECT_TRUE (table->hasMtsMaster());
    EXPECT_EQ (table->getMtsScaleName(), "Fake Scale");
}

TEST (TuningTable, MtsModeWithoutAMasterIsEqualTemperament)
{
    for (const bool withClient : { true, false })
    {
        SCOPED_TRACE (withClient ? "client without library" : "no client at all");
        // Whether the client never binds or there is no client at all, pitch plus retuning must
        // equal the note number, ignoring the quarter-tone entries.
        auto table = withClient ? tableWithoutMaster() : std::make_unique<TuningTable> (nullptr);
        const auto pitches = quarterToneTable();
        table->restoreFromPreset (pitches.data(), 128, "quarter tones");
        table->mtsEnabled = true;
        for (const int note : { 0, 60, 69, 127 })
            EXPECT_EQ (table->pitchForNote (note) + table->mtsRetuningSemitones (note), (float) note);
        EXPECT_FALSE (table->hasMtsMaster());
        EXPECT_EQ (table->getMtsScaleName(), "12-TET");
    }
}

TEST (TuningTable, ResetRestoresIdentityAndClearsTheNameUnlessKept)
{
    for (const bool keep : { false, true })
    {
        SCOPED_TRACE (keep ? "keepName" : "no keepName");
        auto table = tableWithoutMaster();
        const auto pitches = quarterToneTable();
        table->restoreFromPreset (pitches.data(), 128, "quarter tones");
        ASSERT_FALSE (table->isIdentity());
        table->keepName = keep;
        // reset returns every entry to its note number and clears the name unless keepName is set.
        table->reset();
        EXPECT_TRUE (table->isIdentity());
        EXPECT_EQ (table->name, keep ? "quarter tones" : "");
    }
}

TEST (TuningTable, EntriesAreHeldFiniteAndInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // storedAsGiven is what setEntry should return: true only when the value is kept as given; NaN
    // and the infinities leave the note at its equal-tempered pitch, while huge finite values are
    // clamped to the table's limits and a value such as -60 inside them is kept.
    struct Case { int note; float value; bool storedAsGiven; float stored; };
    const Case cases[] {
        { 69, 69.25f, true, 69.25f },
        { 10, -60.0f, true, -60.0f },
        { 20, nan, false, 20.0f },                    // unusable: the note keeps equal temperament
        { 30, inf, false, 30.0f },
        { 40, -inf, false, 40.0f },
        { 50, 1.0e9f, false, TuningTable::kHighestPitchSemitones },
        { 51, -1.0e9f, false, TuningTable::kLowestPitchSemitones },
    };
    auto table = tableWithoutMaster();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " := " << c.value);
        table->setEntry (c.note, c.note + 3.0f); // something else first, so a skipped write would show
        EXPECT_EQ (table->setEntry (c.note, c.value), c.storedAsGiven);
        EXPECT_EQ (table->getEntry (c.note), c.stored);
        EXPECT_EQ (table->pitchForNote (c.note), c.stored);
    }

    // Notes outside 0 to 127 are refused.
    EXPECT_FALSE (table->setEntry (128, 1.0f));
    EXPECT_FALSE (table->setEntry (-1, 1.0f));
}

TEST (TuningTable, PresetLoadsLeaveALockedTableAlone)
{
    auto table = tableWithoutMaster();
    const auto pitches = quarterToneTable();
    table->restoreFromPreset (pitches.data(), 128, "quarter tones");
    // A locked table refuses both a new preset and a preset without a tuning, keeping its entries
    // and name; unlocking lets the same load through.
    table->locked = true;

    std::array<float, 128> other {};
    other.fill (50.0f);
    EXPECT_FALSE (table->restoreFromPreset (other.data(), 128, "flat"));
    EXPECT_FALSE (table->restoreFromPreset (nullptr, 0, {})); // a document without a tuning
    EXPECT_EQ (table->name, "quarter tones");
    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (table->getEntry (n), pitches[(size_t) n]) << n;

    table->locked = false;
    EXPECT_TRUE (table->restoreFromPreset (other.data(), 128, "flat"));
    EXPECT_EQ (table->name, "flat");
    EXPECT_EQ (table->getEntry (100), 50.0f);
}

TEST (TuningTable, PresetLoadsStartFromEqualTemperament)
{
    // Each load resets to equal temperament before copying up to 128 entries: 12 entries leave
    // notes 12 to 127 at their note numbers, and 200 entries fill only the 128 notes; with
    // keepName the old name survives.
    struct Case { const char* what; int count; bool keepName; const char* expectedName; };
    const Case cases[] {
        { "no tuning in the document", 0, false, "" },
        { "a partial tuning", 12, false, "partial" },
        { "more entries than notes", 200, false, "partial" },
        { "a partial tuning, name kept", 12, true, "old" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto table = tableWithoutMaster();
        std::array<float, 200> source {};
        source.fill (3.0f);
        // Every entry is set to 3 first, so any note a load skipped would still read 3 instead of
        // its note number.
        table->restoreFromPreset (source.data(), 128, "old");
        table->keepName = c.keepName;

        std::array<float, 200> loaded {};
        loaded.fill (7.0f);
        // A zero count comes with a null pointer and an empty name, as from a document without a
        // tuning; on an unlocked table the load still succeeds and leaves equal temperament.
        EXPECT_TRUE (table->restoreFromPreset (c.count > 0 ? loaded.data() : nullptr, c.count, c.count > 0 ? "partial" : ""));
        EXPECT_EQ (table->name, c.expectedName);
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ (table->getEntry (n), n < c.count ? 7.0f : (float) n) << n;
    }
}
