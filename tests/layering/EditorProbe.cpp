// An editor header: above the processor's layer.
#include "ui/editor/ZemComponent.h"
