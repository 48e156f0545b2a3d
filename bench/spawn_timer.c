/* Starts programs many times and reports each run's wall time and peak
 * resident set, for the whole-run measurements.
 *
 *   spawn_timer INPUT ROUNDS WARM_UP PROGRAM...
 *
 * Each round runs every PROGRAM once, standard input read from INPUT and
 * standard output and error sent to /dev/null; the order goes forwards in
 * even rounds and backwards in odd ones, so that no program always follows
 * the same one. The first WARM_UP rounds are not reported. For every
 * reported run one line: program index, wall nanoseconds from fork to the
 * end of wait4, ru_maxrss in KiB, ru_minflt (page faults served without
 * I/O, most of a small program's start-up cost), exit status (-1 for a run
 * that did not exit).
 *
 * Why a C program of its own: a child's ru_maxrss counts the memory the
 * child had before exec, which after fork from a large parent (an
 * interpreter) or with vfork is the parent's. Forked from this small,
 * statically linked process the floor is a few pages of its own. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct run {
    int program;
    long long wall_ns;
    long peak_kib;
    long minor_faults;
    int exit_status;
};

static char *run_environment[] = {"PATH=/usr/bin:/bin", "LC_ALL=C", NULL};

static long long now_ns(void) {
    struct timespec moment;
    clock_gettime(CLOCK_MONOTONIC, &moment);
    return (long long)moment.tv_sec * 1000000000LL + moment.tv_nsec;
}

static int parse_count(const char *text, const char *what) {
    char *end = NULL;
    const long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 10000000) {
        fprintf(stderr, "spawn_timer: bad %s: %s\n", what, text);
        exit(2);
    }
    return (int)value;
}

/* One run of `path`, its standard input read from the start of `input`. */
static struct run run_once(int program, char *path, int input, int null_device) {
    struct run result = {program, 0, 0, 0, -1};
    if (lseek(input, 0, SEEK_SET) != 0) {
        perror("spawn_timer: lseek");
        exit(2);
    }
    const long long start = now_ns();
    const pid_t child = fork();
    if (child < 0) {
        perror("spawn_timer: fork");
        exit(2);
    }
    if (child == 0) {
        char *arguments[] = {path, NULL};
        if (dup2(input, 0) < 0 || dup2(null_device, 1) < 0 || dup2(null_device, 2) < 0) _exit(126);
        execve(path, arguments, run_environment);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            perror("spawn_timer: wait4");
            exit(2);
        }
    }
    result.wall_ns = now_ns() - start;
    result.peak_kib = usage.ru_maxrss;
    result.minor_faults = usage.ru_minflt;
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

int main(int argc, char **argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: spawn_timer INPUT ROUNDS WARM_UP PROGRAM...\n");
        return 2;
    }
    const int rounds = parse_count(argv[2], "round count");
    const int warm_up = parse_count(argv[3], "warm-up count");
    char **programs = argv + 4;
    const int program_count = argc - 4;

    const int input = open(argv[1], O_RDONLY | O_CLOEXEC);
    const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (input < 0 || null_device < 0) {
        fprintf(stderr, "spawn_timer: cannot open %s or /dev/null: %s\n", argv[1], strerror(errno));
        return 2;
    }
    /* Kept until the end, so that printing does not fall between runs. */
    struct run *runs = calloc((size_t)rounds * (size_t)program_count, sizeof *runs);
    if (runs == NULL && rounds > 0) {
        fprintf(stderr, "spawn_timer: out of memory\n");
        return 2;
    }
    size_t reported = 0;
    for (int round = 0; round < warm_up + rounds; ++round) {
        for (int step = 0; step < program_count; ++step) {
            const int program = round % 2 == 0 ? step : program_count - 1 - step;
            const struct run result = run_once(program, programs[program], input, null_device);
            if (round >= warm_up) runs[reported++] = result;
        }
    }
    for (size_t i = 0; i < reported; ++i)
        printf("%d %lld %ld %ld %d\n", runs[i].program, runs[i].wall_ns, runs[i].peak_kib,
               runs[i].minor_faults, runs[i].exit_status);
    free(runs);
    return 0;
}
