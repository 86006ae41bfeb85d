# Portable sources of the setup package (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/package/file_table.cpp
  ${CMAKE_SOURCE_DIR}/package/format.cpp
)
