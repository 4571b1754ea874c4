# Box arrangements: the layout arithmetic as plain functions (BoxLayout) and the box's
# arrangement operations over them.
list(APPEND VOZADEZARER_SOURCES elements/BoxLayout.cpp elements/BoxArrange.cpp)
