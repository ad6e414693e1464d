#include "ParameterTable.h"

using K = ValueTexts::Kind;

// The MIDI learn switches and the two locks are not automatable: they belong to the session, and
// a saved state never restores them (a preset must not arm learning or change a lock), so a host
// that automated them would find its values gone after every state restore.
// clang-format off
const std::array<ParameterRow, kNumParameters> kParameterTable { {
//  ID                               display name                   default       max   text                   meta   automatable
    { "modulation",                      "modulation",                  0.0f,         1.0f, K::timesTen,             false, true }, // 0
    { "volume",                          "Volume",                      0.5f,         1.0f, K::timesTen,             false, true }, // 1
    { "masterfinetune",                  "Master Fine Tune",            0.5f,         1.0f, K::bipolar,              false, true }, // 2
    { "octavetranspose",                 "Octave Transpose",            0.6f,         1.0f, K::octaveNames,          false, true }, // 3
    { "portamentomode",                  "Portamento Mode",             0.6f,         1.0f, K::portamentoNames,      false, true }, // 4
    { "portamentointensity",             "Portamento Intensity",        0.0f,         1.0f, K::timesTen,             false, true }, // 5
    { "midilearn",                       "Midi Learn",                  0.0f,         1.0f, K::twoDecimals,          false, false }, // 6
    { "midilearndelete",                 "Midi Learn Delete",           0.0f,         1.0f, K::twoDecimals,          false, false }, // 7
    { "polymode",                        "Polymode",                    0.0f,         1.0f, K::twoDecimals,          false, true }, // 8
    { "panic",                           "Panic",                       0.0f,         1.0f, K::twoDecimals,          false, true }, // 9
    { "lforate",                         "Lfo Rate",                    0.5f,         1.0f, K::lfoRate,              false, true }, // 10
    { "lfowaveform",                     "Lfo Waveform",                0.0f,         1.0f, K::waveformNames,        false, true }, // 11
    { "lfotrigger",                      "Lfo Trigger",                 0.0f,         1.0f, K::twoDecimals,          false, true }, // 12
    { "lfosync",                         "Lfo Sync",                    0.0f,         1.0f, K::twoDecimals,          false, true }, // 13
    { "lfoinverted",                     "Lfo Inverted",                0.0f,         1.0f, K::twoDecimals,          false, true }, // 14
    { "dcolfovalue",                     "Dco Lfo",                     0.0f,         1.0f, K::timesTen,             false, true }, // 15
    { "dcopwmvalue",                     "Dco PWM",                     0.0f,         1.0f, K::timesTen,             false, true }, // 16
    { "dcopwmmode",                      "Dco PWM Mode",                0.0f,         1.0f, K::pwmSourceNames,       false, true }, // 17
    { "dcorange",                        "Dco Range",                   0.3f,         1.0f, K::footageNames,         false, true }, // 18
    { "dcolfovaluesnap",                 "Dco Lfo Value Snap",          0.0f,         1.0f, K::twoDecimals,          false, true }, // 19
    { "pulsevolume",                     "Pulse Volume",                0.0f,         1.0f, K::timesTen,             false, true }, // 20
    { "sawvolume",                       "Saw Volume",                  1.0f,         1.0f, K::timesTen,             false, true }, // 21
    { "suboscvolume",                    "Sub Osc Volume",              1.0f,         1.0f, K::timesTen,             false, true }, // 22
    { "suboscmode",                      "Sub Osc Mode",                0.0f,         1.0f, K::subOscillatorNames,   false, true }, // 23
    { "noisevolume",                     "Noise Volume",                0.0f,         1.0f, K::timesTen,             false, true }, // 24
    { "whitenoiseenabled",               "White Noise Enabled",         0.0f,         1.0f, K::twoDecimals,          false, true }, // 25
    { "filtercutoff",                    "Filter Cutoff",               1.0f,         1.0f, K::timesTen,             false, true }, // 26
    { "filterresonance",                 "Filter Resonance",            0.0f,         1.0f, K::timesTen,             false, true }, // 27
    { "filterenvelopevalue",             "Filter Envelope",             0.0f,         1.0f, K::timesTen,             false, true }, // 28
    { "filtermodulationvalue",           "Filter Modulation",           0.0f,         1.0f, K::timesTen,             false, true }, // 29
    { "filterkeyboardvalue",             "Filter Keyboard",             1.0f,         1.0f, K::timesTen,             false, true }, // 30
    { "filterenvelopevaluefullrange",    "Filter Evnelope Full Range",  0.0f,         1.0f, K::twoDecimals,          false, true }, // 31
    { "filtervolumecorrection",          "Filter Volume Correction",    0.0f,         1.0f, K::twoDecimals,          false, true }, // 32
    { "vcamode",                         "Vca Mode",                    0.0f,         1.0f, K::vcaNames,             false, true }, // 33
    { "adsrmode",                        "Adsr Mode",                   1.0f,         1.0f, K::envelopeModeNames,    false, true }, // 34
    { "adsrattack",                      "Adsr Attack",                 0.0f,         1.0f, K::timesTen,             false, true }, // 35
    { "adsrdecay",                       "Adsr Decay",                  0.5f,         1.0f, K::timesTen,             false, true }, // 36
    { "adsrsustain",                     "Adsr Sustain",                0.0f,         1.0f, K::timesTen,             false, true }, // 37
    { "adsrrelease",                     "Adsr Release",                0.0f,         1.0f, K::timesTen,             false, true }, // 38
    { "controlbenderfilter",             "Bender Filter",               0.0f,         1.0f, K::timesTen,             false, true }, // 39
    { "controlbenderdco",                "Bender Dco",                  0.0f,         1.0f, K::timesTwelve,          false, true }, // 40
    { "controlbendermodulation",         "Bender Modulation",           0.0f,         1.0f, K::timesTen,             false, true }, // 41
    { "controlvelocityvolume",           "Velocity Volume",             0.0f,         1.0f, K::timesTen,             false, true }, // 42
    { "controlvelocityenvelope",         "Velocity Envelope",           0.0f,         1.0f, K::timesTen,             false, true }, // 43
    { "arpseqlock",                      "Arp / Seq Lock",              0.0f,         1.0f, K::twoDecimals,          false, false }, // 44
    { "arpseqhold",                      "Arp / Seq Hold",              0.0f,         1.0f, K::twoDecimals,          false, true }, // 45
    { "arpseqsyncenabled",               "Arp / Seq Sync Enabled",      1.0f,         1.0f, K::twoDecimals,          false, true }, // 46
    { "arpseqtempo",                     "Arp / Seq Tempo",             0.3f,         1.0f, K::arpSeqRate,           false, true }, // 47
    { "arpseqlength",                    "Arp / Seq Length",            1.0f / 6.0f,  1.0f, K::steps,                false, true }, // 48
    { "arpenabled",                      "Arp Enabled",                 0.0f,         1.0f, K::twoDecimals,          true,  true }, // 49
    { "arpmode",                         "Arp Mode",                    0.0f,         6.0f, K::twoDecimals,          false, true }, // 50
    { "arpseqsyncmode",                  "Unused!",                     0.0f,         3.0f, K::twoDecimals,          false, true }, // 51
    { "seqenabled",                      "Seq Enabled",                 0.0f,         1.0f, K::twoDecimals,          true,  true }, // 52
    { "seqrecord",                       "Seq Record",                  0.0f,         1.0f, K::twoDecimals,          false, true }, // 53
    { "portamentolinear",                "Portamento Linear",           0.0f,         1.0f, K::twoDecimals,          false, true }, // 54
    { "resetseq",                        "Seq Reset",                   0.0f,         1.0f, K::twoDecimals,          false, true }, // 55
    { "mainsyncmode",                    "Main Sync Mode",              0.0f,         3.0f, K::twoDecimals,          false, true }, // 56
    { "adsrdecklick",                    "Adsr De-Click",               0.0f,         1.0f, K::twoDecimals,          false, true }, // 57
    { "loadsequencerpreset",             "Load Sequencer Preset",       0.0f,         1.0f, K::twoDecimals,          false, true }, // 58
    { "arpseqshuffle",                   "Arp / Seq Suffle",            0.0f,         1.0f, K::twoDecimals,          false, true }, // 59
    { "noisefloor",                      "Noise Floor",                 0.0f,         1.0f, K::twoDecimals,          false, true }, // 60
    { "fmpulse",                         "Fm Pulse",                    0.0f,         1.0f, K::twoDecimals,          true,  true }, // 61
    { "fmsaw",                           "Fm Saw",                      0.0f,         1.0f, K::twoDecimals,          true,  true }, // 62
    { "fmsubosc",                        "Fm Sub Osc",                  0.0f,         1.0f, K::twoDecimals,          true,  true }, // 63
    { "fmnoise",                         "Fm Noise",                    0.0f,         1.0f, K::twoDecimals,          true,  true }, // 64
    { "fmintensity",                     "Fm Intensity",                0.0f,         1.0f, K::twoDecimals,          false, true }, // 65
    { "seqpauserecord",                  "Seq Pause Record",            0.0f,         1.0f, K::twoDecimals,          false, true }, // 66
    { "engineoff",                       "sound engine off",            0.0f,         1.0f, K::twoDecimals,          false, true }, // 67
    { "presetup",                        "next preset",                 0.0f,         1.0f, K::twoDecimals,          true,  false }, // 68
    { "presetdown",                      "previous preset",             0.0f,         1.0f, K::twoDecimals,          true,  false }, // 69
    { "midilock",                        "midi lock",                   0.0f,         1.0f, K::twoDecimals,          false, false }, // 70
    { "mpeEnabled",                      "MPE enabled",                 0.0f,         1.0f, K::twoDecimals,          false, true }, // 71
    { "mtsEnabled",                      "MTS Microtuning Active",      0.0f,         1.0f, K::twoDecimals,          false, true }, // 72
    { "distortionamount",                "Distortion",                  0.0f,         1.0f, K::twoDecimals,          false, true }, // 73
    { "filter12db",                      "12 db Filter",                0.0f,         1.0f, K::twoDecimals,          false, true }, // 74
    { "pitchwheel",                      "pitch wheel",                 0.5f,         1.0f, K::bipolar,              true,  false }, // 75
    { "modulationwheel",                 "modulation wheel",            0.0f,         1.0f, K::twoDecimals,          true,  false }, // 76
} };
// clang-format on
