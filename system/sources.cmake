# Portable sources of the system inspection (also built on the host): the
# version rules, the requirement rows and the placeholder table.
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/system/version_rules.cpp
  ${CMAKE_SOURCE_DIR}/system/requirements.cpp
  ${CMAKE_SOURCE_DIR}/system/placeholders.cpp
)
