// The number benchmarks in one run, so that every ratio compares times taken
// on the same machine in the same minutes. The number file is drawn afresh
// at each start, next to this program.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "failures/end_of_run.hpp"
#include "number_benchmarks.hpp"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const bench::bench_files files{folder / "numbers.txt", folder / "numbers_written.txt",
                                       folder / "numbers_int64.txt", folder / "numbers_uint64.txt"};
        // The failure kinds are registered so that a read that fails reports
        // the way it would in the program.
        failures::start();
        const bench::number_data data = bench::write_number_file(files.numbers);
        const bench::wide_data wide =
            bench::write_wide_number_files(files.numbers_int64, files.numbers_uint64);

        bench::register_read_with_get(data, files);
        bench::register_read_with_try_get(data, files);
        bench::register_read_baselines(data, files);
        bench::register_read_characters(data, files);
        bench::register_read_lines(data, files);
        bench::register_write_with_put(data, files);
        bench::register_write_baselines(data, files);
        bench::register_named_files(data, files);
        bench::register_in_memory(data, files);
        bench::register_wide_numbers(wide, files);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::filesystem::remove(files.scratch);
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "number_io_bench: %s\n", problem.what());
        return 1;
    }
    return 0;
}
