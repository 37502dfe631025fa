# Read by CTest after the application tests are discovered: the runs of the built game in a
# window share the one virtual display with the window tests, and take it in turns with them.
foreach(name IN LISTS app_tests_TESTS)
  if(name MATCHES "^CorvelGameWindowRace\\." OR name MATCHES
     "^CorvelGame\\.(InAWindow|TheDebugGuiSwitch|AScreenshotInTheFirstFrames|ClosingTheWindow)")
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK display)
  endif()
endforeach()
# The touch-driven race draws in a window: labelled window, and it takes the display in turn.
foreach(name IN LISTS app_tests_TESTS)
  if(name MATCHES "^CorvelGameTouchRace\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
# Each run of the built game is a second process of two gigabytes or so under the address
# checker, with threads of its own: CTest counts two of its parallel slots for such a test, so
# a full machine runs half as many of them at once.
foreach(name IN LISTS app_tests_TESTS)
  if(name MATCHES "^CorvelGame")
    set_tests_properties("${name}" PROPERTIES PROCESSORS 2)
  endif()
endforeach()
