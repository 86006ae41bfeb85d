# Portable sources of the shared utilities (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/util/heap_common.cpp
  ${CMAKE_SOURCE_DIR}/util/strlist.cpp
  ${CMAKE_SOURCE_DIR}/util/text.cpp
  ${CMAKE_SOURCE_DIR}/util/fields.cpp
  ${CMAKE_SOURCE_DIR}/util/percent.cpp
  ${CMAKE_SOURCE_DIR}/util/raw_inflate.cpp
)
