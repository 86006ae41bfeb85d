# The setup program: every source of the subsystems except host stand-ins.
set(globs)
foreach(dir ${QM_SUBSYSTEMS})
  list(APPEND globs ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
endforeach()
file(GLOB QM_WIN_SOURCES CONFIGURE_DEPENDS ${globs})
list(FILTER QM_WIN_SOURCES EXCLUDE REGEX "_host\\.cpp$")
# Linked into the program itself, ahead of the libraries: the entry point, and
# the zlib support that must win over the archive's own objects.
set(QM_PROGRAM_ONLY ${CMAKE_SOURCE_DIR}/startup/entry.cpp ${CMAKE_SOURCE_DIR}/package/zlib_support_win.cpp)
list(REMOVE_ITEM QM_WIN_SOURCES ${QM_PROGRAM_ONLY})
# The start-up unpacker and the inflater it carries build apart (below).
set(QM_UNPACKER ${CMAKE_SOURCE_DIR}/startup/unpack_win.cpp)
set(QM_UNPACKER_INPUTS ${QM_UNPACKER} ${CMAKE_SOURCE_DIR}/util/raw_inflate.cpp ${CMAKE_SOURCE_DIR}/util/raw_inflate.h)
list(REMOVE_ITEM QM_WIN_SOURCES ${QM_UNPACKER} ${CMAKE_SOURCE_DIR}/util/raw_inflate.cpp)

# Windows keeps the stack 4-byte aligned and nothing here needs more, so the
# 16-byte realignment is dropped; functions called once stay out of line,
# which measures smaller than inlining them into their callers. Data keeps
# the alignment of its type only: arrays of 32 bytes and more are not padded
# to 32 (a buffer that needs more says so, as the dialog bundle does).
set(QM_SIZE_FLAGS -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -ffunction-sections -fno-threadsafe-statics -fno-stack-protector -fno-ident -flto
    -mpreferred-stack-boundary=2 -fconserve-stack -fno-inline-functions-called-once
    -fno-shrink-wrap -fno-optimize-sibling-calls -malign-data=abi)
set(QM_WIN_LIBS z comctl32 shell32 ole32 uuid advapi32 gdi32 user32 kernel32 version)

# The dialogs travel compressed: compiled to a resource file, then packed
# into one zlib stream that the program unpacks on its first dialog.
file(GLOB QM_DIALOG_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/ui/dialogs*.rc ${CMAKE_SOURCE_DIR}/ui/dialogs*.rc2)
set(QM_DIALOG_RES ${CMAKE_BINARY_DIR}/dialogs.res)
set(QM_DIALOG_BUNDLE ${CMAKE_BINARY_DIR}/dialog_bundle.cpp)
add_custom_command(OUTPUT ${QM_DIALOG_RES}
  COMMAND ${CMAKE_RC_COMPILER} -I${CMAKE_SOURCE_DIR}/ui -I${CMAKE_SOURCE_DIR}
          ${CMAKE_SOURCE_DIR}/ui/dialogs.rc -O res -o ${QM_DIALOG_RES}
  DEPENDS ${QM_DIALOG_INPUTS} ${CMAKE_SOURCE_DIR}/ui/resource.h VERBATIM)
add_custom_command(OUTPUT ${QM_DIALOG_BUNDLE}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/pack_dialogs.py ${QM_DIALOG_RES} ${QM_DIALOG_BUNDLE}
  DEPENDS ${QM_DIALOG_RES} ${CMAKE_SOURCE_DIR}/scripts/pack_dialogs.py VERBATIM)
list(APPEND QM_WIN_SOURCES ${QM_DIALOG_BUNDLE})

# Everything but the entry point, so Windows-side tests link the real code.
add_library(qm_core STATIC ${QM_WIN_SOURCES})
target_compile_options(qm_core PRIVATE ${QM_SIZE_FLAGS})
target_compile_definitions(qm_core PUBLIC WINVER=0x0500 _WIN32_WINNT=0x0500 _WIN32_IE=0x0500)

# zlib's inflate object without the entry points the program never calls
# (the archive is not built with function sections); linked ahead of -lz, so
# the archive's own copy is not pulled in.
find_file(QM_ZLIB_ARCHIVE libz.a PATHS ${CMAKE_FIND_ROOT_PATH} PATH_SUFFIXES lib REQUIRED)
set(QM_INFLATE_OBJ ${CMAKE_BINARY_DIR}/inflate_trimmed.obj)
add_custom_command(OUTPUT ${QM_INFLATE_OBJ}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/trim_inflate.py ${QM_ZLIB_ARCHIVE}
          ${CMAKE_OBJCOPY} ${CMAKE_OBJDUMP} ${QM_INFLATE_OBJ}
  DEPENDS ${QM_ZLIB_ARCHIVE} ${CMAKE_SOURCE_DIR}/scripts/trim_inflate.py VERBATIM)
set_source_files_properties(${QM_INFLATE_OBJ} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)

# The program travels compressed: its code and data are inflated at start by
# a small unpacker that scripts/pack_program.py puts in front of them. Off,
# the program is linked as it runs (some virus scanners distrust packed
# programs).
option(QM_PACK "Compress the setup program's code and data in its file" ON)
set(QM_PACKED_OBJECTS)
if(QM_PACK)
  # On its own, without link-time optimisation or library calls, so that
  # everything it runs lies in its own uncompressed section.
  set(QM_UNPACK_RAW ${CMAKE_BINARY_DIR}/unpack_raw.obj)
  set(QM_UNPACK_OBJ ${CMAKE_BINARY_DIR}/unpack.obj)
  set(QM_UNPACK_WERROR)
  if(QM_WERROR)
    set(QM_UNPACK_WERROR -Werror)
  endif()
  add_custom_command(OUTPUT ${QM_UNPACK_OBJ}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -Wall -Wextra ${QM_UNPACK_WERROR}
            -I${CMAKE_SOURCE_DIR} -DWINVER=0x0500 -D_WIN32_WINNT=0x0500
            -Os -fno-lto -ffreestanding -fno-tree-loop-distribute-patterns -fno-exceptions -fno-rtti
            -fno-asynchronous-unwind-tables -fno-stack-protector -fno-ident
            -mpreferred-stack-boundary=2 -malign-data=abi -c ${QM_UNPACKER} -o ${QM_UNPACK_RAW}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/isolate_unpacker.py ${CMAKE_NM} ${CMAKE_OBJCOPY}
            ${QM_UNPACK_RAW} ${QM_UNPACK_OBJ}
    DEPENDS ${QM_UNPACKER_INPUTS} ${CMAKE_SOURCE_DIR}/util/platform.h
            ${CMAKE_SOURCE_DIR}/scripts/isolate_unpacker.py VERBATIM)
  set_source_files_properties(${QM_UNPACK_OBJ} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
  set(QM_PACKED_OBJECTS ${QM_UNPACK_OBJ})
endif()

set(QM_RC ${CMAKE_SOURCE_DIR}/ui/quillmount.rc)
set_source_files_properties(${QM_RC} PROPERTIES OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/ui/quillmount.ico;${CMAKE_SOURCE_DIR}/ui/resource.h")
add_executable(quillmount WIN32 ${QM_PROGRAM_ONLY} ${QM_RC} ${QM_INFLATE_OBJ} ${QM_PACKED_OBJECTS})
set_target_properties(quillmount PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/program_layout.ld)
target_compile_options(quillmount PRIVATE ${QM_SIZE_FLAGS})
target_link_libraries(quillmount qm_core ${QM_WIN_LIBS})
# No C runtime start-up: the program enters at EntryPoint and ends with
# ExitProcess; msvcrt.dll still supplies memcpy/memset for zlib and the compiler.
target_link_options(quillmount PRIVATE -Os -flto -flto-partition=none -static -nostartfiles -Wl,-e,_EntryPoint
    -Wl,--gc-sections -s -Wl,--enable-stdcall-fixup -Wl,--disable-reloc-section
    -Wl,-T,${CMAKE_SOURCE_DIR}/cmake/program_layout.ld)
set_target_properties(quillmount PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QM_OUT})
if(QM_PACK)
  # The program as linked stays in the build tree for the packer's test.
  set(QM_LINKED ${CMAKE_BINARY_DIR}/quillmount-linked.exe)
  add_custom_command(TARGET quillmount POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quillmount> ${QM_LINKED}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/pack_program.py $<TARGET_FILE:quillmount> VERBATIM)
  add_test(NAME win.pack_program COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/scripts/test_pack_program.py
           ${CMAKE_SOURCE_DIR}/scripts/pack_program.py ${QM_LINKED})
else()
  # The uninitialised data shares a section with .data (program_layout.ld);
  # its zeros need not be in the file.
  add_custom_command(TARGET quillmount POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/drop_zero_tail.py $<TARGET_FILE:quillmount> VERBATIM)
endif()

# Windows-side tests: console programs run under Wine through the emulator.
file(GLOB QM_WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/test_*.cpp)
foreach(src ${QM_WIN_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} qm_core ${QM_WIN_LIBS})
  target_link_options(${name} PRIVATE -static)
  add_test(NAME win.${name} COMMAND ${name})
  set_tests_properties(win.${name} PROPERTIES TIMEOUT 120)
endforeach()

# Helper programs of the end-to-end tests (the robot, file holders, ...).
file(GLOB QM_TEST_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/robot/*.cpp)
foreach(src ${QM_TEST_TOOLS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} comctl32 user32 gdi32 kernel32)
  target_link_options(${name} PRIVATE -static)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QM_OUT}/tools)
endforeach()
# The probe stands in for a product's program: a windows program, so no
# console window opens over the wizard while it runs.
set_target_properties(probe PROPERTIES WIN32_EXECUTABLE ON)

# Libraries the Windows-side tests load (library calls, registration entry
# points); stdcall exports keep their plain names.
file(GLOB QM_TEST_LIBS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/libs/*.cpp)
foreach(src ${QM_TEST_LIBS})
  get_filename_component(name ${src} NAME_WE)
  # A resource script of the same name (a version resource, ...) goes in too.
  set(rc ${CMAKE_SOURCE_DIR}/tests/libs/${name}.rc)
  if(EXISTS ${rc})
    add_library(${name} SHARED ${src} ${rc})
  else()
    add_library(${name} SHARED ${src})
  endif()
  target_link_libraries(${name} ole32 kernel32)
  target_link_options(${name} PRIVATE -static -Wl,--kill-at)
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${QM_OUT}/tools)
endforeach()
