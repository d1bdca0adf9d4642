#include "hazards/AIRandomNavMesh.h"
