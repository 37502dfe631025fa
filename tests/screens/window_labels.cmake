# Read by CTest after the screens tests are discovered: the GUI module's screenshot tests draw
# in a window (under the Xvfb that scripts/test starts) and carry the label window.
foreach(name IN LISTS screens_tests_TESTS)
  if(name MATCHES "^GUIWindowTest\\." OR name MATCHES "^GarageWindowTest\\." OR name MATCHES "^GarageCardsWindowTest\\." OR name MATCHES "^CurrencyBarWindowTest\\." OR name MATCHES "^ShopProductsWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
# The Season frame's screenshot test.
foreach(name IN LISTS screens_tests_TESTS)
  if(name MATCHES "^SeasonWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
# The profile look preview's card texture.
foreach(name IN LISTS screens_tests_TESTS)
  if(name MATCHES "^ProfileCardWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
# The clan frames' screenshot tests.
foreach(name IN LISTS screens_tests_TESTS)
  if(name MATCHES "^ClanWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
# The race screens' screenshot tests.
foreach(name IN LISTS screens_tests_TESTS)
  if(name MATCHES "^RaceWindowTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
