cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT: the page TEMPLATE with its style (STYLE), the module's
# script (MODULE) and the page's script (SCRIPT) put in place of the
# placeholders, and the version (VERSION), so that the page is one file.
foreach(input TEMPLATE STYLE SCRIPT MODULE)
  file(READ ${${input}} ${input}_TEXT)
endforeach()
# Inside a <script> or <style> element only its closing tag would end it
# early; none of the inlined texts may hold one.
foreach(input STYLE SCRIPT MODULE)
  string(TOLOWER "${${input}_TEXT}" lower)
  string(FIND "${lower}" "</script" script_end)
  string(FIND "${lower}" "</style" style_end)
  if(NOT script_end EQUAL -1 OR NOT style_end EQUAL -1)
    message(FATAL_ERROR "${${input}} holds a closing tag and cannot be inlined")
  endif()
endforeach()
set(page "${TEMPLATE_TEXT}")
foreach(placeholder STYLE MODULE SCRIPT)
  string(FIND "${page}" "/*@${placeholder}@*/" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no /*@${placeholder}@*/")
  endif()
  # string(REPLACE) would also expand nothing, but the texts are long and
  # hold semicolons: splice by position instead.
  string(LENGTH "/*@${placeholder}@*/" length)
  string(SUBSTRING "${page}" 0 ${at} before)
  math(EXPR after_start "${at} + ${length}")
  string(SUBSTRING "${page}" ${after_start} -1 after)
  set(page "${before}${${placeholder}_TEXT}${after}")
endforeach()
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
