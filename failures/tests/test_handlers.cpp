// Raising and the choice of a handler by kind; what a handler, the current
// occurrence and an enclosing handler see under every idiom a C++ program
// uses with a caught failure; each thread's own chain.
//
// The memory errors these tests guard against (a record released while
// something still names it) show in the sanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "test_support/raised.hpp"

namespace {

using failures::any_other_failure;
using failures::failure_of;

// "<full name> : <message>" of the current occurrence, or "none".
std::string current() {
    const failures::exception_occurrence* occurrence = failures::current_occurrence();
    if (occurrence == nullptr)
        return "none";
    return std::string(occurrence->name()) + " : " + std::string(occurrence->message());
}

std::string seen(const failures::failure& taken) { return test_support::as_raised(taken).text(); }

// ---------------------------------------------------------------------------
// Choosing a handler: one nest of guarded blocks, and a table of what is
// raised where. The nest, from the inside out:
//
//   inner   (in a function of its own)
//           CONSTRAINT_ERROR, DATA_ERROR, others
//   middle  others, any failure
//   outer   END_ERROR, _ABORT_SIGNAL, any failure
//
// Each row raises one failure in one block's guarded part. A handler that
// takes it writes down where it stands and what it took, and checks that
// the current occurrence is that failure; for the row that asks for it, the
// first handler then raises a second failure from its body. After the nest
// the current occurrence must be none: every handler has ended.

enum class block { inner, middle, outer };

struct nest_row {
    const char* name;  // also the test's name
    block raised_in;
    std::function<void()> raise;
    failures::exception_data* second_kind;  // raised by the first handler, or null
    std::vector<std::string> expected;      // the handlers that took a failure, in order
};

void PrintTo(const nest_row& row, std::ostream* out) { *out << row.name; }

class nest_run {
public:
    explicit nest_run(const nest_row& row) : row_(row) {}

    std::vector<std::string> run() {
        try {
            middle();
            raise_if_in(block::outer);
        } catch (const failure_of<failures::END_ERROR>& taken) {
            handled("outer END_ERROR", taken);
        } catch (const failure_of<failures::ABORT_SIGNAL>& taken) {
            handled("outer _ABORT_SIGNAL", taken);
        } catch (const failures::failure& taken) {
            handled("outer any failure", taken);
        }
        taken_by_.push_back("afterwards: " + current());
        return taken_by_;
    }

private:
    [[gnu::noinline]] void inner() {
        try {
            raise_if_in(block::inner);
        } catch (const failure_of<failures::CONSTRAINT_ERROR>& taken) {
            handled("inner CONSTRAINT_ERROR", taken);
        } catch (const failure_of<failures::DATA_ERROR>& taken) {
            handled("inner DATA_ERROR", taken);
        } catch (const any_other_failure& taken) {
            handled("inner others", taken);
        }
    }

    void middle() {
        try {
            inner();
            raise_if_in(block::middle);
        } catch (const any_other_failure& taken) {
            handled("middle others", taken);
        } catch (const failures::failure& taken) {
            handled("middle any failure", taken);
        }
    }

    void raise_if_in(block here) {
        if (row_.raised_in == here)
            row_.raise();
    }

    // Takes the failure a handler took, as the handler's own type: a
    // handler that names a kind must have taken exactly that kind.
    template <class Taken>
    void handled(const char* handler, const Taken& taken) {
        if constexpr (requires { Taken::kind; }) {
            EXPECT_EQ(taken.id(), &Taken::kind) << handler;
        }
        EXPECT_EQ(current(), seen(taken)) << handler;
        taken_by_.push_back(std::string(handler) + ": " + seen(taken));
        if (row_.second_kind != nullptr && !second_raised_) {
            second_raised_ = true;
            failures::raise_failure(*row_.second_kind, "second");
        }
    }

    const nest_row& row_;
    std::vector<std::string> taken_by_;
    bool second_raised_ = false;
};

// The innermost block's first handler that takes the failure takes it.
class handler_choice : public testing::TestWithParam<nest_row> {};

TEST_P(handler_choice, InnermostFirst) {
    const nest_row& row = GetParam();
    std::vector<std::string> expected = row.expected;
    expected.push_back("afterwards: none");
    EXPECT_EQ(nest_run(row).run(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Nest, handler_choice,
    testing::Values(
        // The handler that names the kind takes it, not a sibling before it
        // that names another kind, nor the others-handler after it.
        nest_row{"NamedKindTakesIt", block::inner,
                 [] {
                     failures::raise_exception(&failures::DATA_ERROR,
                                               "a-tiinio:89 instantiated at a-inteio:18");
                 },
                 nullptr,
                 {"inner DATA_ERROR: RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 "
                  "instantiated at a-inteio:18"}},
        nest_row{"CheckTakenByItsKind", block::inner,
                 [] { failures::rcheck_12("use_seq_search", 38); }, nullptr,
                 {"inner CONSTRAINT_ERROR: CONSTRAINT_ERROR : use_seq_search:38 range check "
                  "failed"}},
        // Both of the middle block's handlers take it; the first in order does.
        nest_row{"FirstMatchingInOrder", block::middle,
                 [] { failures::rcheck_12("use_seq_search", 38); }, nullptr,
                 {"middle others: CONSTRAINT_ERROR : use_seq_search:38 range check failed"}},
        // The search goes outward innermost first: an enclosing block's
        // handler that names the kind comes too late.
        nest_row{"InnermostBlockFirst", block::inner,
                 [] { failures::raise_failure(failures::END_ERROR, "a-textio:409"); }, nullptr,
                 {"inner others: RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409"}},
        nest_row{"NamedKindInOuterBlock", block::outer,
                 [] { failures::raise_failure(failures::END_ERROR, "a-textio:409"); }, nullptr,
                 {"outer END_ERROR: RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409"}},
        // _ABORT_SIGNAL passes every others-handler; only a handler for any
        // failure or one that names it takes it.
        nest_row{"AbortPassesOthers", block::inner,
                 [] { failures::raise_exception(&failures::ABORT_SIGNAL, "m"); }, nullptr,
                 {"middle any failure: _ABORT_SIGNAL : m"}},
        nest_row{"AbortTakenWhereNamed", block::outer,
                 [] { failures::raise_exception(&failures::ABORT_SIGNAL, "m"); }, nullptr,
                 {"outer _ABORT_SIGNAL: _ABORT_SIGNAL : m"}},
        // A handler never guards its own body nor a sibling's: the second
        // failure leaves the block, though a sibling names its kind or takes
        // all others, and the newer failure is the one seen outside.
        nest_row{"SecondPassesNamingOne", block::inner,
                 [] { failures::rcheck_04("a-tiinio", 120); }, &failures::DATA_ERROR,
                 {"inner CONSTRAINT_ERROR: CONSTRAINT_ERROR : a-tiinio:120 explicit raise",
                  "middle others: RUNTIME.IO_EXCEPTIONS.DATA_ERROR : second"}},
        nest_row{"SecondPassesOthers", block::inner,
                 [] { failures::rcheck_04("a-tiinio", 120); }, &failures::USE_ERROR,
                 {"inner CONSTRAINT_ERROR: CONSTRAINT_ERROR : a-tiinio:120 explicit raise",
                  "middle others: RUNTIME.IO_EXCEPTIONS.USE_ERROR : second"}},
        nest_row{"SecondMiddleToOuter", block::middle,
                 [] { failures::raise_failure(failures::USE_ERROR, "first"); },
                 &failures::END_ERROR,
                 {"middle others: RUNTIME.IO_EXCEPTIONS.USE_ERROR : first",
                  "outer END_ERROR: RUNTIME.IO_EXCEPTIONS.END_ERROR : second"}}),
    [](const testing::TestParamInfo<nest_row>& row) { return std::string(row.param.name); });

// Every kind raised in the middle block: its others-handler takes each one
// but _ABORT_SIGNAL, which goes on to the handler for any failure after it.
TEST(HandlerChoice, AnOthersHandlerTakesEveryKindButAbortSignal) {
    for (failures::exception_data* kind :
         {&failures::CONSTRAINT_ERROR, &failures::NUMERIC_ERROR, &failures::PROGRAM_ERROR,
          &failures::STORAGE_ERROR, &failures::TASKING_ERROR, &failures::STATUS_ERROR,
          &failures::MODE_ERROR, &failures::NAME_ERROR, &failures::USE_ERROR,
          &failures::DEVICE_ERROR, &failures::END_ERROR, &failures::DATA_ERROR,
          &failures::LAYOUT_ERROR, &failures::TAG_ERROR, &failures::ABORT_SIGNAL}) {
        const std::string name = kind->full_name;
        const nest_row row{"", block::middle, [kind] { failures::raise_exception(kind, "m"); },
                           nullptr, {}};
        const std::string handler =
            kind == &failures::ABORT_SIGNAL ? "middle any failure" : "middle others";
        EXPECT_EQ(nest_run(row).run(),
                  (std::vector<std::string>{handler + ": " + name + " : m", "afterwards: none"}))
            << name;
    }
}

// ---------------------------------------------------------------------------
// What a program may do with a caught failure. Each scenario writes what
// it sees; the failure handled outside the scenario, "A", must be current
// again afterwards, and nothing once its handler has ended.

struct idiom {
    const char* name;  // also the test's name
    std::function<void(std::vector<std::string>& seen_by)> scenario;
    std::vector<std::string> expected;
};

void PrintTo(const idiom& row, std::ostream* out) { *out << row.name; }

// Every handler sees the failure that is really propagating.
class each_idiom : public testing::TestWithParam<idiom> {};

TEST_P(each_idiom, SeesTheRealFailure) {
    const idiom& row = GetParam();
    std::vector<std::string> seen_by;
    try {
        failures::raise_failure(failures::DATA_ERROR, "A");
    } catch (const failure_of<failures::DATA_ERROR>& a) {
        row.scenario(seen_by);
        seen_by.push_back("afterwards: " + current());
        EXPECT_EQ(a.message(), "A");
    }
    seen_by.push_back("at the end: " + current());
    std::vector<std::string> expected = row.expected;
    expected.push_back("afterwards: RUNTIME.IO_EXCEPTIONS.DATA_ERROR : A");
    expected.push_back("at the end: none");
    EXPECT_EQ(seen_by, expected);
}

// Raises `kind` with `message` from a function of its own.
[[gnu::noinline]] void read(failures::exception_data& kind, const char* message) {
    failures::raise_failure(kind, message);
}

// Raises on its way out of a scope left by another failure, and swallows
// what it raised.
struct cleans_up_with_a_failure {
    std::vector<std::string>& seen_by;
    ~cleans_up_with_a_failure() {
        try {
            read(failures::NAME_ERROR, "in a destructor");
        } catch (...) {
            seen_by.push_back("destructor: " + current());
        }
    }
};

INSTANTIATE_TEST_SUITE_P(
    Idioms, each_idiom,
    testing::Values(
        idiom{"CatchAllTwice",
              [](std::vector<std::string>&) {
                  for (int round = 0; round < 2; ++round) {
                      try {
                          read(failures::END_ERROR, "a-textio:409");
                      } catch (...) {
                      }
                  }
              },
              {}},
        idiom{"SwallowedAsConst",
              [](std::vector<std::string>& seen_by) {
                  try {
                      read(failures::END_ERROR, "a-textio:409");
                  } catch (const failures::failure&) {
                      seen_by.push_back("swallowing: " + current());
                  }
              },
              {"swallowing: RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409"}},
        idiom{"PassedOnWithThrow",
              [](std::vector<std::string>& seen_by) {
                  try {
                      try {
                          read(failures::USE_ERROR, "B");
                      } catch (const any_other_failure&) {
                          throw;
                      }
                  } catch (const failures::failure& b) {
                      seen_by.push_back("further out: " + seen(b) + ", current " + current());
                  }
              },
              {"further out: RUNTIME.IO_EXCEPTIONS.USE_ERROR : B, current "
               "RUNTIME.IO_EXCEPTIONS.USE_ERROR : B"}},
        idiom{"KeptAndRaisedAgain",
              [](std::vector<std::string>& seen_by) {
                  std::exception_ptr kept;
                  try {
                      read(failures::USE_ERROR, "B");
                  } catch (const failures::failure&) {
                      kept = std::current_exception();
                  }
                  try {
                      try {
                          read(failures::PROGRAM_ERROR, "C");
                      } catch (const failures::failure&) {
                          std::rethrow_exception(kept);
                      }
                  } catch (const failure_of<failures::USE_ERROR>& b) {
                      seen_by.push_back("raised again: " + seen(b) + ", current " + current());
                  }
              },
              {"raised again: RUNTIME.IO_EXCEPTIONS.USE_ERROR : B, current "
               "RUNTIME.IO_EXCEPTIONS.USE_ERROR : B"}},
        idiom{"DestructorSwallowsIt",
              [](std::vector<std::string>& seen_by) {
                  try {
                      const cleans_up_with_a_failure local{seen_by};
                      read(failures::LAYOUT_ERROR, "leaving");
                  } catch (const failures::failure& leaving) {
                      seen_by.push_back("taken: " + seen(leaving));
                  }
              },
              {"destructor: RUNTIME.IO_EXCEPTIONS.NAME_ERROR : in a destructor",
               "taken: RUNTIME.IO_EXCEPTIONS.LAYOUT_ERROR : leaving"}},
        idiom{"HandledInHandlerBody",
              [](std::vector<std::string>& seen_by) {
                  for (int round = 0; round < 1000; ++round) {
                      try {
                          try {
                              read(failures::DATA_ERROR, "first");
                          } catch (const failure_of<failures::DATA_ERROR>&) {
                              read(failures::DATA_ERROR, "second");
                          }
                      } catch (const any_other_failure& second) {
                          if (round == 999)
                              seen_by.push_back("last: " + seen(second));
                      }
                  }
              },
              {"last: RUNTIME.IO_EXCEPTIONS.DATA_ERROR : second"}}),
    [](const testing::TestParamInfo<idiom>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// Threads.

TEST(Handlers, EachThreadSeesOnlyItsOwnFailures) {
    // Both threads raise and handle at once, each with its own message; a
    // handler or a current occurrence that showed the other thread's
    // message would count as a mix-up.
    std::atomic<int> mix_ups{0};
    const auto raise_and_handle = [&](const char* message) {
        for (int round = 0; round < 5000; ++round) {
            try {
                failures::raise_failure(failures::DATA_ERROR, message);
            } catch (const failures::failure& taken) {
                const failures::exception_occurrence* occurrence = failures::current_occurrence();
                if (taken.message() != message || occurrence == nullptr ||
                    occurrence->message() != message)
                    ++mix_ups;
            }
        }
    };
    std::thread first(raise_and_handle, "first thread");
    std::thread second(raise_and_handle, "second thread");
    first.join();
    second.join();
    EXPECT_EQ(mix_ups.load(), 0);
}

}  // namespace
