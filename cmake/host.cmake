# Host side: the portable code as a library (plain for the builder, and with
# AddressSanitizer and UndefinedBehaviorSanitizer for the tests).
foreach(dir ${QM_SUBSYSTEMS})
  file(GLOB stand_ins CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_host.cpp)
  list(APPEND QM_PORTABLE ${stand_ins})
endforeach()
set(QM_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
if(QM_FUZZ)
  include(${CMAKE_SOURCE_DIR}/cmake/fuzz.cmake)
  return()
endif()

add_library(qm_portable STATIC ${QM_PORTABLE})
target_compile_options(qm_portable PRIVATE -O2)
add_library(qm_portable_checked STATIC ${QM_PORTABLE})
target_compile_options(qm_portable_checked PUBLIC ${QM_SANITIZE} -g)
target_link_options(qm_portable_checked PUBLIC ${QM_SANITIZE})
# The decompressor inflates with zlib on both sides.
target_link_libraries(qm_portable PUBLIC z)
target_link_libraries(qm_portable_checked PUBLIC z)

if(EXISTS ${CMAKE_SOURCE_DIR}/builder/CMakeLists.txt)
  add_subdirectory(builder)
endif()

# The round-trip fixture: a setup program that quillpack makes from a project
# file, for the Windows-side test that reads it back (test_roundtrip). Its
# program image is the real setup program, which the Windows side built first.
if(TARGET quillpack AND EXISTS ${QM_OUT}/quillmount.exe)
  set(QM_ROUNDTRIP ${CMAKE_SOURCE_DIR}/tests/win/fixtures/roundtrip)
  file(GLOB_RECURSE roundtrip_inputs CONFIGURE_DEPENDS ${QM_ROUNDTRIP}/*)
  add_custom_command(OUTPUT ${QM_OUT}/fixtures/roundtrip-setup.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_OUT}/fixtures
    COMMAND quillpack build ${QM_ROUNDTRIP}/project.toml -o ${QM_OUT}/fixtures/roundtrip-setup.exe
            --stub ${QM_OUT}/quillmount.exe --time 1000000000 -q
    DEPENDS quillpack ${roundtrip_inputs} ${QM_OUT}/quillmount.exe)
  add_custom_target(roundtrip_fixture ALL DEPENDS ${QM_OUT}/fixtures/roundtrip-setup.exe)
endif()

find_package(GTest REQUIRED)
file(GLOB QM_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
add_executable(host_tests ${QM_HOST_TESTS})
target_include_directories(host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(host_tests qm_portable_checked GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(host_tests TEST_PREFIX host. DISCOVERY_TIMEOUT 60)

# End-to-end tests: shell scripts that drive the real setup program under Wine.
file(GLOB QM_E2E CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.sh)
foreach(script ${QM_E2E})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e.${name} COMMAND ${script})
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300
      ENVIRONMENT "QM_ROOT=${CMAKE_SOURCE_DIR};QM_BUILD=${QM_OUT}")
endforeach()
