# Portable sources of the wizard user interface (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/ui/page_sequence.cpp
  ${CMAKE_SOURCE_DIR}/ui/install_path.cpp
  ${CMAKE_SOURCE_DIR}/ui/background_layout.cpp
)
