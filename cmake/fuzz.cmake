# Fuzz targets with clang's libFuzzer, configured apart from the other builds
# (scripts/fuzz.sh does it):
#   cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON
# Every tests/fuzz/fuzz_*.cpp is a fuzzer over the portable code; seed_maker
# writes their starting corpora.
set(QM_FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -g -O1)
add_library(qm_portable_fuzz STATIC ${QM_PORTABLE})
target_compile_options(qm_portable_fuzz PUBLIC ${QM_FUZZ_SANITIZE} -fsanitize=fuzzer-no-link)
target_link_options(qm_portable_fuzz PUBLIC ${QM_FUZZ_SANITIZE})
target_link_libraries(qm_portable_fuzz PUBLIC z)

file(GLOB QM_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(src ${QM_FUZZERS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} qm_portable_fuzz)
endforeach()

add_executable(seed_maker ${CMAKE_SOURCE_DIR}/tests/fuzz/seed_maker.cpp)
target_include_directories(seed_maker PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(seed_maker qm_portable_fuzz)
