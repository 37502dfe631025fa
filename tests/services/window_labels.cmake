# Read by CTest after the services tests are discovered: the rig's window test runs the game
# in a window (under the Xvfb that scripts/test starts) and carries the label window.
foreach(name IN LISTS services_tests_TESTS)
  if(name MATCHES "^PhysicsRigWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
