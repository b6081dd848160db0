# Settings fixed when Vantreel is built. Each is a cache variable so that a
# build can choose its own value on the cmake command line, e.g.
#   cmake -DVANTREEL_START_PAGE=http://127.0.0.1:8000/ ...
# They are written into one generated header, BuildSettings.h.

set(VANTREEL_START_PAGE "https://duckduckgo.com/" CACHE STRING "Address opened when the browser starts")
set(VANTREEL_MAKER_NAME "The Vantreel developers" CACHE STRING "Maker's name shown in the About box")
set(VANTREEL_MAKER_MAIL "vantreel@example.org" CACHE STRING "Maker's mail address shown in the About box")
set(VANTREEL_FIND_FOLDER_ROOT "/" CACHE PATH "Folder the folder search starts in")
set(VANTREEL_YAHOO_MAIL_URL "https://mail.yahoo.com/" CACHE STRING "Start address of the Yahoo Mail button")
set(VANTREEL_GMAIL_URL "https://mail.google.com/" CACHE STRING "Start address of the GMail button")

# The first of the usual desktop programs found for a role wins; when none is
# installed on the build machine, the first candidate's usual absolute path is
# kept so that the button simply does nothing until it is installed.
function(vantreel_find_program var description fallback)
  if(DEFINED CACHE{${var}})
    return()
  endif()
  find_program(_vantreel_found NAMES ${ARGN} PATHS /usr/bin /usr/local/bin /bin NO_DEFAULT_PATH NO_CACHE)
  if(_vantreel_found)
    set(${var} "${_vantreel_found}" CACHE FILEPATH "${description}")
  else()
    set(${var} "${fallback}" CACHE FILEPATH "${description}")
  endif()
endfunction()

vantreel_find_program(VANTREEL_CALCULATOR "Calculator program" /usr/bin/gnome-calculator
  gnome-calculator kcalc galculator mate-calc qalculate-gtk xcalc)
vantreel_find_program(VANTREEL_NOTEPAD "Text editor program" /usr/bin/gedit
  gnome-text-editor gedit kate kwrite mousepad pluma xed featherpad leafpad xedit)
vantreel_find_program(VANTREEL_MESSENGER "Chat program" /usr/bin/pidgin
  pidgin polari konversation hexchat gajim dino)
vantreel_find_program(VANTREEL_MAIL_PROGRAM "Mail program" /usr/bin/thunderbird
  thunderbird evolution kmail geary claws-mail sylpheed)
vantreel_find_program(VANTREEL_FOLDER_SEARCH "File-search tool" ""
  catfish gnome-search-tool kfind searchmonkey)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
