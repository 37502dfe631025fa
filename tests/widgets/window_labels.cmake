# Read by CTest after the widgets tests are discovered: the screenshot tests of the canvas kit
# and of the placement pass draw in a window (under the Xvfb that scripts/test starts) and
# carry the label window.
foreach(name IN LISTS widgets_tests_TESTS)
  if(name MATCHES "^(CanvasKitWindowTest|PlacementWindowTest)\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
