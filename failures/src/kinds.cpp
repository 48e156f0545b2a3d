// The kind records of the system. Their full names and lengths (the NUL
// counted) are part of what the termination report prints.
#include "failures/exception_data.hpp"
#include "failures/failure.hpp"

namespace failures {
namespace {

template <std::size_t N>
constexpr exception_data kind_record(const char (&full_name)[N], void (*thrower)(),
                                     bool not_handled_by_others = false) {
    return exception_data{not_handled_by_others,
                          kind_language,
                          static_cast<std::int32_t>(N),  // N counts the NUL
                          full_name,
                          nullptr,
                          0,
                          nullptr,
                          thrower};
}

}  // namespace

exception_data CONSTRAINT_ERROR = kind_record("CONSTRAINT_ERROR", &throw_as<CONSTRAINT_ERROR>);
exception_data NUMERIC_ERROR = kind_record("NUMERIC_ERROR", &throw_as<NUMERIC_ERROR>);
exception_data PROGRAM_ERROR = kind_record("PROGRAM_ERROR", &throw_as<PROGRAM_ERROR>);
exception_data STORAGE_ERROR = kind_record("STORAGE_ERROR", &throw_as<STORAGE_ERROR>);
exception_data TASKING_ERROR = kind_record("TASKING_ERROR", &throw_as<TASKING_ERROR>);
exception_data ABORT_SIGNAL = kind_record("_ABORT_SIGNAL", &throw_as<ABORT_SIGNAL>, true);

// The run-time's root component, RUNTIME, names the library that declares
// the input/output kinds.
exception_data STATUS_ERROR =
    kind_record("RUNTIME.IO_EXCEPTIONS.STATUS_ERROR", &throw_as<STATUS_ERROR>);
exception_data MODE_ERROR = kind_record("RUNTIME.IO_EXCEPTIONS.MODE_ERROR", &throw_as<MODE_ERROR>);
exception_data NAME_ERROR = kind_record("RUNTIME.IO_EXCEPTIONS.NAME_ERROR", &throw_as<NAME_ERROR>);
exception_data USE_ERROR = kind_record("RUNTIME.IO_EXCEPTIONS.USE_ERROR", &throw_as<USE_ERROR>);
exception_data DEVICE_ERROR =
    kind_record("RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR", &throw_as<DEVICE_ERROR>);
exception_data END_ERROR = kind_record("RUNTIME.IO_EXCEPTIONS.END_ERROR", &throw_as<END_ERROR>);
exception_data DATA_ERROR = kind_record("RUNTIME.IO_EXCEPTIONS.DATA_ERROR", &throw_as<DATA_ERROR>);
exception_data LAYOUT_ERROR =
    kind_record("RUNTIME.IO_EXCEPTIONS.LAYOUT_ERROR", &throw_as<LAYOUT_ERROR>);

exception_data TAG_ERROR = kind_record("RUNTIME.TAGS.TAG_ERROR", &throw_as<TAG_ERROR>);

}  // namespace failures
