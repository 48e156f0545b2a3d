// What the value scanner gives back: a value, where the scan stopped, and
// whether the text was acceptable. The scanner never raises; the entry point
// that drives it turns a failed scan into the failure its callers expect.
#pragma once

#include <cstdint>

namespace val_util {

enum class scan_status : std::uint8_t { OK, FAILED };

// `position` is the scan position afterwards: on success, the index of the
// first character the scan did not use; on failure, where the scan stood
// when it gave up. `value` means nothing after a failure.
template <class Value>
struct scan_result {
    Value value;
    int position;
    scan_status status;

    constexpr bool failed() const { return status == scan_status::FAILED; }
};

template <class Value>
constexpr scan_result<Value> scan_ok(Value value, int position) {
    return {value, position, scan_status::OK};
}

template <class Value>
constexpr scan_result<Value> scan_failed(int position) {
    return {Value{}, position, scan_status::FAILED};
}

}  // namespace val_util
