// The kind registry (`exception_table`, the table of every registered kind):
// 37 buckets, each the head of a chain of kinds linked through `htable_ptr`.
// Handlers never look kinds up by name: they compare kind records. The
// start-up fills the registry in a fixed order, before the body runs, so
// that a kind can be found by its full name (lookup_exception), a query
// that nothing on the dialogue's road makes.
#pragma once

#include "failures/exception_data.hpp"

namespace failures {

inline constexpr int exception_table_buckets = 37;

// The bucket (1..37) of a NUL-ended full name: the XOR of the codes of its
// characters before the NUL, modulo 37, plus 1. For "CONSTRAINT_ERROR" the
// XOR is 2, so the bucket is 3.
int exception_table_bucket(const char* full_name);

// Empties all buckets.
void clear_exception_table();

// Puts `kind` at the head of its bucket's chain.
void register_exception(exception_id kind);

// The kind whose full name equals `full_name` (compared up to the NUL), or
// null when none is registered.
exception_id lookup_exception(const char* full_name);

// The head of bucket `bucket` (1..37); null for an empty bucket.
exception_id exception_table_head(int bucket);

// Start-up registrations, each in the order the run-time start-up gives:
// empties the table, then _ABORT_SIGNAL, TASKING_ERROR, STORAGE_ERROR,
// PROGRAM_ERROR, NUMERIC_ERROR, CONSTRAINT_ERROR.
void register_predefined_kinds();
// STATUS_ERROR, MODE_ERROR, NAME_ERROR, USE_ERROR, DEVICE_ERROR, END_ERROR,
// DATA_ERROR, LAYOUT_ERROR.
void register_io_kinds();
// TAG_ERROR.
void register_tag_kinds();

}  // namespace failures
