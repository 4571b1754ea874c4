# The label family and the progress bar, through the page driver on the label fixture skin.
list(APPEND VOZADEZARER_TEST_SOURCES
  test_label.cpp
  test_anchor.cpp
  test_autofitlabel.cpp
  test_sliderlabel.cpp
  test_progress.cpp
)
