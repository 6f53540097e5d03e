/*
 * Arms a one-time timer at Start that removes its object.
 */
#include "match/world/Destroy.h"

void Destroy::Start() { ::Destroy(gameObject, lifetime); }
