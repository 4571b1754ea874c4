# Values: colours and their text syntax, named colours, points, rectangles, font descriptions,
# the blit transform and the advanced-stretch options.
list(APPEND BREVANE_SOURCES Values.cpp)
