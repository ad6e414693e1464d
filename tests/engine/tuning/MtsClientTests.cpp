/*
 * Checks the MTS-ESP client against two kinds of master: the in-process fake, whose function table
 * is handed straight to the client, and the fake built as a loadable module and found through the
 * path in an environment variable. Each fixture test starts from FakeMtsMaster::reset(), because
 * every table the fake hands out reads the same static state. Tests change that state after
 * building a client and expect the client to see the change on its next call. The loading tests
 * read the module's registration counter through a second handle and compare against a count taken
 * first, not against zero.
 */
#include "FakeMtsMaster.h"

#include "engine/tuning/MtsClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
// Reference pitch of a note in 12-tone equal temperament with note 69 at 440 Hz; e.g. note 81
// gives 880 Hz and note 60 about 261.63 Hz.
double equalTemperedHz (int note) { return 440.0 * std::exp2 ((note - 69) / 12.0); }

// Points the default constructor at a file for one test and restores the environment afterwards.
class ScopedLibraryPath
{
public:
    // Saves any existing value before overwriting it so the destructor can put it back; an empty
    // path is still set, which the path test uses to reach the default.
    explicit ScopedLibraryPath (const char* path)
    {
        if (const char* old = std::getenv (MtsClient::kLibraryPathVariable))
        {
            previous = old;
            hadPrevious = true;
        }
        setenv (MtsClient::kLibraryPathVariable, path, 1);
    }
    // Puts back exactly the earlier state: the old value if there was one, otherwise the variable
    // is removed so a later test does not inherit the override.
    ~ScopedLibraryPath()
    {
        if (hadPrevious)
            setenv (MtsClient::kLibraryPathVariable, previous.c_str(), 1);
        else
            unsetenv (MtsClient::kLibraryPathVariable);
    }

private:
    std::string previous;
    // Tells an unset variable apart from one set to the empty string, since both would leave
    // previous empty.
    bool hadPrevious = false;
};

// Every test in this fixture begins with the fake master connected, its table available, its scale
// name "Fake Scale", no clients registered and equal-tempered frequencies.
class MtsClientWithFakeMaster : public testing::Test
{
protected:
    void SetUp() override { FakeMtsMaster::reset(); }
};
} // namespace

// With no file at the path the client binds nothing, reports no master, leaves every note at equal
// temperament and names the scale 12-TET.
TEST (MtsClient, WithoutTheLibraryThereIsNoMaster)
{
    const ScopedLibraryPath path ("/nonexistent/folder/libMTS.so");
    const MtsClient client;
    EXPECT_FALSE (client.isLibraryBound());
    EXPECT_FALSE (client.hasMaster());
    for (const int note : { 0, 60, 69, 127 })
        EXPECT_EQ (client.retuningSemitones (note), 0.0f);
    EXPECT_EQ (client.getScaleName(), "12-TET");
}

TEST (MtsClient, LibraryPathComesFromTheEnvironmentWhenSet)
{
    {
        const ScopedLibraryPath path ("/tmp/some/libMTS.so");
        EXPECT_EQ (MtsClient::getLibraryPath(), "/tmp/some/libMTS.so");
    }
    // A variable set to the empty string counts as unset, so the client falls back to its default
    // path.
    const ScopedLibraryPath empty ("");
    EXPECT_EQ (MtsClient::getLibraryPath(), MtsClient::kDefaultLibraryPath);
}

// Two clients over the same fake each register once and both deregister at scope exit, bringing
// the count from 2 back to 0.
TEST_F (MtsClientWithFakeMaster, RegistersForItsLifetime)
{
    {
        const MtsClient first (FakeMtsMaster::functions());
        const MtsClient second (FakeMtsMaster::functions());
        EXPECT_EQ (FakeMtsMaster::registeredClients, 2);
    }
    EXPECT_EQ (FakeMtsMaster::registeredClients, 0);
}

TEST_F (MtsClientWithFakeMaster, RetuningIsTheMasterPitchRelativeToEqualTemperament)
{
    // The expected retuning is 12 * log2(masterHz / equal-tempered Hz); e.g. note 0 at 440 Hz
    // gives 12 * log2(440 / 8.18) = 69 semitones, and note 127 tuned to note 126's pitch gives -1.
    struct Case { int note; double masterHz; double expectedSemitones; };
    const Case cases[] {
        { 69, 440.0, 0.0 },
        { 69, 440.0 * std::exp2 (0.5 / 12.0), 0.5 },
        { 60, equalTemperedHz (60) * 0.5, -12.0 },
        { 0, 440.0, 69.0 },
        { 127, equalTemperedHz (126), -1.0 },
        { 64, 327.0, 12.0 * std::log2 (327.0 / equalTemperedHz (64)) }, // a just major third above C4
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " at " << c.masterHz << " Hz");
        // Only the note under test is changed; the cases use different notes except 69, whose
        // second case overwrites the first.
        FakeMtsMaster::frequenciesHz[(size_t) c.note] = c.masterHz;
        const MtsClient client (FakeMtsMaster::functions());
        ASSERT_TRUE (client.hasMaster());
        EXPECT_NEAR (client.retuningSemitones (c.note), c.expectedSemitones, 1.0e-4);
    }
}

TEST_F (MtsClientWithFakeMaster, NotesOutsideTheKeyboardAreClamped)
{
    // Notes 0 and 127 are detuned by +1 and -2 semitones, so a clamp to the wrong end or to middle
    // C would show; the int extremes are included among the out-of-range notes.
    FakeMtsMaster::frequenciesHz[0] = equalTemperedHz (1);
    FakeMtsMaster::frequenciesHz[127] = equalTemperedHz (125);
    const MtsClient client (FakeMtsMaster::functions());
    for (const int low : { -1, -128, std::numeric_limits<int>::min() })
        EXPECT_NEAR (client.retuningSemitones (low), 1.0f, 1.0e-4f) << low;
    for (const int high : { 128, 255, std::numeric_limits<int>::max() })
        EXPECT_NEAR (client.retuningSemitones (high), -2.0f, 1.0e-4f) << high;
}

TEST_F (MtsClientWithFakeMaster, BadMasterFrequenciesGiveNoRetuning)
{
    // Zero, negative, NaN and both infinities must each give no retuning at all, not a NaN or
    // infinite offset.
    const double bad[] { 0.0, -440.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity() };
    const MtsClient client (FakeMtsMaster::functions());
    for (const double hz : bad)
    {
        SCOPED_TRACE (hz);
        FakeMtsMaster::frequenciesHz[69] = hz;
        EXPECT_EQ (client.retuningSemitones (69), 0.0f);
    }

    // A master that hands back no table is answered the same way.
    FakeMtsMaster::tableAvailable = false;
    EXPECT_EQ (client.retuningSemitones (69), 0.0f);
}

TEST_F (MtsClientWithFakeMaster, ExtremeButValidFrequenciesAreLimited)
{
    const MtsClient client (FakeMtsMaster::functions());
    // 1e300 Hz is finite and positive but about 11,850 semitones above 440 Hz, so the result is
    // held at kMaxRetuningSemitones; 1e-300 Hz is held at its negative.
    FakeMtsMaster::frequenciesHz[69] = 1.0e300;
    EXPECT_EQ (client.retuningSemitones (69), MtsClient::kMaxRetuningSemitones);
    FakeMtsMaster::frequenciesHz[69] = 1.0e-300;
    EXPECT_EQ (client.retuningSemitones (69), -MtsClient::kMaxRetuningSemitones);
}

TEST_F (MtsClientWithFakeMaster, WithoutAConnectedMasterTheClientAnswersForItself)
{
    // While disconnected, the client ignores the 450 Hz entry and the master's scale name; the
    // same client then follows the master once the flag turns true.
    FakeMtsMaster::masterConnected = false;
    FakeMtsMaster::frequenciesHz[69] = 450.0;
    const MtsClient client (FakeMtsMaster::functions());
    EXPECT_FALSE (client.hasMaster());
    EXPECT_EQ (client.retuningSemitones (69), 0.0f);
    EXPECT_EQ (client.getScaleName(), "12-TET");

    FakeMtsMaster::masterConnected = true; // the master can appear at any time
    EXPECT_NEAR (client.retuningSemitones (69), 12.0 * std::log2 (450.0 / 440.0), 1.0e-4);
}

TEST_F (MtsClientWithFakeMaster, ScaleNameComesFromTheMaster)
{
    const MtsClient client (FakeMtsMaster::functions());
    EXPECT_EQ (client.getScaleName(), "Fake Scale");

    // A null name from the master falls back to 12-TET.
    FakeMtsMaster::scaleName = nullptr;
    EXPECT_EQ (client.getScaleName(), "12-TET");

    // The bytes are decoded as UTF-8, so the en dash survives as one character.
    FakeMtsMaster::scaleName = "Bohlen\xe2\x80\x93Pierce"; // UTF-8 en dash
    EXPECT_EQ (client.getScaleName(), juce::String::fromUTF8 ("Bohlen\xe2\x80\x93Pierce"));

    // A 1000-character name comes back cut to 256 characters.
    const std::string longName (1000, 'x');
    FakeMtsMaster::scaleName = longName.c_str();
    EXPECT_EQ (client.getScaleName().length(), 256);
}

TEST_F (MtsClientWithFakeMaster, OneMissingFunctionMeansNoMaster)
{
    // The nine entry points the client binds by name; leaving out any one of them must leave the
    // client with no master.
    const char* symbols[] { "MTS_RegisterClient", "MTS_DeregisterClient", "MTS_HasMaster", "MTS_ShouldFilterNote",
                            "MTS_ShouldFilterNoteMultiChannel", "MTS_GetTuningTable", "MTS_GetMultiChannelTuningTable",
                            "MTS_UseMultiChannelTuning", "MTS_GetScaleName" };

    // A lookup that finds the fake's functions by name, except one.
    const auto fake = FakeMtsMaster::functions();
    // Stands in for symbol lookup in a loaded module, giving back the fake's function pointers as
    // untyped addresses and null for unknown names.
    auto addressOf = [&fake] (const std::string& name) -> void*
    {
        if (name == "MTS_RegisterClient") return reinterpret_cast<void*> (fake.registerClient);
        if (name == "MTS_DeregisterClient") return reinterpret_cast<void*> (fake.deregisterClient);
        if (name == "MTS_HasMaster") return reinterpret_cast<void*> (fake.hasMaster);
        if (name == "MTS_ShouldFilterNote") return reinterpret_cast<void*> (fake.shouldFilterNote);
        if (name == "MTS_ShouldFilterNoteMultiChannel") return reinterpret_cast<void*> (fake.shouldFilterNoteMultiChannel);
        if (name == "MTS_GetTuningTable") return reinterpret_cast<void*> (fake.getTuningTable);
        if (name == "MTS_GetMultiChannelTuningTable") return reinterpret_cast<void*> (fake.getMultiChannelTuningTable);
        if (name == "MTS_UseMultiChannelTuning") return reinterpret_cast<void*> (fake.useMultiChannelTuning);
        if (name == "MTS_GetScaleName") return reinterpret_cast<void*> (fake.getScaleName);
        return nullptr;
    };

    // First proves the lookup binds a complete table, so any failure in the loop comes from the
    // one missing symbol alone.
    const auto complete = MtsFunctionTable::bind ([&] (const char* name) { return addressOf (name); });
    ASSERT_TRUE (complete.isComplete());
    EXPECT_TRUE (MtsClient (complete).hasMaster());

    for (const char* missing : symbols)
    {
        SCOPED_TRACE (missing);
        // The 450 Hz entry would show as a nonzero retuning if a partly bound table were ever
        // used.
        FakeMtsMaster::frequenciesHz[69] = 450.0;
        const auto table = MtsFunctionTable::bind ([&] (const char* name) {
            return std::string (name) == missing ? nullptr : addressOf (name);
        });
        EXPECT_FALSE (table.isComplete());
        EXPECT_EQ (table.hasMaster, nullptr); // nothing half-bound is kept

        const MtsClient client (table);
        EXPECT_FALSE (client.hasMaster());
        EXPECT_EQ (client.retuningSemitones (69), 0.0f);
        EXPECT_EQ (client.getScaleName(), "12-TET");
        EXPECT_EQ (FakeMtsMaster::registeredClients, 0); // registration did nothing
    }
}

TEST (MtsClientLibraryLoading, BindsAFakeLibraryFromTheOverridePath)
{
    // The module exports the same names as the fake table; a second handle on it reaches its
    // counter, which shows the default-constructed client registering on construction and
    // deregistering on destruction.
    const ScopedLibraryPath path (ZEM_FAKE_MTS_LIBRARY);
    juce::DynamicLibrary probe (ZEM_FAKE_MTS_LIBRARY);
    auto registered = reinterpret_cast<int (*)()> (probe.getFunction ("ZemFakeMts_registeredClients"));
    ASSERT_NE (registered, nullptr);
    const int before = registered();
    {
        const MtsClient client;
        EXPECT_TRUE (client.isLibraryBound());
        EXPECT_EQ (registered(), before + 1);
        EXPECT_TRUE (client.hasMaster());
        // The module tunes note 69 to 450 Hz and leaves note 60 at equal temperament.
        EXPECT_NEAR (client.retuningSemitones (69), 12.0 * std::log2 (450.0 / 440.0), 1.0e-4);
        EXPECT_NEAR (client.retuningSemitones (60), 0.0, 1.0e-4);
        EXPECT_EQ (client.getScaleName(), "Fake Library Scale");
    }
    EXPECT_EQ (registered(), before);
}

TEST (MtsClientLibraryLoading, ALibraryLackingAFunctionCountsAsAbsent)
{
    // The incomplete build lacks only MTS_GetScaleName; the client must then bind nothing and must
    // not register, as the unchanged counter shows.
    const ScopedLibraryPath path (ZEM_FAKE_MTS_INCOMPLETE_LIBRARY);
    juce::DynamicLibrary probe (ZEM_FAKE_MTS_INCOMPLETE_LIBRARY);
    auto registered = reinterpret_cast<int (*)()> (probe.getFunction ("ZemFakeMts_registeredClients"));
    ASSERT_NE (registered, nullptr);
    const int before = registered();

    const MtsClient client;
    EXPECT_FALSE (client.isLibraryBound());
    EXPECT_FALSE (client.hasMaster());
    EXPECT_EQ (client.retuningSemitones (69), 0.0f);
    EXPECT_EQ (client.getScaleName(), "12-TET");
    EXPECT_EQ (registered(), before);
}

TEST (MtsClientLibraryLoading, AFileThatIsNotALibraryCountsAsAbsent)
{
    // Text saved under a .so name makes the load itself fail, rather than a symbol lookup.
    const auto notALibrary = juce::File::createTempFile (".so");
    ASSERT_TRUE (notALibrary.replaceWithText ("not a shared library"));
    const ScopedLibraryPath path (notALibrary.getFullPathName().toRawUTF8());
    const MtsClient client;
    EXPECT_FALSE (client.hasMaster());
    EXPECT_EQ (client.getScaleName(), "12-TET");
    notALibrary.deleteFile();
}
