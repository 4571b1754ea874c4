# Pages (state, focus, popups, layout, keys; loading descriptions and the compiled page
# record), user controls and inner-page frames.
list(APPEND VOZADEZARER_SOURCES
  elements/ElementPage.cpp
  elements/PageLoading.cpp
  elements/ElementUserControl.cpp
  elements/ElementIFrame.cpp
)
