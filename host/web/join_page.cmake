# Writes the web page (index.html) from host/web/shell.html: each of its scripts named
# page_*.js is written into the page in place of the line that loads it, so the page is one file.
#   cmake -DSHELL=host/web/shell.html -DOUT=web-dist/index.html -P host/web/join_page.cmake
file(READ ${SHELL} page)
get_filename_component(folder ${SHELL} DIRECTORY)
string(REGEX MATCHALL "<script src=\"page_[a-z_]+\\.js\"></script>" loads "${page}")
foreach(load IN LISTS loads)
  string(REGEX REPLACE "<script src=\"(page_[a-z_]+\\.js)\"></script>" "\\1" part "${load}")
  file(READ ${folder}/${part} script)
  string(REPLACE "${load}" "<script>\n${script}</script>" page "${page}")
endforeach()
file(WRITE ${OUT} "${page}")
