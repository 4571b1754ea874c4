# Element framework: the element base and the page, box, scroll bar and list box parts.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_element.cpp
  test_element_attributes.cpp
  test_element_events.cpp
  test_element_sizing.cpp
)
