// The preparation step of a raise (inside the failure layer only).
#pragma once

namespace failures {

// Prepares the current occurrence for a new failure. When a failure is
// being handled (the current occurrence holds a propagation record), a copy
// of the occurrence, its record included, is kept for the new failure's
// record, so that the handled failure is current again when the new one
// ends. A failure prepared and not yet raised is reused as it is.
void setup_exception();

}  // namespace failures
