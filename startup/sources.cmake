# Portable sources of start-up (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/startup/command_line.cpp
)
