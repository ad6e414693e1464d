// Found from the parameters' own layer.
#include "params/SharedConstants.h"
