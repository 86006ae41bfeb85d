# Portable sources of the uninstallation (also built on the host).
list(APPEND QM_PORTABLE
  ${CMAKE_SOURCE_DIR}/uninstall/leftover_order.cpp
)
