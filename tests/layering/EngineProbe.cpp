// Found from the engine's layer: its own headers and the parameters'.
#include "engine/state/EngineModes.h"
#include "params/SharedConstants.h"
