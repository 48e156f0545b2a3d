// Raising and the choice of a handler by kind; begin_handler / end_handler
// and the chain of failures being handled.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"

namespace {

using failures::any_other_failure;
using failures::current_occurrence;
using failures::exception_occurrence;
using failures::failure_of;
using failures::handler_body;

class Handlers : public ::testing::Test {
protected:
    void SetUp() override { current_occurrence = exception_occurrence{}; }
    void TearDown() override {
        // Every test ends with no failure being handled.
        EXPECT_EQ(current_occurrence.private_data, nullptr);
    }
};

void expect_current(failures::exception_id kind, std::string_view message,
                    const failures::failure* record) {
    EXPECT_EQ(current_occurrence.id, kind);
    EXPECT_EQ(current_occurrence.message(), message);
    EXPECT_EQ(current_occurrence.private_data, record);
}

// ---------------------------------------------------------------------------
// Choosing a handler.

TEST_F(Handlers, TheHandlerThatNamesTheKindTakesIt) {
    std::vector<std::string> taken_by;
    try {
        failures::raise_exception(&failures::DATA_ERROR, "a-tiinio:89 instantiated at a-inteio:18");
    } catch (failure_of<failures::CONSTRAINT_ERROR>&) {
        taken_by.push_back("CONSTRAINT_ERROR");
    } catch (failure_of<failures::END_ERROR>&) {
        taken_by.push_back("END_ERROR");
    } catch (failure_of<failures::DATA_ERROR>& taken) {
        const handler_body body(taken);
        taken_by.push_back("DATA_ERROR");
        EXPECT_EQ(taken.id, &failures::DATA_ERROR);
        EXPECT_EQ(taken.n_cleanups_to_trigger, 0);
        EXPECT_EQ(taken.next_exception(), nullptr);
        expect_current(&failures::DATA_ERROR, "a-tiinio:89 instantiated at a-inteio:18", &taken);
    } catch (any_other_failure&) {
        taken_by.push_back("others");
    }
    EXPECT_EQ(taken_by, std::vector<std::string>{"DATA_ERROR"});
}

TEST_F(Handlers, TheFirstMatchingHandlerInOrderTakesIt) {
    std::string taken_by;
    try {
        failures::rcheck_12("use_seq_search", 38);
    } catch (any_other_failure& taken) {  // an others-handler listed first
        const handler_body body(taken);
        taken_by = "others";
    }
    EXPECT_EQ(taken_by, "others");
}

[[noreturn]] void read_element() {
    failures::raise_exception(&failures::END_ERROR, "a-textio:409");
    std::abort();  // not reached: END_ERROR is not null
}

void read_guarded_for_other_kinds() {
    try {
        read_element();
    } catch (failure_of<failures::DATA_ERROR>&) {
        ADD_FAILURE() << "DATA_ERROR handler took END_ERROR";
    } catch (failure_of<failures::CONSTRAINT_ERROR>&) {
        ADD_FAILURE() << "CONSTRAINT_ERROR handler took END_ERROR";
    }
}

TEST_F(Handlers, TheSearchGoesOutwardInnermostFirst) {
    std::string taken_by;
    try {
        try {
            read_guarded_for_other_kinds();
        } catch (failure_of<failures::END_ERROR>& taken) {  // innermost that names it
            const handler_body body(taken);
            taken_by = "inner";
        }
    } catch (failure_of<failures::END_ERROR>& taken) {
        const handler_body body(taken);
        taken_by = "outer";
    }
    EXPECT_EQ(taken_by, "inner");
}

TEST_F(Handlers, AnOthersHandlerTakesEveryKindButAbortSignal) {
    for (failures::exception_id kind :
         {&failures::CONSTRAINT_ERROR, &failures::NUMERIC_ERROR, &failures::PROGRAM_ERROR,
          &failures::STORAGE_ERROR, &failures::TASKING_ERROR, &failures::STATUS_ERROR,
          &failures::MODE_ERROR, &failures::NAME_ERROR, &failures::USE_ERROR,
          &failures::DEVICE_ERROR, &failures::END_ERROR, &failures::DATA_ERROR,
          &failures::LAYOUT_ERROR, &failures::TAG_ERROR}) {
        SCOPED_TRACE(kind->full_name);
        bool taken = false;
        try {
            failures::raise_exception(kind, "m");
        } catch (any_other_failure& failure) {
            const handler_body body(failure);
            taken = failure.id == kind;
        }
        EXPECT_TRUE(taken);
    }
}

TEST_F(Handlers, AnOthersHandlerSkipsAbortSignal) {
    std::vector<std::string> taken_by;
    try {
        try {
            failures::raise_exception(&failures::ABORT_SIGNAL, "");
        } catch (any_other_failure& taken) {
            const handler_body body(taken);
            taken_by.push_back("others");
        }
    } catch (failure_of<failures::ABORT_SIGNAL>& taken) {  // only a handler naming it
        const handler_body body(taken);
        taken_by.push_back("ABORT_SIGNAL");
        expect_current(&failures::ABORT_SIGNAL, "", &taken);
    }
    EXPECT_EQ(taken_by, std::vector<std::string>{"ABORT_SIGNAL"});
}

// ---------------------------------------------------------------------------
// A handler never guards its own body nor a sibling's.

TEST_F(Handlers, AFailureRaisedInAHandlerBodyEscapesTheBlock) {
    std::vector<std::string> taken_by;
    try {
        try {
            failures::raise_exception(&failures::DATA_ERROR, "first");
        } catch (failure_of<failures::DATA_ERROR>& taken) {
            const handler_body body(taken);
            taken_by.push_back("DATA_ERROR 1");
            failures::raise_exception(&failures::DATA_ERROR, "second");
        } catch (any_other_failure&) {  // siblings that would take the kind
            taken_by.push_back("others");
        } catch (failures::failure&) {
            taken_by.push_back("any failure");
        }
    } catch (failure_of<failures::DATA_ERROR>& taken) {
        const handler_body body(taken);
        taken_by.push_back("enclosing");
        expect_current(&failures::DATA_ERROR, "second", &taken);
    }
    EXPECT_EQ(taken_by, (std::vector<std::string>{"DATA_ERROR 1", "enclosing"}));
}

TEST_F(Handlers, AnotherKindRaisedInAHandlerBodySkipsTheSiblingThatNamesIt) {
    // The number scanning's turn: CONSTRAINT_ERROR becomes DATA_ERROR; a
    // sibling DATA_ERROR handler of the same block must not take it.
    std::vector<std::string> taken_by;
    try {
        try {
            failures::rcheck_04("a-tiinio", 120);
        } catch (failure_of<failures::CONSTRAINT_ERROR>& taken) {
            const handler_body body(taken);
            taken_by.push_back("CONSTRAINT_ERROR");
            failures::raise_exception(&failures::DATA_ERROR,
                                      "a-tiinio:89 instantiated at a-inteio:18");
        } catch (failure_of<failures::DATA_ERROR>&) {
            taken_by.push_back("sibling DATA_ERROR");
        }
    } catch (failure_of<failures::DATA_ERROR>& taken) {
        const handler_body body(taken);
        taken_by.push_back("enclosing DATA_ERROR");
        expect_current(&failures::DATA_ERROR, "a-tiinio:89 instantiated at a-inteio:18", &taken);
        // The CONSTRAINT_ERROR handler has ended: it is unlinked.
        EXPECT_EQ(taken.next_exception(), nullptr);
    }
    EXPECT_EQ(taken_by, (std::vector<std::string>{"CONSTRAINT_ERROR", "enclosing DATA_ERROR"}));
}

// ---------------------------------------------------------------------------
// Ending a handler.

TEST_F(Handlers, BeginHandlerDoesNothing) {
    try {
        failures::raise_exception(&failures::END_ERROR, "a-textio:409");
    } catch (failure_of<failures::END_ERROR>& taken) {
        const exception_occurrence before = current_occurrence;
        failures::begin_handler(taken);
        EXPECT_EQ(current_occurrence.id, before.id);
        EXPECT_EQ(current_occurrence.message(), before.message());
        EXPECT_EQ(current_occurrence.private_data, before.private_data);
        failures::end_handler(taken);
    }
}

TEST_F(Handlers, WithNothingBeforeTheEndLeavesNoRecordCurrent) {
    try {
        failures::raise_exception(&failures::DATA_ERROR, "x");
    } catch (failure_of<failures::DATA_ERROR>& taken) {
        const handler_body body(taken);
    }
    // Only private_data is cleared; the occurrence still shows the failure.
    expect_current(&failures::DATA_ERROR, "x", nullptr);
}

TEST_F(Handlers, AfterAHandlerEndsTheOccurrenceBeforeItIsCurrentAgain) {
    try {
        failures::raise_exception(&failures::DATA_ERROR, "outer");
    } catch (failure_of<failures::DATA_ERROR>& outer) {
        const handler_body outer_body(outer);
        expect_current(&failures::DATA_ERROR, "outer", &outer);
        try {
            failures::rcheck_05("use_seq_search", 46);
        } catch (failure_of<failures::CONSTRAINT_ERROR>& inner) {
            const handler_body inner_body(inner);
            expect_current(&failures::CONSTRAINT_ERROR, "use_seq_search:46 index check failed",
                           &inner);
            // The record keeps a copy of the occurrence being handled, its
            // private_data included.
            const exception_occurrence* saved = inner.next_exception();
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->id, &failures::DATA_ERROR);
            EXPECT_EQ(saved->message(), "outer");
            EXPECT_EQ(saved->private_data, &outer);
        }
        expect_current(&failures::DATA_ERROR, "outer", &outer);
    }
    expect_current(&failures::DATA_ERROR, "outer", nullptr);
}

TEST_F(Handlers, ANewerFailureRaisedInAHandlerBodyStaysCurrent) {
    // The dialogue's second malformed entry: the failure of the re-entry
    // read leaves the recovery handler, and it is the one reported.
    try {
        try {
            failures::raise_exception(&failures::DATA_ERROR, "first");
        } catch (failure_of<failures::DATA_ERROR>& first) {
            const handler_body body(first);
            failures::raise_exception(&failures::DATA_ERROR, "second");
        }
    } catch (failure_of<failures::DATA_ERROR>& second) {
        const handler_body body(second);
        expect_current(&failures::DATA_ERROR, "second", &second);
        // The first failure's handler has ended: unlinked, and what it had
        // saved (nothing) is now the second's.
        EXPECT_EQ(second.next_exception(), nullptr);
    }
    expect_current(&failures::DATA_ERROR, "second", nullptr);
}

TEST_F(Handlers, AnUnlinkedRecordPassesOnWhatItSaved) {
    // Handling X; in X's body a failure A is handled; in A's body B is
    // raised and leaves A's handler. B then stands in A's place: after B's
    // handler, X is current again.
    try {
        failures::raise_exception(&failures::PROGRAM_ERROR, "X");
    } catch (failure_of<failures::PROGRAM_ERROR>& x) {
        const handler_body x_body(x);
        try {
            try {
                failures::raise_exception(&failures::DATA_ERROR, "A");
            } catch (failure_of<failures::DATA_ERROR>& a) {
                const handler_body a_body(a);
                ASSERT_NE(a.next_exception(), nullptr);
                EXPECT_EQ(a.next_exception()->private_data, &x);
                failures::raise_exception(&failures::END_ERROR, "B");
            }
        } catch (failure_of<failures::END_ERROR>& b) {
            const handler_body b_body(b);
            expect_current(&failures::END_ERROR, "B", &b);
            const exception_occurrence* saved = b.next_exception();
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->id, &failures::PROGRAM_ERROR);
            EXPECT_EQ(saved->message(), "X");
            EXPECT_EQ(saved->private_data, &x);
        }
        expect_current(&failures::PROGRAM_ERROR, "X", &x);
    }
    expect_current(&failures::PROGRAM_ERROR, "X", nullptr);
}

TEST_F(Handlers, OneFailureLeavingTwoHandlerBodies) {
    // Handling A; in A's body B is handled; in B's body C is raised and
    // leaves both bodies. Both records are unlinked, innermost first.
    try {
        try {
            failures::raise_exception(&failures::DATA_ERROR, "A");
        } catch (failure_of<failures::DATA_ERROR>& a) {
            const handler_body a_body(a);
            try {
                failures::raise_exception(&failures::END_ERROR, "B");
            } catch (failure_of<failures::END_ERROR>& b) {
                const handler_body b_body(b);
                failures::rcheck_12("use_seq_search", 38);
            }
        }
    } catch (failure_of<failures::CONSTRAINT_ERROR>& c) {
        const handler_body c_body(c);
        expect_current(&failures::CONSTRAINT_ERROR, "use_seq_search:38 range check failed", &c);
        EXPECT_EQ(c.next_exception(), nullptr);
    }
    expect_current(&failures::CONSTRAINT_ERROR, "use_seq_search:38 range check failed", nullptr);
}

TEST_F(Handlers, AFailureHandledInsideAHandlerBodyGivesTheOuterOneBack) {
    // In the outer handler's body, a newer failure comes and goes; the outer
    // handler then ends normally, and nothing stays linked.
    try {
        failures::raise_exception(&failures::DATA_ERROR, "outer");
    } catch (failure_of<failures::DATA_ERROR>& outer) {
        const handler_body outer_body(outer);
        for (int round = 0; round < 3; ++round) {
            try {
                failures::raise_exception(&failures::DATA_ERROR, "inner");
            } catch (failure_of<failures::DATA_ERROR>& inner) {
                const handler_body inner_body(inner);
                expect_current(&failures::DATA_ERROR, "inner", &inner);
            }
            expect_current(&failures::DATA_ERROR, "outer", &outer);
        }
    }
}

TEST_F(Handlers, APreparedFailureIsReusedByTheNextRaise) {
    // At preparation, a failure prepared and not raised yet keeps its
    // record, with the copy of the occurrence handled at its preparation.
    try {
        failures::raise_exception(&failures::DATA_ERROR, "handled");
    } catch (failure_of<failures::DATA_ERROR>& handled) {
        const handler_body body(handled);
        failures::set_exception_c_msg(&failures::PROGRAM_ERROR, "prepared", 1, nullptr);
        try {
            failures::raise_exception(&failures::END_ERROR, "raised");
        } catch (failure_of<failures::END_ERROR>& raised) {
            const handler_body raised_body(raised);
            const exception_occurrence* saved = raised.next_exception();
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->id, &failures::DATA_ERROR);
            EXPECT_EQ(saved->message(), "handled");
            EXPECT_EQ(saved->private_data, &handled);
        }
        expect_current(&failures::DATA_ERROR, "handled", &handled);
    }
}

TEST_F(Handlers, ManyRaisesLeaveNothingBehind) {
    for (int round = 0; round < 1000; ++round) {
        try {
            try {
                failures::raise_exception(&failures::DATA_ERROR, "first");
            } catch (failure_of<failures::DATA_ERROR>& first) {
                const handler_body body(first);
                failures::raise_exception(&failures::DATA_ERROR, "second");
            }
        } catch (any_other_failure& second) {
            const handler_body body(second);
        }
        ASSERT_EQ(current_occurrence.private_data, nullptr);
    }
}

}  // namespace
