// Propagation records: their preparation, their creation at the raise, and
// their release when a handler ends.
#include "failures/failure.hpp"
#include "prepared_failure.hpp"

namespace failures {
namespace {

// A failure between its preparation and its raise. The preparation happens
// before the occurrence is overwritten with the new failure, so the copy of
// the failure being handled must wait here until the record exists.
struct prepared_state {
    bool prepared = false;
    bool has_saved = false;
    exception_occurrence saved;
};

prepared_state prepared;

// The record whose saved copy refers to `taken`, searching the chain that
// starts at the current occurrence; null when `taken` is not in the chain
// or is its first record.
failure* record_before(const failure& taken) {
    failure* record = current_occurrence.private_data;
    while (record != nullptr) {
        const exception_occurrence* saved = record->next_exception();
        if (saved == nullptr)
            return nullptr;
        if (saved->private_data == &taken)
            return record;
        record = saved->private_data;
    }
    return nullptr;
}

}  // namespace

void setup_exception() {
    if (prepared.prepared)
        return;
    prepared.prepared = true;
    prepared.has_saved = current_occurrence.private_data != nullptr;
    if (prepared.has_saved)
        prepared.saved = current_occurrence;
}

failure::failure() : id(current_occurrence.id), has_next_(prepared.has_saved) {
    if (has_next_)
        saved_ = prepared.saved;
    prepared.prepared = false;
    prepared.has_saved = false;
    current_occurrence.private_data = this;
}

void begin_handler(failure&) {}

void end_handler(failure& taken) {
    if (current_occurrence.private_data == &taken) {
        // The failure just handled is current: the one it interrupted, if
        // any, is current again.
        if (taken.has_next_)
            current_occurrence = taken.saved_;
        else
            current_occurrence.private_data = nullptr;
        taken.has_next_ = false;
        return;
    }
    // A newer failure raised in the handler body is leaving it: unlink the
    // handled failure and keep the newer one current.
    if (failure* before = record_before(taken)) {
        before->has_next_ = taken.has_next_;
        if (taken.has_next_)
            before->saved_ = taken.saved_;
        taken.has_next_ = false;
    }
}

}  // namespace failures
