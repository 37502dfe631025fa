# Read by CTest after the forms tests are discovered: the icon renderer's window test draws in
# a window (under the Xvfb that scripts/test starts) and carries the label window.
foreach(name IN LISTS forms_tests_TESTS)
  if(name MATCHES "^ItemRendererWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
