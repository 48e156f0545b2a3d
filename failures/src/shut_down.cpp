#include "failures/shut_down.hpp"

#include <atomic>
#include <exception>
#include <mutex>

#include "failures/raise.hpp"
#include "platform/stream.hpp"

namespace failures {

std::atomic<bool> runtime_finalized{false};

namespace {

// Any thread may register (the first use of a facility registers its
// clean-up) while another shuts down: the list is changed under a lock.
constinit std::mutex finalizers_lock;
finalizer finalizers[max_finalizers] = {};
int finalizer_count = 0;
std::atomic<std::int32_t> status_at_exit{0};

// The list's lock for one scope, taken only while the process has other
// threads.
class list_hold {
public:
    list_hold() noexcept : held_(!runtime::platform::one_thread()) {
        if (held_)
            finalizers_lock.lock();
    }
    ~list_hold() {
        if (held_)
            finalizers_lock.unlock();
    }
    list_hold(const list_hold&) = delete;
    list_hold& operator=(const list_hold&) = delete;

private:
    bool held_;
};

// The last finalization registered, taken off the list; null when none is
// left.
finalizer take_last() {
    const list_hold held;
    return finalizer_count > 0 ? finalizers[--finalizer_count] : nullptr;
}

// Adds `action`; false when the list is full.
bool add(finalizer action) {
    const list_hold held;
    if (finalizer_count == max_finalizers)
        return false;
    finalizers[finalizer_count++] = action;
    return true;
}

}  // namespace

void register_finalizer(finalizer action) {
    if (!add(action))
        raise_failure(PROGRAM_ERROR, "register_finalizer: too many finalizations");
}

void shut_down() {
    if (runtime_finalized.exchange(true))
        return;
    // Last registered first. Each entry is taken off the list before it
    // runs, so a finalization that re-enters the shut-down runs nothing
    // twice; one that fails leaves the others to run, the standard files'
    // closing among them.
    std::exception_ptr first_raised;
    while (const finalizer next = take_last()) {
        try {
            next();
        } catch (...) {
            if (!first_raised)
                first_raised = std::current_exception();
        }
    }
    if (first_raised)
        std::rethrow_exception(first_raised);
}

std::int32_t exit_status() { return status_at_exit.load(); }

void set_exit_status(std::int32_t status) {
    // The platform keeps the low 8 bits of an exit status: 256 would end
    // the process with 0, a success, and -1 with 255.
    if (status < 0 || status > 255)
        raise_failure(CONSTRAINT_ERROR, "set_exit_status: status outside 0 to 255");
    status_at_exit = status;
}

}  // namespace failures
