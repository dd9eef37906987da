# Benchmarks stay out of ctest; `make bench` runs them.
add_executable(tinplate_bench bench/BenchMain.cpp bench/RepaintBench.cpp)
tinplate_use_shared_code(tinplate_bench)
