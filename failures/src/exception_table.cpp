#include "failures/exception_table.hpp"

#include <initializer_list>

namespace failures {
namespace {

// Buckets 1..37 at positions 0..36.
exception_id table[exception_table_buckets] = {};

bool same_name(const char* left, const char* right) {
    while (*left != '\0' && *left == *right) {
        ++left;
        ++right;
    }
    return *left == *right;
}

}  // namespace

int exception_table_bucket(const char* full_name) {
    unsigned code = 0;
    for (const char* c = full_name; *c != '\0'; ++c)
        code ^= static_cast<unsigned char>(*c);
    return static_cast<int>(code % exception_table_buckets) + 1;
}

void clear_exception_table() {
    for (exception_id& head : table)
        head = nullptr;
}

void register_exception(exception_id kind) {
    exception_id& head = table[exception_table_bucket(kind->full_name) - 1];
    kind->htable_ptr = head;
    head = kind;
}

exception_id lookup_exception(const char* full_name) {
    for (exception_id kind = table[exception_table_bucket(full_name) - 1]; kind != nullptr;
         kind = kind->htable_ptr)
        if (same_name(kind->full_name, full_name))
            return kind;
    return nullptr;
}

exception_id exception_table_head(int bucket) { return table[bucket - 1]; }

void register_predefined_kinds() {
    clear_exception_table();
    for (exception_id kind : {&ABORT_SIGNAL, &TASKING_ERROR, &STORAGE_ERROR, &PROGRAM_ERROR,
                              &NUMERIC_ERROR, &CONSTRAINT_ERROR})
        register_exception(kind);
}

void register_io_kinds() {
    for (exception_id kind : {&STATUS_ERROR, &MODE_ERROR, &NAME_ERROR, &USE_ERROR, &DEVICE_ERROR,
                              &END_ERROR, &DATA_ERROR, &LAYOUT_ERROR})
        register_exception(kind);
}

void register_tag_kinds() { register_exception(&TAG_ERROR); }

}  // namespace failures
