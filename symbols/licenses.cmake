# Assembles licenses.txt from the Debian copyright files of the fonts and libraries the
# program ships or links. Run as: cmake -DOUT=<file> -P licenses.cmake
set(_packages fonts-liberation2 fonts-dejavu-core libfreetype6 libpng16-16 libjpeg62-turbo zlib1g libexpat1
              libsdl2-2.0-0 libcurl4)
file(WRITE ${OUT} "Ondrel uses the following fonts and libraries. Their licences follow.\n")
foreach(p ${_packages})
  set(_copyright /usr/share/doc/${p}/copyright)
  if(EXISTS ${_copyright})
    file(READ ${_copyright} _text)
    file(APPEND ${OUT} "\n==== ${p} ====\n\n${_text}")
  endif()
endforeach()
