// The kind records of the system. Their full names and lengths (the NUL
// counted) are part of what the termination report prints.
#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"

namespace failures {
namespace {

template <exception_data& Kind, std::size_t N>
constexpr exception_data kind_record(const char (&full_name)[N],
                                     bool not_handled_by_others = false) {
    return exception_data{not_handled_by_others,
                          static_cast<std::int32_t>(N),  // N counts the NUL
                          full_name,
                          nullptr,
                          &typeid(failure_of<Kind>),
                          &failure_access::make<Kind>,
                          &failure_access::destroy<Kind>};
}

}  // namespace

exception_data CONSTRAINT_ERROR = kind_record<CONSTRAINT_ERROR>("CONSTRAINT_ERROR");
exception_data NUMERIC_ERROR = kind_record<NUMERIC_ERROR>("NUMERIC_ERROR");
exception_data PROGRAM_ERROR = kind_record<PROGRAM_ERROR>("PROGRAM_ERROR");
exception_data STORAGE_ERROR = kind_record<STORAGE_ERROR>("STORAGE_ERROR");
exception_data TASKING_ERROR = kind_record<TASKING_ERROR>("TASKING_ERROR");
exception_data ABORT_SIGNAL = kind_record<ABORT_SIGNAL>("_ABORT_SIGNAL", true);

// The run-time's root component, RUNTIME, names the library that declares
// the input/output kinds.
exception_data STATUS_ERROR =
    kind_record<STATUS_ERROR>("RUNTIME.IO_EXCEPTIONS.STATUS_ERROR");
exception_data MODE_ERROR = kind_record<MODE_ERROR>("RUNTIME.IO_EXCEPTIONS.MODE_ERROR");
exception_data NAME_ERROR = kind_record<NAME_ERROR>("RUNTIME.IO_EXCEPTIONS.NAME_ERROR");
exception_data USE_ERROR = kind_record<USE_ERROR>("RUNTIME.IO_EXCEPTIONS.USE_ERROR");
exception_data DEVICE_ERROR =
    kind_record<DEVICE_ERROR>("RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR");
exception_data END_ERROR = kind_record<END_ERROR>("RUNTIME.IO_EXCEPTIONS.END_ERROR");
exception_data DATA_ERROR = kind_record<DATA_ERROR>("RUNTIME.IO_EXCEPTIONS.DATA_ERROR");
exception_data LAYOUT_ERROR =
    kind_record<LAYOUT_ERROR>("RUNTIME.IO_EXCEPTIONS.LAYOUT_ERROR");

exception_data TAG_ERROR = kind_record<TAG_ERROR>("RUNTIME.TAGS.TAG_ERROR");

}  // namespace failures
