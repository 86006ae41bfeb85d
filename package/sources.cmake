# Portable sources of the setup package (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/package/file_table.cpp
  ${CMAKE_SOURCE_DIR}/package/format.cpp
  ${CMAKE_SOURCE_DIR}/package/decompress.cpp
  ${CMAKE_SOURCE_DIR}/package/package_loader.cpp
  ${CMAKE_SOURCE_DIR}/package/record_items.cpp
  ${CMAKE_SOURCE_DIR}/package/records.cpp
  ${CMAKE_SOURCE_DIR}/package/root_keys.cpp
  ${CMAKE_SOURCE_DIR}/package/script_bitmap.cpp
  ${CMAKE_SOURCE_DIR}/package/shortcut_kinds.cpp
  ${CMAKE_SOURCE_DIR}/package/signature.cpp
  ${CMAKE_SOURCE_DIR}/package/variables.cpp
)
