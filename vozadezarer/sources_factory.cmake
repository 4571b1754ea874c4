# Length units and the skin scale; the element factory, host-hook forwarders and text
# services of the engine object. (The font manager is listed with the skin sources.)
list(APPEND VOZADEZARER_SOURCES Units.cpp Factory.cpp TextServices.cpp)
