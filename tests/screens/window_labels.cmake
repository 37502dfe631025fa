# Read by CTest after the screens tests are discovered: the GUI module's screenshot tests draw
# in a window (under the Xvfb that scripts/test starts) and carry the label window.
set(screens_window_suites
    "GUIWindowTest|GarageWindowTest|GarageCardsWindowTest|CurrencyBarWindowTest|ShopProductsWindowTest"
    "|SeasonWindowTest|ProfileCardWindowTest|ClanWindowTest|RaceWindowTest|SettingsWindowTest")
string(CONCAT screens_window_suites ${screens_window_suites})
foreach(name IN LISTS screens_tests_TESTS)
  if(name MATCHES "^(${screens_window_suites})\\.")
    set_tests_properties("${name}" PROPERTIES LABELS window RESOURCE_LOCK display)
  endif()
endforeach()
