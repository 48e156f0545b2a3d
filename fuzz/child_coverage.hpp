// Coverage of a forked child, handed back to the fuzzing engine.
//
// The engine learns what an input reached from its own coverage counters,
// but a child's counters are a copy that dies with the child. The child
// therefore copies its counters into memory shared with the parent just
// before it ends, and the parent folds them into its own before the engine
// looks at them.
#pragma once

namespace child_coverage {

// Sets aside the shared memory; call once, before the first fork.
void prepare();

// In the child, as the last thing before it ends.
void hand_over();

// In the parent, after the child has ended: keeps, for each counter, the
// larger of its own count and the child's.
void take_over();

}  // namespace child_coverage
