# The coded-table lookup opened on a list of 100 000 rows.
add_executable(bench_lookup LookupBench.cpp)
target_link_libraries(bench_lookup PRIVATE benchmark::benchmark zavro_lookup zavro_installer)
target_compile_definitions(bench_lookup PRIVATE ZAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
