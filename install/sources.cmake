# Portable sources of the installation engine (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/install/log_format.cpp
  ${CMAKE_SOURCE_DIR}/install/line_index.cpp
  ${CMAKE_SOURCE_DIR}/install/log_merge.cpp
  ${CMAKE_SOURCE_DIR}/install/obsolete_rules.cpp
  ${CMAKE_SOURCE_DIR}/install/registry_text.cpp
  ${CMAKE_SOURCE_DIR}/install/rename_section.cpp
  ${CMAKE_SOURCE_DIR}/install/copy_rules.cpp
  ${CMAKE_SOURCE_DIR}/install/variable_passes.cpp
)
