#pragma once

#include "engine/arpseq/HeldNoteList.h"

// The held keys of the monophonic voice, most recent first: the same fixed-capacity list the
// arpeggiator and sequencer keep their keys in. The mono voice pushes a key again when it is
// pressed again while held, so the stack can hold more entries than there are keys; when it is
// full the oldest entry is dropped.
using NoteStack = HeldNoteList;
