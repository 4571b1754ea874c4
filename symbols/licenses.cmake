# Assembles licenses.txt from the Debian copyright files of the fonts and libraries the
# program ships or links: the licences alone, as written; the licence page puts its own
# first sentence (a language text) above them. Run as: cmake -DOUT=<file> -P licenses.cmake
set(_packages fonts-liberation2 fonts-dejavu-core libfreetype6 libpng16-16 libjpeg62-turbo zlib1g libexpat1
              libsdl2-2.0-0 libcurl4)
file(WRITE ${OUT} "")
foreach(p ${_packages})
  set(_copyright /usr/share/doc/${p}/copyright)
  if(EXISTS ${_copyright})
    file(READ ${_copyright} _text)
    file(APPEND ${OUT} "\n==== ${p} ====\n\n${_text}")
  endif()
endforeach()
