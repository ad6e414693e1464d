// A processor header: found from the processor's layer, above the engine's.
#include "processor/PresetSelectorInterface.h"
