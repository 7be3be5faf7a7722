# Writes the web page (index.html) from host/web/shell.html: its scripts named page_*.js are
# written into the page, in the order it loads them, as one script in place of the first line
# that loads one (the page is one file, and one script runs before the page is first drawn),
# without the lines that are only a comment.
#   cmake -DSHELL=host/web/shell.html -DOUT=web-dist/index.html -P host/web/join_page.cmake
file(READ ${SHELL} page)
get_filename_component(folder ${SHELL} DIRECTORY)
set(pattern "<script src=\"(page_[a-z_]+\\.js)\"></script>\n")
string(REGEX MATCHALL "${pattern}" loads "${page}")
set(scripts "")
foreach(load IN LISTS loads)
  string(REGEX REPLACE "${pattern}" "\\1" part "${load}")
  file(READ ${folder}/${part} script)
  # The lines that are only a comment stay in the sources: the page is sent without them.
  string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" script "${script}")
  string(APPEND scripts "${script}")
endforeach()
list(GET loads 0 first)
string(REPLACE "${first}" "<script>\n${scripts}</script>\n@PAGE_SCRIPTS_WRITTEN@" page "${page}")
foreach(load IN LISTS loads)
  string(REPLACE "${load}" "" page "${page}")
endforeach()
string(REPLACE "@PAGE_SCRIPTS_WRITTEN@" "" page "${page}")
file(WRITE ${OUT} "${page}")
