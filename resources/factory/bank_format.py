"""Turns patch recipes into the factory bank text.

Every entry is a complete state document (root "zem") with two extra root attributes, "presetName"
and "path", that tell the installer which file it becomes. Every host parameter is written, so a
preset never inherits a value from whatever was loaded before it.

Entries of the old document version "1.1" are written so that, after the reader's migrations,
they mean exactly what the recipe says (the migrations run on every load, so this is checked
here by running the migrations forward on what was written).
"""

import math

# The host parameters in index order with their normalised defaults. "arpseqlock" is a
# performance setting, never part of a sound, so it is not written.
PARAMETERS = [
    ("modulation", 0.0), ("volume", 0.5), ("masterfinetune", 0.5), ("octavetranspose", 0.6),
    ("portamentomode", 0.6), ("portamentointensity", 0.0), ("midilearn", 0.0), ("midilearndelete", 0.0),
    ("polymode", 0.0), ("panic", 0.0), ("lforate", 0.5), ("lfowaveform", 0.0), ("lfotrigger", 0.0),
    ("lfosync", 0.0), ("lfoinverted", 0.0), ("dcolfovalue", 0.0), ("dcopwmvalue", 0.0), ("dcopwmmode", 0.0),
    ("dcorange", 0.3), ("dcolfovaluesnap", 0.0), ("pulsevolume", 0.0), ("sawvolume", 1.0),
    ("suboscvolume", 1.0), ("suboscmode", 0.0), ("noisevolume", 0.0), ("whitenoiseenabled", 0.0),
    ("filtercutoff", 1.0), ("filterresonance", 0.0), ("filterenvelopevalue", 0.0),
    ("filtermodulationvalue", 0.0), ("filterkeyboardvalue", 1.0), ("filterenvelopevaluefullrange", 0.0),
    ("filtervolumecorrection", 0.0), ("vcamode", 0.0), ("adsrmode", 1.0), ("adsrattack", 0.0),
    ("adsrdecay", 0.5), ("adsrsustain", 0.0), ("adsrrelease", 0.0), ("controlbenderfilter", 0.0),
    ("controlbenderdco", 0.0), ("controlbendermodulation", 0.0), ("controlvelocityvolume", 0.0),
    ("controlvelocityenvelope", 0.0), ("arpseqlock", 0.0), ("arpseqhold", 0.0), ("arpseqsyncenabled", 1.0),
    ("arpseqtempo", 0.3), ("arpseqlength", 1.0 / 6.0), ("arpenabled", 0.0), ("arpmode", 0.0),
    ("arpseqsyncmode", 0.0), ("seqenabled", 0.0), ("seqrecord", 0.0), ("portamentolinear", 0.0),
    ("resetseq", 0.0), ("mainsyncmode", 0.0), ("adsrdecklick", 0.0), ("loadsequencerpreset", 0.0),
    ("arpseqshuffle", 0.0), ("noisefloor", 0.0), ("fmpulse", 0.0), ("fmsaw", 0.0), ("fmsubosc", 0.0),
    ("fmnoise", 0.0), ("fmintensity", 0.0), ("seqpauserecord", 0.0), ("engineoff", 0.0),
    ("presetup", 0.0), ("presetdown", 0.0), ("midilock", 0.0), ("mpeEnabled", 0.0), ("mtsEnabled", 0.0),
    ("distortionamount", 0.0), ("filter12db", 0.0),
]
PARAMETER_IDS = [name for name, _ in PARAMETERS]
NOT_WRITTEN = {"arpseqlock"}
# Buttons and switches that belong to the session, not the sound: a preset always leaves them off.
MUST_BE_OFF = {"midilearn", "midilearndelete", "panic", "seqrecord", "resetseq", "loadsequencerpreset",
               "seqpauserecord", "engineoff", "presetup", "presetdown", "midilock", "mtsEnabled", "mpeEnabled"}

MAX_STEPS = 96
TUNING_NOTES = 128
AUTHOR = "ZEM-Brasko"
SOUNDBANK = "Factory"


class Step:
    """One sequencer step as the engine holds it."""

    def __init__(self, offset=0, pause=False, slide=False, tie=False, velocity=0.5, length=1.0):
        self.offset, self.pause, self.slide, self.tie = offset, pause, slide, tie
        self.velocity, self.length = velocity, length


def parse_pattern(text):
    """Reads a pattern written as blank-separated steps.

    A step is a note offset in semitones with optional marks in front: "a" accent (full
    velocity), "s" slide from the previous note, "t" tie (the envelope is not retriggered and the
    gate is not cut), "h" half-length gate, "q" quarter-length gate. A lone "." is a rest,
    "-" holds the previous note (a tie on the same pitch).
    """
    steps = []
    for token in text.split():
        if token == ".":
            steps.append(Step(pause=True, velocity=1.0))
            continue
        if token == "-":
            previous = steps[-1].offset if steps else 0
            steps.append(Step(offset=previous, tie=True, velocity=0.6))
            continue
        marks = ""
        while token and token[0] in "asthq":
            marks, token = marks + token[0], token[1:]
        step = Step(offset=int(token), velocity=0.6)
        step.velocity = 1.0 if "a" in marks else 0.6
        step.slide = "s" in marks
        step.tie = "t" in marks
        step.length = 0.5 if "h" in marks else 0.25 if "q" in marks else 0.9
        steps.append(step)
    if not 1 <= len(steps) <= MAX_STEPS:
        raise ValueError("a pattern needs 1 to 96 steps: " + text)
    return steps


def number(value):
    """A real value in the document's decimal form: whole numbers keep one decimal."""
    if not math.isfinite(value):
        raise ValueError("not a finite value")
    text = ("%.6f" % value).rstrip("0")
    return text + "0" if text.endswith(".") else text


def float32(value):
    import struct
    return struct.unpack("f", struct.pack("f", value))[0]


# --- The reader's migrations of a "1.1" document, run forward to prove an encoding. ---------------

def migrate_from_1_1(values, document):
    """What the reader makes of a version-1.1 entry's values (arpseqlock is always off)."""
    out = dict(values)
    k = math.floor(float32(out["arpmode"] * 5.0 + 0.5))
    out["arpmode"] = float32(float32(k + 1.0) * float32(0.16666667) - float32(0.16666667))
    if out["lfosync"] > 0.5:
        position = math.floor(float32(out["lforate"] * 31.0 + 0.5))
        table = [0, 3, 6, 9, 12, 15, 7, 10, 13, 16, 8, 11, 14, 17]
        rate = float32(table[position] / 17.0) if 1 <= position <= 13 else 0.0
        division = math.floor(rate * 17.0 + 0.5) + 14.0
        out["lforate"] = float32(float32(division) * float32(0.032258064))
    if float(document["arpseqsyncenabled"]) >= 0.5:
        i = math.floor(float32(float(document["arpseqtempo"]) * 3.0 + 0.5))
        j = math.floor(float32(2.0 * float(document.get("arpseqsyncmode", "0")) + 0.5))
        j = {1: 2, 2: 1}.get(j, j)
        out["arpseqtempo"] = float32((j + 3.0 * i) * float32(0.09090909))
    return out


def encode_for_1_1(values):
    """The attribute values a 1.1 entry needs so that it migrates to `values`."""
    encoded = dict(values)
    mode = round(values["arpmode"] * 6)
    if mode > 5:
        raise ValueError("the seventh arpeggiator order did not exist in 1.1")
    encoded["arpmode"] = mode / 5.0
    if values["lfosync"] > 0.5:
        division = round(values["lforate"] * 31)
        table = [0, 3, 6, 9, 12, 15, 7, 10, 13, 16, 8, 11, 14, 17]
        if division - 14 not in table[1:]:
            raise ValueError("a 1.1 synced LFO reaches only the divisions 17 to 31")
        encoded["lforate"] = table.index(division - 14) / 31.0
    if values["arpseqsyncenabled"] >= 0.5:
        index = round(values["arpseqtempo"] * 11)
        division, mode = divmod(index, 3)
        mode = {1: 2, 2: 1}.get(mode, mode)
        encoded["arpseqtempo"] = division / 3.0
        encoded["arpseqsyncmode"] = mode / 2.0  # a 1.1 document stores the mode on its own 0..1 scale
    return encoded


# --- Writing ------------------------------------------------------------------------------------------

def attribute(name, value):
    text = str(value).replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;").replace(">", "&gt;")
    return '%s="%s"' % (name, text)


def write_entry(preset, lines):
    values = {name: default for name, default in PARAMETERS}
    for name, value in preset.params.items():
        if name not in values:
            raise ValueError("%s: unknown parameter %s" % (preset.path, name))
        if not 0.0 <= value <= 1.0:
            raise ValueError("%s: %s outside 0..1" % (preset.path, name))
        values[name] = float(value)
    for name in MUST_BE_OFF:
        if values[name] != 0.0:
            raise ValueError("%s: %s must stay off in a preset" % (preset.path, name))

    steps = parse_pattern(preset.pattern) if preset.pattern else [Step()]
    count = len(steps) if preset.pattern else 16
    # The pattern length parameter and the document's step count tell the same story; the quarter
    # step keeps the engine's floor(96 v) on the intended count despite float rounding.
    values["arpseqlength"] = (count + 0.25) / MAX_STEPS
    steps += [Step() for _ in range(MAX_STEPS - len(steps))]

    old = preset.version == "1.1"
    written = encode_for_1_1(values) if old else dict(values)
    document = {name: number(written[name]) for name in PARAMETER_IDS if name not in NOT_WRITTEN}
    if old:
        migrated = migrate_from_1_1({k: float32(float(v)) for k, v in document.items()}, document)
        for name in ("arpmode", "lforate", "arpseqtempo"):
            if abs(migrated[name] - values[name]) > 1e-5:
                raise ValueError("%s: %s migrates to %r, not %r" % (preset.path, name, migrated[name], values[name]))

    root = [attribute("curprogram", 0), attribute("version", preset.version), attribute("author", AUTHOR),
            attribute("description", preset.description), attribute("soundbank", SOUNDBANK),
            attribute("tags", " ".join(preset.tags.split())), attribute("presetName", preset.name),
            attribute("path", preset.path)]
    lines.append("  <zem " + "\n       ".join(root) + ">")
    lines.append("    <programs>")
    program = [attribute("path", ""), attribute("programname", preset.name), attribute("category", preset.category)]
    program += [attribute(name, document[name]) for name in PARAMETER_IDS if name not in NOT_WRITTEN]
    lines.append("      <program " + "\n               ".join(program) + ">")

    lines.append('        <sequencer numberofsteps="%d">' % count)
    for j in range(MAX_STEPS):
        s = steps[j]
        if old:
            # Before 3.0 a step's slide flags were stored on the step after it; the first child's
            # belong to the last played step.
            carrier = steps[count - 1] if j == 0 or j == count else steps[j - 1] if j >= 1 else s
            slide, tie = carrier.slide, carrier.tie
            if j > count:
                slide, tie = False, False
        else:
            slide, tie = s.slide, s.tie
        lines.append('          <step noteoffset="%d" pause="%d" slide="%d" slideadsr="%d" velocity="%s" length="%s"/>'
                     % (s.offset, s.pause, slide, tie, number(s.velocity), number(s.length)))
    lines.append("        </sequencer>")
    if not old:
        lines.append('        <tuningtable name="">')
        for n in range(TUNING_NOTES):
            lines.append('          <entry tuning="%s"/>' % number(float(n)))
        lines.append("        </tuningtable>")
    lines.append("      </program>")
    lines.append("    </programs>")
    lines.append("  </zem>")


def bank_text(presets):
    paths = set()
    for preset in presets:
        if preset.path in paths:
            raise ValueError("two presets share " + preset.path)
        paths.add(preset.path)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "",
             "<!-- Generated by resources/factory/make_bank.py from resources/factory/recipes.py; edit those. -->",
             "<programs>"]
    for preset in presets:
        write_entry(preset, lines)
    lines.append("</programs>")
    return "\n".join(lines) + "\n"
