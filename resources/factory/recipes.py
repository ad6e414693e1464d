"""The factory presets as recipes: parameter values by ID (normalised, 0..1) and step patterns.

A recipe starts from one of the family settings below and changes what makes it its own sound.
Parameters a recipe does not name keep the value of its family, and the family's unnamed values
are the parameter defaults. Patterns are read by bank_format.parse_pattern: numbers are semitones
above the held key, "a" accents, "s" slides, "t" ties, "h"/"q" shorten the gate, "." rests.

Useful normalised values:
  dcorange        0.0 16'   0.333 8'   0.667 4'   1.0 2'
  suboscmode      0.0 -2 oct 50%   0.5 -2 oct   1.0 -1 oct
  dcopwmmode      0.0 envelope   0.5 manual   1.0 LFO
  lfowaveform     0.0 triangle   0.333 rectangle   0.667 random   1.0 noise
  adsrmode        0.0 LFO-gated   0.5 gate (legato)   1.0 gate + trigger
  vcamode         0.0 gate   1.0 envelope
  portamentomode  0.0 auto (legato only)   0.5 off   1.0 on
  arpmode         k / 6: 0 up, 1 up-down, 2 up-down with repeats, 3 down, 4 latest first,
                  5 random, 6 as played
  arpseqtempo     synced: i / 11 with i 0 "1/8", 3 "1/16", 5 "1/16T", 6 "1/32"
  lforate         synced: n / 31 with n 23 "1/4", 26 "1/8", 29 "1/16", 31 "1/16T"
"""

import math


class Preset:
    def __init__(self, path, description, tags, category, params, pattern=None, version="3.0"):
        self.path = path
        self.name = path.rsplit("/", 1)[-1][: -len(".grumblor")]
        self.description, self.tags, self.category = description, tags, category
        self.params, self.pattern, self.version = params, pattern, version


def lfo_hz(hz):
    """The free LFO rate value for a rate in Hz (0.02 to 30 Hz on a 30^v curve)."""
    return round(math.log(1.0 + (hz - 0.02) * 29.0 / 29.98, 30.0), 4)


def steps_per_second(rate):
    """The free arpeggiator/sequencer rate value for 1 to 25 steps per second."""
    return round(math.log(1.0 + (rate - 1.0) * 19.0 / 24.0, 20.0), 4)


SYNC_1_8, SYNC_1_16, SYNC_1_16T, SYNC_1_32 = 0.0, 3 / 11, 5 / 11, 6 / 11
LFO_1_4, LFO_1_8, LFO_1_16 = 23 / 31, 26 / 31, 29 / 31
ARP_UP, ARP_UPDOWN, ARP_UPDOWN2, ARP_DOWN, ARP_LATEST, ARP_RANDOM, ARP_PLAYED = (k / 6 for k in range(7))
RANGE_16, RANGE_8, RANGE_4, RANGE_2 = 0.0, 1 / 3, 2 / 3, 1.0
SUB_2OCT_50, SUB_2OCT, SUB_1OCT = 0.0, 0.5, 1.0
PWM_ENV, PWM_MANUAL, PWM_LFO = 0.0, 0.5, 1.0
LFO_TRI, LFO_RECT, LFO_RANDOM, LFO_NOISE = 0.0, 1 / 3, 2 / 3, 1.0
ENV_LFO, ENV_LEGATO, ENV_RETRIGGER = 0.0, 0.5, 1.0
GLIDE_AUTO, GLIDE_OFF, GLIDE_ON = 0.0, 0.5, 1.0

# --- Families ---------------------------------------------------------------------------------------

KEYS = dict(adsrdecklick=1.0, controlbenderdco=2 / 12, vcamode=1.0, adsrmode=ENV_RETRIGGER, portamentomode=GLIDE_OFF,
            filterkeyboardvalue=0.5, arpseqsyncenabled=1.0, arpseqtempo=SYNC_1_16)
MONO_BASS = dict(KEYS, dcorange=RANGE_16, sawvolume=1.0, suboscvolume=0.7, suboscmode=SUB_1OCT, filtercutoff=0.3,
                 filterresonance=0.25, filterenvelopevalue=0.45, adsrattack=0.0, adsrdecay=0.3, adsrsustain=0.5,
                 adsrrelease=0.12, controlvelocityenvelope=0.3)
MONO_LEAD = dict(KEYS, dcorange=RANGE_8, sawvolume=1.0, suboscvolume=0.3, suboscmode=SUB_1OCT, filtercutoff=0.55,
                 filterresonance=0.3, filterenvelopevalue=0.35, adsrattack=0.02, adsrdecay=0.4, adsrsustain=0.7,
                 adsrrelease=0.25, filterkeyboardvalue=0.7, portamentomode=GLIDE_AUTO, portamentointensity=0.25,
                 dcolfovalue=0.0, lforate=lfo_hz(5.5), controlbendermodulation=0.3)
ARP = dict(KEYS, dcorange=RANGE_8, sawvolume=1.0, suboscvolume=0.4, suboscmode=SUB_1OCT, filtercutoff=0.42,
           filterresonance=0.35, filterenvelopevalue=0.4, adsrdecay=0.25, adsrsustain=0.2, adsrrelease=0.1,
           arpenabled=1.0, arpmode=ARP_UP, controlvelocityenvelope=0.4, controlvelocityvolume=0.3)
SEQ = dict(ARP, arpenabled=0.0, seqenabled=1.0, dcorange=RANGE_16, suboscvolume=0.5, filtercutoff=0.3,
           filterresonance=0.5, filterenvelopevalue=0.5, adsrdecay=0.22, adsrsustain=0.1)
PAD = dict(KEYS, polymode=1.0, dcorange=RANGE_8, sawvolume=0.8, pulsevolume=0.0, suboscvolume=0.3, filtercutoff=0.5,
           filterresonance=0.15, filterenvelopevalue=0.2, adsrattack=0.45, adsrdecay=0.6, adsrsustain=0.8,
           adsrrelease=0.55, lforate=lfo_hz(0.4), filtermodulationvalue=0.15, adsrmode=ENV_RETRIGGER)
POLY_KEYS = dict(KEYS, polymode=1.0, dcorange=RANGE_8, sawvolume=0.8, suboscvolume=0.35, filtercutoff=0.45,
                 filterresonance=0.2, filterenvelopevalue=0.35, adsrattack=0.0, adsrdecay=0.45, adsrsustain=0.35,
                 adsrrelease=0.3, controlvelocityvolume=0.4, controlvelocityenvelope=0.3)
DRUM = dict(KEYS, dcorange=RANGE_16, sawvolume=0.0, suboscvolume=0.0, filtercutoff=0.35, filterresonance=0.0,
            filterenvelopevalue=0.6, adsrattack=0.0, adsrdecay=0.18, adsrsustain=0.0, adsrrelease=0.15,
            controlvelocityvolume=0.5, filterkeyboardvalue=1.0)
FX = dict(KEYS, polymode=1.0, dcorange=RANGE_8, filtercutoff=0.5, adsrattack=0.2, adsrdecay=0.6, adsrsustain=0.6,
          adsrrelease=0.6)


def family(base, **changes):
    settings = dict(base)
    settings.update(changes)
    return settings


P = []


def add(path, description, tags, category, base, pattern=None, version="3.0", **params):
    P.append(Preset(path, description, tags, category, family(base, **params), pattern, version))


# --- The default ------------------------------------------------------------------------------------

add("default.grumblor", "Clean saw with a one-octave sub and a touch of filter envelope: a starting point", "init saw sub",
    "Init", KEYS, dcorange=RANGE_8, sawvolume=1.0, suboscvolume=0.55, suboscmode=SUB_1OCT, filtercutoff=0.62,
    filterresonance=0.1, filterenvelopevalue=0.25, filterkeyboardvalue=0.5, vcamode=1.0, adsrattack=0.0,
    adsrdecay=0.35, adsrsustain=0.75, adsrrelease=0.05, volume=0.844)

# --- Basses -----------------------------------------------------------------------------------------

B = "Basses/"
add(B + "Classic Saw Bass.grumblor", "Saw and -1 octave sub with a quick filter pluck", "bass mono saw sub", "Bass",
    MONO_BASS, volume=0.782)
add(B + "Round Pulse Bass.grumblor", "Hollow square-wave bass, soft attack of the filter", "bass mono pulse",
    "Bass", MONO_BASS, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0, filtercutoff=0.28,
    filterenvelopevalue=0.3, volume=0.806)
add(B + "Deep Sub/Sub Floor.grumblor", "Nearly pure sub-oscillator bass for low end under a mix", "bass sub deep",
    "Bass", MONO_BASS, sawvolume=0.15, suboscvolume=1.0, suboscmode=SUB_2OCT_50, dcorange=RANGE_8,
    filtercutoff=0.22, filterresonance=0.0, filterenvelopevalue=0.1, adsrsustain=0.9, volume=0.898)
add(B + "Deep Sub/Two Octaves Down.grumblor", "Saw over a -2 octave square: huge and dark", "bass sub deep saw",
    "Bass", MONO_BASS, dcorange=RANGE_8, suboscmode=SUB_2OCT, suboscvolume=0.9, filtercutoff=0.26,
    filterenvelopevalue=0.25, volume=0.79)
add(B + "Deep Sub/Thumb.grumblor", "Short, round thump of a bass for fast lines", "bass sub short", "Bass",
    MONO_BASS, sawvolume=0.4, suboscvolume=1.0, filtercutoff=0.18, filterenvelopevalue=0.55, adsrdecay=0.18,
    adsrsustain=0.0, vcamode=1.0, volume=0.934)
add(B + "Deep Sub/Velvet Sub.grumblor", "Warm sub with 12 dB filter and a slow release", "bass sub warm 12db",
    "Bass", MONO_BASS, filter12db=1.0, filtercutoff=0.3, filterresonance=0.1, adsrrelease=0.35, sawvolume=0.5,
    suboscvolume=0.9, volume=0.832)
add(B + "Deep Sub/Rumble.grumblor", "Sub bass with a slow filter wobble at the bottom", "bass sub lfo", "Bass",
    MONO_BASS, filtermodulationvalue=0.25, lforate=lfo_hz(0.8), filtercutoff=0.24, volume=0.786)
add(B + "Mono/Rubber Bass.grumblor", "Resonant, bouncy bass with velocity on the filter", "bass mono resonant",
    "Bass", MONO_BASS, version="1.1", filterresonance=0.55, filtercutoff=0.22, filterenvelopevalue=0.55,
    adsrdecay=0.28, adsrsustain=0.15, controlvelocityenvelope=0.6, volume=0.777)
add(B + "Mono/Finger Bass.grumblor", "Plucked, woody bass with a short decay", "bass mono pluck", "Bass",
    MONO_BASS, sawvolume=0.6, pulsevolume=0.5, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.35, filtercutoff=0.25,
    filterenvelopevalue=0.4, adsrdecay=0.35, adsrsustain=0.25, volume=0.795)
add(B + "Mono/Wide PWM Bass.grumblor", "Pulse bass with slow LFO pulse-width motion", "bass mono pwm", "Bass",
    MONO_BASS, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_LFO, dcopwmvalue=0.6, lforate=lfo_hz(0.7),
    filtercutoff=0.35, volume=0.82)
add(B + "Mono/Envelope PWM Bass.grumblor", "Pulse width swept by the envelope on every note", "bass mono pwm env",
    "Bass", MONO_BASS, sawvolume=0.3, pulsevolume=1.0, dcopwmmode=PWM_ENV, dcopwmvalue=0.7, filtercutoff=0.33,
    volume=0.807)
add(B + "Mono/Legato Slide Bass.grumblor", "Glides between overlapping notes only, no retrigger", "bass mono glide legato",
    "Bass", MONO_BASS, portamentomode=GLIDE_AUTO, portamentointensity=0.3, adsrmode=ENV_LEGATO, volume=0.788)
add(B + "Mono/Dirty Bass.grumblor", "Square bass pushed through the distortion over a -2 octave sub", "bass mono distortion", "Bass",
    MONO_BASS, distortionamount=0.3, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0, suboscmode=SUB_2OCT_50, suboscvolume=0.5, filtercutoff=0.3, filterresonance=0.35, volume=1.0)
add(B + "Mono/Growl.grumblor", "Filter FM from the saw for a growling edge", "bass mono fm growl", "Bass",
    MONO_BASS, fmsaw=1.0, fmintensity=0.35, filtercutoff=0.28, filterresonance=0.3, volume=0.782)
add(B + "Mono/Punch Bass.grumblor", "Tight envelope, strong velocity response", "bass mono punch velocity",
    "Bass", MONO_BASS, adsrdecay=0.2, adsrsustain=0.35, controlvelocityvolume=0.6, controlvelocityenvelope=0.5,
    filterenvelopevalue=0.5, volume=0.835)
add(B + "Mono/Octave Bass.grumblor", "Saw at 8' over a -2 octave sub: bright and deep at once", "bass mono octave",
    "Bass", MONO_BASS, dcorange=RANGE_8, suboscmode=SUB_2OCT, suboscvolume=1.0, filtercutoff=0.4, volume=0.754)
add(B + "Mono/Noise Pick Bass.grumblor", "A breath of noise on the attack of a saw bass", "bass mono noise",
    "Bass", MONO_BASS, noisevolume=0.3, filtercutoff=0.27, filterenvelopevalue=0.5, adsrdecay=0.25, volume=0.768)
add(B + "Acid/Acid Squelch.grumblor", "High resonance with a fast envelope sweep", "bass acid resonant", "Bass",
    MONO_BASS, sawvolume=1.0, suboscvolume=0.2, filtercutoff=0.2, filterresonance=0.75, filterenvelopevalue=0.65,
    adsrdecay=0.25, adsrsustain=0.0, portamentomode=GLIDE_AUTO, portamentointensity=0.2, volume=0.821)
add(B + "Acid/Acid Line.grumblor", "Sixteenth-note acid pattern with slides and accents", "bass acid sequence",
    "Sequence", SEQ, pattern="a0 0 12 s0 . 0 a15 s12 0 . a3 0 s5 0 a12 .", filterresonance=0.72,
    filtercutoff=0.2, filterenvelopevalue=0.6, suboscvolume=0.1, portamentointensity=0.2,
    controlvelocityenvelope=0.6, volume=0.843)
add(B + "Acid/Acid Square.grumblor", "Square-wave acid line, darker and rounder", "bass acid sequence pulse",
    "Sequence", SEQ, pattern="a0 s12 0 . 0 a7 s10 0 0 . a0 s-2 0 a12 s0 .", sawvolume=0.0, pulsevolume=1.0,
    dcopwmmode=PWM_MANUAL, filterresonance=0.68, filtercutoff=0.22, suboscvolume=0.0, portamentointensity=0.18,
    controlvelocityenvelope=0.6, volume=0.906)
add(B + "Acid/Acid Drive.grumblor", "Distorted square-wave acid with long decay", "bass acid distortion sequence", "Sequence",
    SEQ, pattern="a0 0 s12 0 a0 . s3 0 a0 0 s15 12 a0 . 0 s7", filterresonance=0.7, distortionamount=0.4, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0, suboscvolume=0.0,
    filtercutoff=0.18, adsrdecay=0.35, controlvelocityenvelope=0.5, volume=0.995)
add(B + "Acid/Acid Walker.grumblor", "Walking acid line in minor, shuffled", "bass acid shuffle sequence",
    "Sequence", SEQ, version="1.1", pattern="a0 3 s5 7 a10 s7 5 3 a0 . s-2 0 a12 s10 7 .", arpseqshuffle=0.4,
    filterresonance=0.65, filtercutoff=0.22, controlvelocityenvelope=0.55, volume=0.772)
add(B + "Acid/Acid 12.grumblor", "Acid line through the 12 dB filter: more buzz, less squeal", "bass acid 12db sequence",
    "Sequence", SEQ, pattern="a0 . 0 s12 a0 . 7 s0 a0 0 . s12 a10 0 s7 .", filter12db=1.0,
    filterresonance=0.7, filtercutoff=0.2, volume=0.676)

# --- Leads ------------------------------------------------------------------------------------------

L = "Leads/"
add(L + "Classic Lead.grumblor", "Bright saw-and-pulse lead; the mod wheel adds vibrato", "lead mono saw",
    "Lead", MONO_LEAD, pulsevolume=0.35, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.2, volume=0.798)
add(L + "Mono/Square Lead.grumblor", "Hollow pulse lead, modest resonance", "lead mono pulse", "Lead", MONO_LEAD,
    sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.1, volume=0.903)
add(L + "Mono/Vibrato Lead.grumblor", "Saw lead with steady triangle vibrato", "lead mono vibrato", "Lead",
    MONO_LEAD, dcolfovalue=0.12, lforate=lfo_hz(5.5), volume=0.86)
add(L + "Mono/Thin PWM Lead.grumblor", "Narrow moving pulse, nasal and present", "lead mono pwm", "Lead",
    MONO_LEAD, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_LFO, dcopwmvalue=0.75, lforate=lfo_hz(3.0),
    dcorange=RANGE_4, suboscvolume=0.5, volume=0.821)
add(L + "Mono/Whistle.grumblor", "Self-oscillating filter whistle over a quiet saw", "lead mono resonance whistle",
    "Lead", MONO_LEAD, filterresonance=0.9, filtercutoff=0.45, filterkeyboardvalue=1.0, sawvolume=0.4,
    suboscvolume=0.0, filterenvelopevalue=0.1, volume=0.711)
add(L + "Mono/Soft Flute.grumblor", "Breathy, soft-attack lead with noise", "lead mono soft noise", "Lead",
    MONO_LEAD, sawvolume=0.3, pulsevolume=0.6, noisevolume=0.25, filtercutoff=0.4, filterresonance=0.1,
    adsrattack=0.25, dcolfovalue=0.08, lforate=lfo_hz(4.8), volume=0.931)
add(L + "Mono/Trigger Lead.grumblor", "Every note retriggers both envelopes, punchy on fast runs", "lead mono punchy",
    "Lead", MONO_LEAD, portamentomode=GLIDE_OFF, adsrdecay=0.3, adsrsustain=0.5, filterenvelopevalue=0.5,
    volume=0.862)
add(L + "Mono/Bender Lead.grumblor", "Pitch bend of a whole tone plus filter on the bender", "lead mono bend",
    "Lead", MONO_LEAD, controlbenderdco=2 / 12, controlbenderfilter=0.3, volume=0.863)
add(L + "Mono/Noise Floor Lead.grumblor", "Saw lead with the analogue noise floor switched on", "lead mono noisefloor",
    "Lead", MONO_LEAD, version="1.1", noisefloor=1.0, filtercutoff=0.5, volume=0.867)
add(L + "Glide/Portamento Lead.grumblor", "Always glides, exponential like the old hardware", "lead glide",
    "Lead", MONO_LEAD, portamentomode=GLIDE_ON, portamentointensity=0.35, volume=0.862)
add(L + "Glide/Linear Glide.grumblor", "Constant-time linear glide between every note", "lead glide linear",
    "Lead", MONO_LEAD, portamentomode=GLIDE_ON, portamentolinear=1.0, portamentointensity=0.3, dcorange=RANGE_4,
    suboscvolume=0.5, volume=0.843)
add(L + "Glide/Legato Glide.grumblor", "Glides only when played legato; the envelope keeps going",
    "lead glide legato", "Lead", MONO_LEAD, portamentomode=GLIDE_AUTO, adsrmode=ENV_LEGATO, portamentointensity=0.4,
    volume=0.863)
add(L + "Glide/Sub Glide.grumblor", "Fat saw and -1 octave sub, slow glide", "lead glide fat", "Lead", MONO_LEAD,
    portamentomode=GLIDE_ON, portamentointensity=0.5, suboscvolume=0.9, filtercutoff=0.48, volume=0.787)
add(L + "Glide/Siren Glide.grumblor", "Long glide with resonance for sweeping lines", "lead glide resonant",
    "Lead", MONO_LEAD, portamentomode=GLIDE_ON, portamentointensity=0.65, filterresonance=0.6, volume=0.822)
add(L + "Glide/Pulse Glide.grumblor", "Pulse lead with envelope PWM and glide", "lead glide pwm", "Lead",
    MONO_LEAD, sawvolume=0.2, pulsevolume=1.0, dcopwmmode=PWM_ENV, dcopwmvalue=0.5, portamentomode=GLIDE_ON,
    portamentointensity=0.3, volume=0.849)
add(L + "Dirt/Fuzz Lead.grumblor", "Heavily distorted square lead", "lead distortion fuzz", "Lead", MONO_LEAD,
    distortionamount=0.7, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0, suboscvolume=0.0, filtercutoff=0.45, volume=0.927)
add(L + "Dirt/Crunch Lead.grumblor", "Mild drive on a pulse lead", "lead distortion pulse", "Lead", MONO_LEAD,
    distortionamount=0.35, sawvolume=0.0, suboscvolume=0.0, pulsevolume=0.8, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0, volume=1.0)
add(L + "Dirt/FM Scream.grumblor", "Filter FM from the pulse and high resonance", "lead fm scream", "Lead",
    MONO_LEAD, fmpulse=1.0, fmintensity=0.45, pulsevolume=0.6, filterresonance=0.55, volume=0.725)
add(L + "Dirt/Noise FM Lead.grumblor", "Noise modulating the filter: raspy, breathy", "lead fm noise", "Lead",
    MONO_LEAD, fmnoise=1.0, fmintensity=0.3, filtercutoff=0.5, volume=0.867)
add(L + "Dirt/Sub FM Lead.grumblor", "Sub oscillator driving filter FM for a hollow snarl", "lead fm sub", "Lead",
    MONO_LEAD, fmsubosc=1.0, fmintensity=0.4, suboscvolume=0.6, volume=0.822)

# --- Arps and Sequences -----------------------------------------------------------------------------

A = "Arps and Sequences/"
add(A + "Arps/Up Sixteenths.grumblor", "Arpeggio upwards in sixteenths, short plucks", "arp up", "Arp", ARP,
    arpmode=ARP_UP, volume=0.887)
add(A + "Arps/Up Down.grumblor", "Up and down, ends played once", "arp updown", "Arp", ARP, arpmode=ARP_UPDOWN,
    filterresonance=0.45, volume=0.887)
add(A + "Arps/Bounce.grumblor", "Up and down with the ends repeated", "arp updown", "Arp", ARP,
    arpmode=ARP_UPDOWN2, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.2, volume=0.932)
add(A + "Arps/Falling.grumblor", "Descending arpeggio, bright and glassy", "arp down", "Arp", ARP,
    arpmode=ARP_DOWN, dcorange=RANGE_4, filtercutoff=0.5, volume=0.871)
add(A + "Arps/Random Sparkle.grumblor", "Random order in thirty-seconds, 4' and resonant", "arp random", "Arp",
    ARP, arpmode=ARP_RANDOM, arpseqtempo=SYNC_1_32, dcorange=RANGE_4, filterresonance=0.55, volume=0.862)
add(A + "Arps/As Played.grumblor", "Notes in the order they were pressed", "arp played", "Arp", ARP,
    arpmode=ARP_PLAYED, filterenvelopevalue=0.5, volume=0.887)
add(A + "Arps/Latest First.grumblor", "The newest key leads the arpeggio", "arp latest", "Arp", ARP,
    arpmode=ARP_LATEST, arpseqtempo=SYNC_1_16T, volume=0.887)
add(A + "Arps/Gated Arp.grumblor", "Up arpeggio with rests and accents in an eight-step pattern", "arp pattern accent",
    "Arp", ARP, pattern="a0 h0 . a0 h0 h0 . h0", arpmode=ARP_UP, controlvelocityvolume=0.5, volume=0.815)
add(A + "Arps/Triplet Pluck.grumblor", "Triplet up-down arpeggio, bass register", "arp triplet", "Arp", ARP,
    version="1.1", arpmode=ARP_UPDOWN, arpseqtempo=SYNC_1_16T, dcorange=RANGE_16, volume=0.877)
add(A + "Arps/Eighths Warm.grumblor", "Slow eighth-note arpeggio with a soft filter", "arp slow warm", "Arp", ARP,
    arpseqtempo=SYNC_1_8, adsrdecay=0.45, adsrsustain=0.4, filtercutoff=0.38, filterresonance=0.2, volume=0.889)
add(A + "Arps/Shuffle Arp.grumblor", "Swinging up arpeggio", "arp shuffle", "Arp", ARP, version="1.1",
    arpmode=ARP_UP, arpseqshuffle=0.55, volume=0.881)
add(A + "Arps/Sliding Arp.grumblor", "Arpeggio whose every other step glides", "arp slide glide", "Arp", ARP,
    pattern="0 s0 0 s0", portamentointensity=0.25, arpmode=ARP_UPDOWN, volume=0.886)
add(A + "Arps/Free Run.grumblor", "Unsynced arpeggio at 11 steps per second", "arp free", "Arp", ARP,
    arpseqsyncenabled=0.0, arpseqtempo=steps_per_second(11.0), arpmode=ARP_UP, dcorange=RANGE_4, volume=0.88)
add(A + "Arps/Hold Chords.grumblor", "Latched up-down arpeggio: the chord keeps playing after release",
    "arp hold latch", "Arp", ARP, arpseqhold=1.0, arpmode=ARP_UPDOWN, volume=0.881)
add(A + "Arps/LFO Gate Arp.grumblor", "Arpeggio with the cutoff swept by a synced LFO", "arp lfo sync", "Arp", ARP,
    lfosync=1.0, lforate=LFO_1_4, filtermodulationvalue=0.35, arpmode=ARP_UPDOWN2, volume=0.884)

S = A + "Sequences/"
add(S + "Octave Pump.grumblor", "Root and octave bouncing, accent on the one", "sequence octave", "Sequence", SEQ,
    pattern="a0 12 0 12 a0 12 0 12", filterresonance=0.3, volume=0.817)
add(S + "Minor Drive.grumblor", "Driving minor sixteen-step bass sequence", "sequence minor bass", "Sequence", SEQ,
    pattern="a0 0 3 0 a7 0 3 0 a10 0 7 0 a5 0 3 0", volume=0.809)
add(S + "Berlin School.grumblor", "Sixteenths rolling through a minor arpeggio with slides",
    "sequence berlin", "Sequence", SEQ, pattern="a0 7 12 15 s12 7 a0 3 7 10 s12 7 a0 12 s15 19",
    dcorange=RANGE_8, filterresonance=0.45, lfosync=1.0, lforate=LFO_1_4, filtermodulationvalue=0.2, volume=0.838)
add(S + "Broken Steps.grumblor", "Syncopated pattern with rests and ties", "sequence syncopated", "Sequence", SEQ,
    pattern="a0 - . 0 . a12 - 0 . 7 a0 . - 10 . 0", volume=0.829)
add(S + "Funk Bass Line.grumblor", "Short funky line, shuffled", "sequence funk shuffle", "Sequence", SEQ,
    pattern="a0 . 0 h12 . 10 a0 . h7 . 0 s3 a5 . h0 .", arpseqshuffle=0.5, filterresonance=0.35, volume=0.826)
add(S + "Triplet Run.grumblor", "Twelve-step triplet run", "sequence triplet", "Sequence", SEQ,
    pattern="a0 3 7 a12 7 3 a0 5 8 a12 8 5", arpseqtempo=SYNC_1_16T, dcorange=RANGE_8, volume=0.793)
add(S + "Slow Seven.grumblor", "Odd seven-step loop in eighths", "sequence odd", "Sequence", SEQ,
    pattern="a0 7 s5 3 a0 . 10", arpseqtempo=SYNC_1_8, adsrdecay=0.35, volume=0.809)
add(S + "Slide Dance.grumblor", "Dance bass with slides into every offbeat", "sequence slide", "Sequence", SEQ,
    pattern=". a0 . s12 . a0 . s10 . a0 . s12 . a0 s7 s5", portamentointensity=0.2, volume=0.814)
add(S + "Pulse Train.grumblor", "Pulse-wave sequence with envelope PWM", "sequence pwm", "Sequence", SEQ,
    pattern="a0 0 12 0 a0 0 15 0", sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_ENV, dcopwmvalue=0.6,
    volume=0.898)
add(S + "Thirty-Two.grumblor", "Thirty-two steps: two bars of a bass riff", "sequence long", "Sequence", SEQ,
    pattern="a0 0 12 0 a0 0 10 0 a0 0 7 0 a5 7 10 12 a0 0 12 0 a0 0 15 0 a12 10 7 5 a3 2 . 0",
    filterresonance=0.4, volume=0.851)
add(S + "Random Lane.grumblor", "Sequence with a random LFO on the cutoff", "sequence random lfo", "Sequence", SEQ,
    pattern="a0 0 0 12 0 0 a0 10", lfowaveform=LFO_RANDOM, lforate=lfo_hz(8.0), filtermodulationvalue=0.3,
    volume=0.853)
add(S + "Old Slides.grumblor", "Sliding sequence from the older engine's format", "sequence slide", "Sequence",
    SEQ, version="1.1", pattern="a0 s7 12 . a0 s12 7 s3", lfosync=1.0, lforate=LFO_1_8, filtermodulationvalue=0.2,
    volume=0.779)

# --- Poly and Pads ----------------------------------------------------------------------------------

D = "Poly and Pads/"
add(D + "Pads/Warm Pad.grumblor", "Slow saw pad with a gentle LFO on the filter", "pad poly warm", "Pad", PAD,
    version="1.1", volume=0.642)
add(D + "Pads/PWM Pad.grumblor", "Pulse-width-modulated ensemble pad", "pad poly pwm", "Pad", PAD,
    sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_LFO, dcopwmvalue=0.7, lforate=lfo_hz(0.6), volume=0.515)
add(D + "Pads/Dark Pad.grumblor", "Low, dark pad with the 12 dB filter", "pad poly dark 12db", "Pad", PAD,
    filter12db=1.0, filtercutoff=0.35, dcorange=RANGE_16, suboscvolume=0.0, volume=0.645)
add(D + "Pads/Glass Pad.grumblor", "Bright 4' pad, resonant and airy", "pad poly bright", "Pad", PAD,
    dcorange=RANGE_4, filtercutoff=0.55, filterresonance=0.45, noisevolume=0.1, volume=0.634)
add(D + "Pads/Swell Pad.grumblor", "Long attack, long release: swells in and out", "pad poly swell", "Pad", PAD,
    adsrattack=0.7, adsrrelease=0.7, filterenvelopevalue=0.35, volume=0.655)
add(D + "Pads/Breathing Pad.grumblor", "Pad with noise and slow filter movement", "pad poly noise", "Pad", PAD,
    noisevolume=0.35, whitenoiseenabled=1.0, filtermodulationvalue=0.3, lforate=lfo_hz(0.25), volume=0.612)
add(D + "Pads/Vibrato Pad.grumblor", "Saw pad with a slow, wide vibrato", "pad poly vibrato", "Pad", PAD,
    dcolfovalue=0.1, lforate=lfo_hz(4.5), filtermodulationvalue=0.0, volume=0.639)
add(D + "Pads/Pulse Choir.grumblor", "Narrow pulse pad with resonance: vocal colour", "pad poly pulse vocal",
    "Pad", PAD, sawvolume=0.3, pulsevolume=0.8, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.6, filterresonance=0.5,
    filtercutoff=0.42, volume=0.559)
add(D + "Keys/Poly Keys.grumblor", "Saw keys with a short filter envelope", "keys poly", "Keys", POLY_KEYS,
    volume=0.705)
add(D + "Keys/Electric Piano.grumblor", "Pulse keys, soft and bell-like", "keys poly piano", "Keys", POLY_KEYS,
    sawvolume=0.0, pulsevolume=0.9, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.3, filtercutoff=0.4,
    filterenvelopevalue=0.4, adsrdecay=0.6, adsrsustain=0.2, volume=0.619)
add(D + "Keys/Organ.grumblor", "Gated organ: saw and pulse with the sub, no envelope on the amp", "keys poly organ",
    "Keys", POLY_KEYS, vcamode=0.0, sawvolume=0.5, pulsevolume=0.6, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0,
    suboscvolume=0.6, filterenvelopevalue=0.0, filtercutoff=0.55, volume=0.496)
add(D + "Keys/Stab.grumblor", "Short brass-like poly stab", "keys poly stab", "Keys", POLY_KEYS,
    filterenvelopevalue=0.55, adsrdecay=0.3, adsrsustain=0.0, filterresonance=0.3, volume=0.776)
add(D + "Keys/Clav.grumblor", "Plucky, resonant, bright poly clav", "keys poly clav", "Keys", POLY_KEYS,
    dcorange=RANGE_4, sawvolume=0.3, pulsevolume=0.8, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.75,
    filterresonance=0.5, adsrdecay=0.25, adsrsustain=0.0, volume=0.716)
add(D + "Keys/Brass.grumblor", "Saw brass with a slow filter swell", "keys poly brass", "Keys", POLY_KEYS,
    adsrattack=0.12, adsrdecay=0.5, adsrsustain=0.7, filterenvelopevalue=0.45, filtercutoff=0.38, volume=0.662)
add(D + "Keys/Harpsichord.grumblor", "Thin, quick pulse keys at 4'", "keys poly pluck", "Keys", POLY_KEYS,
    version="1.1", dcorange=RANGE_4, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.85,
    adsrdecay=0.35, adsrsustain=0.0, adsrrelease=0.2, volume=0.664)
add(D + "Strings/String Machine.grumblor", "Ensemble-like saw strings with PWM", "strings poly", "Pad", PAD,
    sawvolume=0.8, pulsevolume=0.5, dcopwmmode=PWM_LFO, dcopwmvalue=0.5, adsrattack=0.3, filtercutoff=0.58,
    lforate=lfo_hz(5.0), volume=0.467)
add(D + "Strings/Low Strings.grumblor", "Cello-register strings with a slow attack", "strings poly low", "Pad", PAD,
    dcorange=RANGE_16, adsrattack=0.35, filtercutoff=0.45, volume=0.68)
add(D + "Strings/Bright Strings.grumblor", "Violin-register strings, more filter", "strings poly bright", "Pad",
    PAD, dcorange=RANGE_4, adsrattack=0.3, filtercutoff=0.6, dcolfovalue=0.06, lforate=lfo_hz(5.5), volume=0.605)
add(D + "Strings/Pizzicato.grumblor", "Short plucked strings", "strings poly pluck", "Keys", POLY_KEYS,
    adsrdecay=0.22, adsrsustain=0.0, adsrrelease=0.22, filterenvelopevalue=0.4, volume=0.812)
add(D + "Strings/Tremolo Strings.grumblor", "Strings gated by the LFO envelope mode", "strings poly tremolo lfo",
    "Pad", PAD, adsrmode=ENV_LFO, lforate=lfo_hz(6.0), adsrattack=0.05, adsrrelease=0.2, volume=0.628)

# --- Effects and Percussion -------------------------------------------------------------------------

E = "Effects and Percussion/"
add(E + "Drums/Kick.grumblor", "Resonant filter ping with a falling pitch: a kick drum", "drum kick", "Drum",
    DRUM, filterresonance=0.95, filtercutoff=0.05, filterenvelopevalue=0.55, adsrdecay=0.2, vcamode=1.0,
    suboscvolume=0.4, volume=0.753)
add(E + "Drums/Snare.grumblor", "Noise with a short body", "drum snare noise", "Drum", DRUM, noisevolume=1.0,
    whitenoiseenabled=1.0, sawvolume=0.3, filtercutoff=0.5, filterenvelopevalue=0.4, adsrdecay=0.16, volume=0.892)
add(E + "Drums/Closed Hat.grumblor", "Short white-noise tick", "drum hihat noise", "Drum", DRUM, noisevolume=1.0,
    whitenoiseenabled=1.0, filtercutoff=0.85, filterresonance=0.2, adsrdecay=0.07, adsrrelease=0.05,
    filterenvelopevalue=0.1, volume=0.635)
add(E + "Drums/Open Hat.grumblor", "Longer bright noise", "drum hihat noise", "Drum", DRUM, noisevolume=1.0,
    whitenoiseenabled=1.0, filtercutoff=0.8, filterresonance=0.3, adsrdecay=0.3, adsrrelease=0.25,
    filterenvelopevalue=0.1, volume=0.616)
add(E + "Drums/Tom.grumblor", "Pitched resonant tom", "drum tom", "Drum", DRUM, filterresonance=0.85,
    filtercutoff=0.2, filterenvelopevalue=0.35, adsrdecay=0.28, sawvolume=0.2, volume=0.872)
add(E + "Drums/Clap.grumblor", "Band-limited noise burst", "drum clap noise", "Drum", DRUM, noisevolume=1.0,
    filtercutoff=0.6, filterresonance=0.45, adsrdecay=0.2, filterenvelopevalue=0.2, volume=0.916)
add(E + "Drums/Zap.grumblor", "Resonant downward zap", "drum zap", "Drum", DRUM, filterresonance=0.8,
    filtercutoff=0.15, filterenvelopevalue=0.85, filterenvelopevaluefullrange=1.0, adsrdecay=0.15, sawvolume=0.5,
    volume=0.93)
add(E + "Drums/Drum Loop.grumblor", "A kick-and-hat groove from one key: sequenced filter pings", "drum sequence loop",
    "Drum", family(DRUM, seqenabled=1.0, arpseqtempo=SYNC_1_16), pattern="a0 . 24 . a0 24 . 24 a0 . 24 . a0 . 24 24",
    filterresonance=0.9, filtercutoff=0.08, filterenvelopevalue=0.6, noisevolume=0.3, controlvelocityvolume=0.6,
    volume=0.774)
add(E + "Effects/Wind.grumblor", "Filtered noise swept by a slow random LFO", "fx noise wind", "FX", FX,
    sawvolume=0.0, suboscvolume=0.0, noisevolume=1.0, filterresonance=0.6, filtercutoff=0.45,
    filtermodulationvalue=0.4, lfowaveform=LFO_NOISE, volume=0.678)
add(E + "Effects/Sample and Hold.grumblor", "Random-stepped filter at 8 Hz: computer bleeps", "fx random lfo",
    "FX", FX, lfowaveform=LFO_RANDOM, lforate=lfo_hz(8.0), filtermodulationvalue=0.55, filterresonance=0.65,
    filtercutoff=0.4, volume=0.494)
add(E + "Effects/Siren.grumblor", "Pitch swept by a slow triangle LFO", "fx siren lfo", "FX", FX,
    dcolfovalue=0.6, lforate=lfo_hz(0.5), polymode=0.0, volume=0.785)
add(E + "Effects/Laser.grumblor", "Fast pitch drop on a rectangle LFO", "fx laser", "FX", FX,
    dcolfovalue=0.55, lfowaveform=LFO_RECT, lforate=lfo_hz(12.0), filterresonance=0.5, polymode=0.0, volume=0.723)
add(E + "Effects/Octave Trill.grumblor", "Snapped LFO pitch jumps: whole-semitone trills", "fx trill snap", "FX",
    FX, dcolfovalue=0.45, dcolfovaluesnap=1.0, lfowaveform=LFO_RECT, lforate=lfo_hz(7.0), volume=0.512)
add(E + "Effects/Sync Wobble.grumblor", "Tempo-synced filter wobble in eighths", "fx wobble sync", "FX", FX,
    lfosync=1.0, lforate=LFO_1_8, filtermodulationvalue=0.6, filtercutoff=0.3, filterresonance=0.5,
    lfotrigger=1.0, dcorange=RANGE_16, polymode=0.0, volume=0.755)
add(E + "Effects/Alarm.grumblor", "Inverted square LFO on pitch, synced in sixteenths", "fx alarm sync", "FX", FX,
    lfosync=1.0, lforate=LFO_1_16, lfoinverted=1.0, lfowaveform=LFO_RECT, dcolfovalue=0.3, dcolfovaluesnap=1.0,
    polymode=0.0, volume=0.797)
add(E + "Effects/Drone.grumblor", "Distorted low square drone with slow filter motion", "fx drone distortion", "FX", FX,
    distortionamount=0.4, sawvolume=0.0, pulsevolume=1.0, dcopwmmode=PWM_MANUAL, dcopwmvalue=0.0, dcorange=RANGE_16, suboscmode=SUB_2OCT, filtermodulationvalue=0.3,
    lforate=lfo_hz(0.15), filterresonance=0.4, volume=1.0)

PRESETS = P
