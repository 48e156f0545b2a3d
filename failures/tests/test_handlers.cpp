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

std::string seen(const failures::failure& taken) {
    return std::string(taken.name()) + " : " + std::string(taken.message());
}

// ---------------------------------------------------------------------------
// Choosing a handler.

TEST(Handlers, TheHandlerThatNamesTheKindTakesIt) {
    std::vector<std::string> taken_by;
    try {
        failures::raise_exception(&failures::DATA_ERROR, "a-tiinio:89 instantiated at a-inteio:18");
    } catch (const failure_of<failures::CONSTRAINT_ERROR>&) {
        taken_by.push_back("CONSTRAINT_ERROR");
    } catch (const failure_of<failures::END_ERROR>&) {
        taken_by.push_back("END_ERROR");
    } catch (const failure_of<failures::DATA_ERROR>& taken) {
        taken_by.push_back(seen(taken));
        EXPECT_EQ(taken.id(), &failures::DATA_ERROR);
        EXPECT_EQ(current(), seen(taken));
    } catch (const any_other_failure&) {
        taken_by.push_back("others");
    }
    EXPECT_EQ(taken_by, std::vector<std::string>{"RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 "
                                                 "instantiated at a-inteio:18"});
    // The handler has ended: nothing is being handled.
    EXPECT_EQ(current(), "none");
}

TEST(Handlers, TheFirstMatchingHandlerInOrderTakesIt) {
    std::string taken_by;
    try {
        failures::rcheck_12("use_seq_search", 38);
    } catch (const failure_of<failures::DATA_ERROR>&) {
        taken_by = "DATA_ERROR";
    } catch (const any_other_failure&) {  // an others-handler before the one naming it
        taken_by = "others";
    } catch (const failures::failure&) {
        taken_by = "any failure";
    }
    EXPECT_EQ(taken_by, "others");
}

void read_guarded_for_other_kinds() {
    try {
        failures::raise_failure(failures::END_ERROR, "a-textio:409");
    } catch (const failure_of<failures::DATA_ERROR>&) {
        ADD_FAILURE() << "DATA_ERROR handler took END_ERROR";
    } catch (const failure_of<failures::CONSTRAINT_ERROR>&) {
        ADD_FAILURE() << "CONSTRAINT_ERROR handler took END_ERROR";
    }
}

TEST(Handlers, TheSearchGoesOutwardInnermostFirst) {
    std::string taken_by;
    try {
        try {
            read_guarded_for_other_kinds();
        } catch (const failure_of<failures::END_ERROR>&) {  // innermost that names it
            taken_by = "inner";
        }
    } catch (const failure_of<failures::END_ERROR>&) {
        taken_by = "outer";
    }
    EXPECT_EQ(taken_by, "inner");
}

TEST(Handlers, AnOthersHandlerTakesEveryKindButAbortSignal) {
    for (failures::exception_id kind :
         {&failures::CONSTRAINT_ERROR, &failures::NUMERIC_ERROR, &failures::PROGRAM_ERROR,
          &failures::STORAGE_ERROR, &failures::TASKING_ERROR, &failures::STATUS_ERROR,
          &failures::MODE_ERROR, &failures::NAME_ERROR, &failures::USE_ERROR,
          &failures::DEVICE_ERROR, &failures::END_ERROR, &failures::DATA_ERROR,
          &failures::LAYOUT_ERROR, &failures::TAG_ERROR, &failures::ABORT_SIGNAL}) {
        SCOPED_TRACE(kind->full_name);
        std::string taken_by;
        try {
            try {
                failures::raise_exception(kind, "m");
            } catch (const any_other_failure& taken) {
                taken_by = taken.id() == kind ? "others" : "others, another kind";
            }
        } catch (const failure_of<failures::ABORT_SIGNAL>&) {  // only a handler naming it
            taken_by = "ABORT_SIGNAL";
        }
        EXPECT_EQ(taken_by, kind == &failures::ABORT_SIGNAL ? "ABORT_SIGNAL" : "others");
    }
}

// A handler never guards its own body nor a sibling's.
TEST(Handlers, AFailureRaisedInAHandlerBodyEscapesTheBlock) {
    for (failures::exception_data* second_kind : {&failures::DATA_ERROR, &failures::USE_ERROR}) {
        SCOPED_TRACE(second_kind->full_name);
        std::vector<std::string> taken_by;
        try {
            try {
                failures::rcheck_04("a-tiinio", 120);
            } catch (const failure_of<failures::CONSTRAINT_ERROR>&) {
                taken_by.push_back("CONSTRAINT_ERROR");
                failures::raise_failure(*second_kind, "second");
            } catch (const failure_of<failures::DATA_ERROR>&) {  // siblings that take the kind
                taken_by.push_back("sibling DATA_ERROR");
            } catch (const any_other_failure&) {
                taken_by.push_back("sibling others");
            }
        } catch (const failures::failure& taken) {
            taken_by.push_back("enclosing");
            // The newer failure is the one seen: the CONSTRAINT_ERROR
            // handler has ended.
            EXPECT_EQ(taken.id(), second_kind);
            EXPECT_EQ(current(), seen(taken));
        }
        EXPECT_EQ(taken_by, (std::vector<std::string>{"CONSTRAINT_ERROR", "enclosing"}));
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

class each_idiom : public testing::TestWithParam<idiom> {};

TEST_P(each_idiom, EveryHandlerSeesTheFailureThatIsReallyPropagating) {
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
        idiom{"SwallowedTwiceWithCatchAll",
              [](std::vector<std::string>&) {
                  for (int round = 0; round < 2; ++round) {
                      try {
                          read(failures::END_ERROR, "a-textio:409");
                      } catch (...) {
                      }
                  }
              },
              {}},
        idiom{"SwallowedAsConstFailure",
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
        idiom{"KeptAndRaisedAgainLater",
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
        idiom{"SwallowedInADestructorOnTheWayOut",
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
        idiom{"HandledInsideAHandlerBodyManyTimes",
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
