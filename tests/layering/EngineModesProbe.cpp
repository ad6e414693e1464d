// An engine header: above the parameters' layer.
#include "engine/state/EngineModes.h"
