# Element records: background, border, margin and padding, shortcut, font style.
list(APPEND VOZADEZARER_TEST_SOURCES test_background.cpp test_border.cpp test_marginpadding.cpp test_shortcut.cpp
  test_fontstyle.cpp)
