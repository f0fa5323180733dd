#pragma once
// ITransformHolder lives with the pooled objects (foundation), which implement it too.
#include "foundation/transform_holder.h"
