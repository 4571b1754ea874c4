# Menus and menu items, the tool bar and its overflow menu, the separator: through the page
# driver on the fixture pages of tests/fixtures/menus.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_menu.cpp
  test_toolbar.cpp
)
