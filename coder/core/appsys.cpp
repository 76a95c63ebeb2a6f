/*
 * Defines an initialisation step with an empty body; calling it changes no state.
 */
#include "passes.h"

void init_application_system() {}
