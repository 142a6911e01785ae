// expect: builds
// The engine sees its own headers.
#include "platform/core/Engine.h"
#include "platform/content/mesh/MeshFactory.h"
