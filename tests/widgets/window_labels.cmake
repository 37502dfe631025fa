# Read by CTest after the widgets tests are discovered: the placement pass's screenshot test
# draws in a window (under the Xvfb that scripts/test starts) and carries the label window.
foreach(name IN LISTS widgets_tests_TESTS)
  if(name MATCHES "^PlacementWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window)
  endif()
endforeach()
