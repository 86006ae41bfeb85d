# Portable sources of the wizard (also built on the host): the page order.
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/ui/page_sequence.cpp
)
