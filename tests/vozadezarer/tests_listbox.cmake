# The list box through the page driver: layout, drawing, selection, pointer and keys.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_listbox.cpp
  test_listbox_input.cpp
)
