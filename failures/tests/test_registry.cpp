// The kind records and their registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/exception_table.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/end_of_run.hpp"

namespace {

using failures::exception_id;

// Every kind, in the order the start-up registers them.
const std::vector<exception_id>& registration_order() {
    // The chain test works out its expected chains from this order, so it must follow the start-up
    // calls: six predefined kinds, then eight of input and output, then the tag kind. A kind added
    // to the start-up has to be added both here and in kind_table.
    static const std::vector<exception_id> order{
        &failures::ABORT_SIGNAL,  &failures::TASKING_ERROR, &failures::STORAGE_ERROR,
        &failures::PROGRAM_ERROR, &failures::NUMERIC_ERROR, &failures::CONSTRAINT_ERROR,
        &failures::STATUS_ERROR,  &failures::MODE_ERROR,    &failures::NAME_ERROR,
        &failures::USE_ERROR,     &failures::DEVICE_ERROR,  &failures::END_ERROR,
        &failures::DATA_ERROR,    &failures::LAYOUT_ERROR,  &failures::TAG_ERROR};
    return order;
}

// The bucket computed here, independently of the implementation.
int expected_bucket(const std::string& name) {
    // The characters are taken as unsigned, so a byte of 0xff counts as 255 and not as -1. The
    // result lies in 1 to 37. In "CONSTRAINT_ERROR" the paired letters cancel and the XOR is 2,
    // which gives bucket 3; "NUMERIC_ERROR" gives 76, and 76 % 37 + 1 is 3 as well.
    unsigned code = 0;
    for (unsigned char c : name)
        code ^= c;
    return static_cast<int>(code % 37) + 1;
}

// What one kind's record is expected to hold, written out by hand so that the tests do not compare
// the records with themselves.
struct kind_row {
    exception_id kind;
    // The key of the registry. It can differ from the C++ name: ABORT_SIGNAL is registered with a
    // leading underscore, and other kinds carry a prefix.
    const char* full_name;
    // "CONSTRAINT_ERROR" has 16 characters, so its value is 17.
    std::int32_t name_length;  // with the ending NUL counted
    // True for ABORT_SIGNAL alone: its failure is not an any_other_failure, so a handler of that
    // type lets it pass.
    bool not_handled_by_others;
};

const std::vector<kind_row>& kind_table() {
    // Built once, on the first call. The rows hold pointers to the kind records, so comparisons
    // with them test identity and not equal contents.
    static const std::vector<kind_row> rows{
        {&failures::CONSTRAINT_ERROR, "CONSTRAINT_ERROR", 17, false},
        {&failures::NUMERIC_ERROR, "NUMERIC_ERROR", 14, false},
        {&failures::PROGRAM_ERROR, "PROGRAM_ERROR", 14, false},
        {&failures::STORAGE_ERROR, "STORAGE_ERROR", 14, false},
        {&failures::TASKING_ERROR, "TASKING_ERROR", 14, false},
        {&failures::ABORT_SIGNAL, "_ABORT_SIGNAL", 14, true},
        {&failures::STATUS_ERROR, "RUNTIME.IO_EXCEPTIONS.STATUS_ERROR", 35, false},
        {&failures::MODE_ERROR, "RUNTIME.IO_EXCEPTIONS.MODE_ERROR", 33, false},
        {&failures::NAME_ERROR, "RUNTIME.IO_EXCEPTIONS.NAME_ERROR", 33, false},
        {&failures::USE_ERROR, "RUNTIME.IO_EXCEPTIONS.USE_ERROR", 32, false},
        {&failures::DEVICE_ERROR, "RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR", 35, false},
        {&failures::END_ERROR, "RUNTIME.IO_EXCEPTIONS.END_ERROR", 32, false},
        {&failures::DATA_ERROR, "RUNTIME.IO_EXCEPTIONS.DATA_ERROR", 33, false},
        {&failures::LAYOUT_ERROR, "RUNTIME.IO_EXCEPTIONS.LAYOUT_ERROR", 35, false},
        {&failures::TAG_ERROR, "RUNTIME.TAGS.TAG_ERROR", 23, false},
    };
    return rows;
}

// Gives each test a freshly filled table. The registry is shared by the whole process, so what one
// test registers would otherwise be visible in the next.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first, because it empties the table before it adds its own kinds; called later
        // it would throw out the others.
        failures::register_predefined_kinds();
        failures::register_io_kinds();
        failures::register_tag_kinds();
    }
};

TEST(KindRecords, EachRaiseCarriesItsKindsFullNameAndLength) {
    // The name a handler and the report read is the first name_length - 1
    // characters of the full name.
    for (const kind_row& row : kind_table()) {
        SCOPED_TRACE(row.full_name);
        // The record's own length is checked apart from the raise, because a wrong length would
        // cut or overrun the name that a handler reads.
        EXPECT_EQ(row.kind->name_length, row.name_length);
        try {
            // The empty message is enough here, since only the kind's data is read from the
            // failure.
            failures::raise_failure(*row.kind, "");
        } catch (const failures::failure& taken) {
            EXPECT_EQ(taken.name(), row.full_name);
        }
    }
}

// The two handlers are siblings: ABORT_SIGNAL must reach the first and the other kinds the second.
// A failure that fitted neither would leave the try block and fail the test.
TEST(KindRecords, EachKindThrowsItsOwnType) {
    for (const kind_row& row : kind_table()) {
        SCOPED_TRACE(row.full_name);
        bool is_abort = false;
        bool is_other = false;
        try {
            failures::raise_failure(*row.kind, "");
        } catch (const failures::failure_of<failures::ABORT_SIGNAL>& taken) {
            EXPECT_EQ(taken.id(), row.kind);
            is_abort = true;
        } catch (const failures::any_other_failure& taken) {
            EXPECT_EQ(taken.id(), row.kind);
            is_other = true;
        }
        // Both flags are checked, so the right handler must have run and the other one must not.
        EXPECT_EQ(is_abort, row.kind == &failures::ABORT_SIGNAL);
        EXPECT_EQ(is_other, !row.not_handled_by_others);
    }
}

// A raise of `Kind` is taken by a handler that names `Kind`, and by no
// handler that names another kind.
template <failures::exception_data& Kind, failures::exception_data& Other>
void expect_taken_by_its_own_handler() {
    // Names the kind in failure messages, as the template is called many times from one test.
    SCOPED_TRACE(Kind.full_name);
    bool own = false;
    // The handler for the other kind stands inside and gets the first chance. Only a failure it
    // lets pass can reach the outer handler that sets own, so one raise tests both the refusal and
    // the match.
    try {
        try {
            failures::raise_failure(Kind, "");
        } catch (const failures::failure_of<Other>&) {
            ADD_FAILURE() << "taken by the handler of " << Other.full_name;
        }
    } catch (const failures::failure_of<Kind>& taken) {
        // The id must be the address of the kind's own record, not of a copy.
        EXPECT_EQ(taken.id(), &Kind);
        own = true;
    } catch (const failures::failure&) {
    }
    // Also false when only the common base took the failure: that last handler keeps it from
    // escaping and leaves own unset.
    EXPECT_TRUE(own);
}

TEST(KindRecords, EachKindIsTakenByTheHandlerNamingIt) {
    using namespace failures;
    // Each kind appears once in first place, 15 in all, next to a different one it might be
    // confused with. The first two lines try CONSTRAINT_ERROR and NUMERIC_ERROR both ways, so they
    // cannot be two names for one type.
    expect_taken_by_its_own_handler<CONSTRAINT_ERROR, NUMERIC_ERROR>();
    expect_taken_by_its_own_handler<NUMERIC_ERROR, CONSTRAINT_ERROR>();
    expect_taken_by_its_own_handler<PROGRAM_ERROR, STORAGE_ERROR>();
    expect_taken_by_its_own_handler<STORAGE_ERROR, PROGRAM_ERROR>();
    expect_taken_by_its_own_handler<TASKING_ERROR, ABORT_SIGNAL>();
    expect_taken_by_its_own_handler<ABORT_SIGNAL, TASKING_ERROR>();
    expect_taken_by_its_own_handler<STATUS_ERROR, MODE_ERROR>();
    expect_taken_by_its_own_handler<MODE_ERROR, NAME_ERROR>();
    expect_taken_by_its_own_handler<NAME_ERROR, USE_ERROR>();
    expect_taken_by_its_own_handler<USE_ERROR, DEVICE_ERROR>();
    expect_taken_by_its_own_handler<DEVICE_ERROR, END_ERROR>();
    expect_taken_by_its_own_handler<END_ERROR, DATA_ERROR>();
    expect_taken_by_its_own_handler<DATA_ERROR, END_ERROR>();
    expect_taken_by_its_own_handler<LAYOUT_ERROR, DATA_ERROR>();
    expect_taken_by_its_own_handler<TAG_ERROR, CONSTRAINT_ERROR>();
}

TEST(Bucket, XorOfTheCodesModulo37PlusOne) {
    // The header's worked example.
    EXPECT_EQ(failures::exception_table_bucket("CONSTRAINT_ERROR"), 3);
    // With no characters the XOR stays 0, so the empty name goes to bucket 1, the lowest one.
    EXPECT_EQ(failures::exception_table_bucket(""), 1);
    // 65 % 37 is 28, so the bucket is 29.
    EXPECT_EQ(failures::exception_table_bucket("A"), 65 % 37 + 1);
    // Codes above 127 count as 128..255.
    EXPECT_EQ(failures::exception_table_bucket("\xff"), 255 % 37 + 1);
    // 255 ^ 1 is 254 and 254 % 37 is 32, so the bucket is 33. A signed reading of the first byte
    // would give a negative code.
    EXPECT_EQ(failures::exception_table_bucket("\xff\x01"), (255 ^ 1) % 37 + 1);
    for (const kind_row& row : kind_table())
        EXPECT_EQ(failures::exception_table_bucket(row.full_name), expected_bucket(row.full_name))
            << row.full_name;
}

TEST_F(Registry, EveryKindIsFoundByItsFullName) {
    // Walks the whole table, so kinds that share a bucket are also looked up, and a search that
    // stopped at the head of a chain would fail.
    for (const kind_row& row : kind_table()) {
        // A copy, so the look-up compares characters, not addresses.
        const std::string name = row.full_name;
        EXPECT_EQ(failures::lookup_exception(name.c_str()), row.kind) << name;
    }
}

// Follows the links by hand from the expected bucket, which ties registering to the hash itself. A
// look-up alone would still succeed if both used the same wrong bucket.
TEST_F(Registry, EveryKindSitsInTheBucketItsNameHashesTo) {
    for (const kind_row& row : kind_table()) {
        bool found = false;
        for (exception_id kind = failures::exception_table_head(expected_bucket(row.full_name));
             kind != nullptr; kind = kind->htable_ptr)
            found = found || kind == row.kind;
        EXPECT_TRUE(found) << row.full_name;
    }
}

TEST_F(Registry, MissingNamesAreNotFound) {
    // A missing name gives null and is not an error.
    EXPECT_EQ(failures::lookup_exception("NO_SUCH_ERROR"), nullptr);
    EXPECT_EQ(failures::lookup_exception(""), nullptr);
    // Prefixes and extensions of registered names.
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERRO"), nullptr);
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERROR_"), nullptr);
    // The prefix is part of the key, so the look-up does not match the end of a name.
    EXPECT_EQ(failures::lookup_exception("DATA_ERROR"), nullptr);  // the own name alone
    // Upper and lower case differ both in the hash and in the comparison.
    EXPECT_EQ(failures::lookup_exception("constraint_error"), nullptr);
    EXPECT_EQ(failures::lookup_exception("ABORT_SIGNAL"), nullptr);  // the C++ name
    // A name of the busiest bucket (3: CONSTRAINT_ERROR and NUMERIC_ERROR)
    // that is not registered: the whole chain is walked in vain.
    ASSERT_EQ(failures::exception_table_bucket("CONSTRAINT_ERRORAA"), 3);
    // The two added letters are equal and cancel in the XOR, so the name falls into the same
    // bucket as CONSTRAINT_ERROR, and only comparing whole names can reject it.
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERRORAA"), nullptr);
}

TEST_F(Registry, ChainsFollowTheStartUpOrder) {
    // register_exception puts a kind at the head of its chain, so each chain
    // holds its kinds newest first: the reverse of the registration order.
    int listed = 0;
    // Buckets are numbered from 1, so the last index is exception_table_buckets itself.
    for (int bucket = 1; bucket <= failures::exception_table_buckets; ++bucket) {
        SCOPED_TRACE("bucket " + std::to_string(bucket));
        std::vector<exception_id> expected;
        // Inserting at the front copies what registering does, so the expected list comes out
        // newest first.
        for (exception_id kind : registration_order())
            if (expected_bucket(kind->full_name) == bucket)
                expected.insert(expected.begin(), kind);
        std::vector<exception_id> chain;
        // The limit on the size ends the walk if the chain has become a loop: it stops at 16
        // entries, one more than there are kinds, and the comparison then fails.
        for (exception_id kind = failures::exception_table_head(bucket);
             kind != nullptr && chain.size() <= registration_order().size();
             kind = kind->htable_ptr)
            chain.push_back(kind);
        EXPECT_EQ(chain, expected);
        listed += static_cast<int>(chain.size());
    }
    // The total shows that no kind is missing and none is listed in two buckets.
    EXPECT_EQ(listed, static_cast<int>(registration_order().size()));

    // The one shared bucket: NUMERIC_ERROR is registered before
    // CONSTRAINT_ERROR, so CONSTRAINT_ERROR heads the chain.
    EXPECT_EQ(failures::exception_table_head(3), &failures::CONSTRAINT_ERROR);
    EXPECT_EQ(failures::CONSTRAINT_ERROR.htable_ptr, &failures::NUMERIC_ERROR);
    // NUMERIC_ERROR was the first into this bucket, so it ends the chain.
    EXPECT_EQ(failures::NUMERIC_ERROR.htable_ptr, nullptr);
}

TEST_F(Registry, RegisteringPutsAKindAtTheHeadOfItsChain) {
    static char name[] = "CONSTRAINT_ERRORAA";  // bucket 3
    // Copying a real kind fills the fields this test does not care about. The name, its length and
    // the link are then replaced, since the copied ones belong to PROGRAM_ERROR.
    failures::exception_data own = failures::PROGRAM_ERROR;
    // 18 characters and the ending NUL, 19 in all, counted as in the other records.
    own.name_length = sizeof name;
    own.full_name = name;
    own.htable_ptr = nullptr;
    failures::register_exception(&own);
    // The new kind is the head and points to the old head, so the chain is now `own`,
    // CONSTRAINT_ERROR, NUMERIC_ERROR. The look-ups that follow show that the older two can still
    // be reached through it.
    EXPECT_EQ(failures::exception_table_head(3), &own);
    EXPECT_EQ(own.htable_ptr, &failures::CONSTRAINT_ERROR);
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERRORAA"), &own);
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERROR"), &failures::CONSTRAINT_ERROR);
    EXPECT_EQ(failures::lookup_exception("NUMERIC_ERROR"), &failures::NUMERIC_ERROR);
    // The table holds the address of a local object, so it has to be emptied before this function
    // ends. Afterwards only the predefined kinds are registered, and the fixture fills the table
    // again for the next test.
    failures::register_predefined_kinds();  // empties the table: `own` is gone
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERRORAA"), nullptr);
}

// Calls the set-up functions itself instead of using the fixture, because the order of the calls
// is what it tests. The second predefined set-up drops the kinds registered in between and adds
// its own again.
TEST(RegistryStartUp, PredefinedSetUpEmptiesTheTableFirst) {
    failures::register_predefined_kinds();
    failures::register_io_kinds();
    failures::register_tag_kinds();
    failures::register_predefined_kinds();
    EXPECT_EQ(failures::lookup_exception("CONSTRAINT_ERROR"), &failures::CONSTRAINT_ERROR);
    EXPECT_EQ(failures::lookup_exception("RUNTIME.IO_EXCEPTIONS.DATA_ERROR"), nullptr);
    EXPECT_EQ(failures::lookup_exception("RUNTIME.TAGS.TAG_ERROR"), nullptr);
    int listed = 0;
    for (int bucket = 1; bucket <= failures::exception_table_buckets; ++bucket)
        for (exception_id kind = failures::exception_table_head(bucket); kind != nullptr;
             kind = kind->htable_ptr)
            ++listed;
    // The six predefined kinds, each once; kinds left from before, or added twice, would change
    // the count.
    EXPECT_EQ(listed, 6);
}

TEST(RegistryStartUp, InitializeRegistersEveryKind) {
    // Starts from an empty table, so the look-ups further down can succeed only through start().
    failures::clear_exception_table();
    for (int bucket = 1; bucket <= failures::exception_table_buckets; ++bucket)
        EXPECT_EQ(failures::exception_table_head(bucket), nullptr);
    failures::start();
    for (const kind_row& row : kind_table())
        EXPECT_EQ(failures::lookup_exception(row.full_name), row.kind) << row.full_name;
    // Started twice, the table is rebuilt, not doubled into a loop.
    failures::start();
    // A kind put a second time at the head of its chain could end up linked to itself. The walk
    // would then not end, so the count is stopped at 101, which cannot equal the 15 expected.
    int listed = 0;
    for (int bucket = 1; bucket <= failures::exception_table_buckets; ++bucket)
        for (exception_id kind = failures::exception_table_head(bucket);
             kind != nullptr && listed <= 100; kind = kind->htable_ptr)
            ++listed;
    EXPECT_EQ(listed, static_cast<int>(registration_order().size()));
}

}  // namespace
