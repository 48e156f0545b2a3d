// The search dialogue.
#pragma once

// Asks for up to ten integers, then for a value, and writes the position at
// which the value first stands in the list, or that it is not there. Reads
// the current input and writes the current output.
//
// A malformed element is answered by echoing the character at which its
// reading stopped, and is read once more; an announced count above ten
// stops the entry after the tenth element. Every other failure leaves the
// dialogue: a negative count (CONSTRAINT_ERROR "use_seq_search:38 range
// check failed"), a malformed count or search value (DATA_ERROR), a second
// malformed entry for the same element (DATA_ERROR), end of input
// (END_ERROR).
namespace seq_search {

void use_seq_search();

}  // namespace seq_search
