# Portable sources of the application state (also built on the host): the
# record and the message tables.
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/state/app_state.cpp
  ${CMAKE_SOURCE_DIR}/state/message_tables.cpp
)
