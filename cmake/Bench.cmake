# Benchmarks stay out of ctest; `make bench` runs them.
add_executable(tinplate_bench bench/BenchMain.cpp bench/RepaintBench.cpp bench/FloorBench.cpp)
tinplate_use_shared_code(tinplate_bench)

# The idle editor's CPU use on a display; bench/idle_editor_cpu.sh runs it under a virtual one.
add_executable(tinplate_idle_editor bench/IdleEditorMain.cpp)
tinplate_use_shared_code(tinplate_idle_editor)
target_link_libraries(tinplate_idle_editor PRIVATE X11::X11)
