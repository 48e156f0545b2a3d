#include "failures/exception_table.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The XOR of the codes of `length` characters. The start-up registers every
// kind, so this runs over some 400 characters before the dialogue starts:
// eight characters a step, then the XOR of the eight bytes of the result.
unsigned xor_of_bytes(const char* text, std::size_t length) {
    std::uint64_t word_code = 0;
    std::size_t done = 0;
    for (; done + sizeof word_code <= length; done += sizeof word_code) {
        std::uint64_t word;
        std::memcpy(&word, text + done, sizeof word);
        word_code ^= word;
    }
    for (; done < length; ++done)
        word_code ^= static_cast<unsigned char>(text[done]);
    word_code ^= word_code >> 32;
    word_code ^= word_code >> 16;
    word_code ^= word_code >> 8;
    return static_cast<unsigned>(word_code & 0xFF);
}

int bucket_of_code(unsigned code) { return static_cast<int>(code % exception_table_buckets) + 1; }

}  // namespace

int exception_table_bucket(const char* full_name) {
    return bucket_of_code(xor_of_bytes(full_name, std::strlen(full_name)));
}

void clear_exception_table() {
    for (exception_id& head : table)
        head = nullptr;
}

void register_exception(exception_id kind) {
    // The record knows its name's length (the NUL counted).
    const auto length = static_cast<std::size_t>(kind->name_length - 1);
    exception_id& head = table[bucket_of_code(xor_of_bytes(kind->full_name, length)) - 1];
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
